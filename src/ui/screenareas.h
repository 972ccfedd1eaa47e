#pragma once

#include <QRect>
#include <vector>

namespace kavalo {

// The available areas of the screens (each desktop less its panels), the
// primary screen first; empty where the window system tells none.
std::vector<QRect> AvailableScreenAreas();

} // namespace kavalo
