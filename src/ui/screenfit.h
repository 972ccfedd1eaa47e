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

// A window of rows: `fixedHeight` pixels of strips and `rowHeight` for each
// of `rows` rows. On the screen holding most of it (or the nearest) it keeps
// its top where all of it fits below; otherwise it moves up until its
// bottom is the screen's; a window taller than the screen is put at the
// screen's top and shows as many rows as fit (at least one), the rest to
// scroll to. The left edge is kept.
struct RowsOnScreen {
    QPoint place;
    int rows = 0;   // the rows shown
    bool operator==(const RowsOnScreen&) const = default;
};
RowsOnScreen FitRowsOnScreen(const std::vector<QRect>& screens, QPoint place, int width, int fixedHeight, int rowHeight,
                             int rows);

// Where a window of `size` opens beside `anchor` (another window's outer
// rectangle): on its right where it fits on the anchor's screen, else on its
// left, else on the side with more room; its top level with the anchor's and
// held on that screen.
QPoint PlaceBeside(const std::vector<QRect>& screens, QRect anchor, QSize size);

// Where a window of `size` opens centred on `area` (a screen's available
// part), unless it would cover `keepClear` (another window's outer
// rectangle, may be empty): then beside it, on the right where it fits, else
// on the left, else centred after all; always within the area.
QPoint CentreClearOf(QRect area, QSize size, QRect keepClear);

// The place of the window in slot `slot` (0 the first) of a cascade: the
// first window's place put on the screens, each further one `step` pixels
// down and right of the one before. A place that would leave the screen
// wraps round onto it, across and down each on its own.
QPoint CascadePlace(const std::vector<QRect>& screens, QRect first, int slot, int step);

} // namespace kavalo
