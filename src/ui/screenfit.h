#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace kavalo {

// Where windows go on the screens, from the screens' available areas (the
// desktop less its panels) and the window's outer rectangle, in the virtual
// desktop's pixels. Without screens every place is kept.

// A place at least half of whose window lies on the screens is kept.
// Otherwise (a monitor unplugged, a smaller screen) the window moves wholly
// onto the nearest screen; one larger than that screen gets its top left
// corner on it, so its top strip or title bar can be reached.
QPoint PlaceOnScreens(const std::vector<QRect>& screens, QRect window);

// A window taller than the available height of its screen (the one holding
// most of it, or the nearest) is cut to that height and moved to its top;
// any other is kept.
QRect ClampToScreenHeight(const std::vector<QRect>& screens, QRect window);

// The place of the window in slot `slot` (0 the first) of a cascade: the
// first window's place put on the screens, each further one `step` pixels
// down and right of the one before. A place that would leave the screen
// wraps round onto it, across and down each on its own.
QPoint CascadePlace(const std::vector<QRect>& screens, QRect first, int slot, int step);

} // namespace kavalo
