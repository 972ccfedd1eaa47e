#pragma once

#include <QRect>
#include <functional>

namespace kavalo {

// Where the main window lies on the screen (its outer rectangle), for the
// windows that open beside it rather than over it. The application installs
// the source; without one, or while the main window is not shown, empty.
void SetMainWindowFrameSource(std::function<QRect()> source);
QRect MainWindowFrame();

} // namespace kavalo
