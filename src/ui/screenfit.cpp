/*
 * Computes window places purely from the rectangles passed in. Apart from CentreClearOf, which is
 * given its area, the placing functions pick one home screen, by overlap and then by distance, and
 * return early when the list is empty, because HomeScreen needs at least one. Clamp then holds the
 * coordinates on that screen, except in CascadePlace, which wraps them. QRect's right() and
 * bottom() are the last pixels inside, so + 1 turns them into exclusive edges throughout.
 */
#include "ui/screenfit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kavalo {
namespace {

std::int64_t Area(QRect rect) { return rect.isEmpty() ? 0 : std::int64_t(rect.width()) * rect.height(); }

// The area of the window that lies on at least one screen; screens may
// overlap (mirrored monitors), so each part is counted once.
std::int64_t AreaOnScreens(const std::vector<QRect>& screens, QRect window)
{
    std::vector<QRect> parts;
    std::vector<int> edges;
    for (const QRect& screen : screens) {
        const QRect part = screen.intersected(window);
        if (part.isEmpty())
            continue;
        parts.push_back(part);
        edges.push_back(part.left());
        edges.push_back(part.right() + 1);
    }
    std::sort(edges.begin(), edges.end());
    // The sorted edges cut the window into column bands. Between two neighbouring edges a part
    // either spans the whole band or misses it, so each band needs only a union of row ranges.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::int64_t area = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        // In each column band, the union of the parts' rows.
        std::vector<std::pair<int, int>> rows;
        for (const QRect& part : parts)
            if (part.left() <= edges[i] && part.right() + 1 >= edges[i + 1])
                rows.emplace_back(part.top(), part.bottom() + 1);
        std::sort(rows.begin(), rows.end());
        std::int64_t height = 0;
        int covered = std::numeric_limits<int>::min();
        // Sorted by top, ranges add only what lies below covered: 0 to 50 and 30 to 80 add 50 and
        // then 30, together 80.
        for (const auto& [from, to] : rows) {
            const int start = std::max(from, covered);
            if (to > start)
                height += to - start;
            covered = std::max(covered, to);
        }
        area += height * (edges[i + 1] - edges[i]);
    }
    return area;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
std::int64_t GapSquared(QRect a, QRect b)
{
    // Rectangles side by side, one ending at 99 and the next starting at 100, give 100 - 99 - 1 =
    // 0.
    const std::int64_t dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const std::int64_t dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return dx * dx + dy * dy;
}

// The screen holding most of the window; where none holds any of it, the
// nearest. The first of equals wins (the primary screen comes first).
const QRect& HomeScreen(const std::vector<QRect>& screens, QRect window)
{
    const QRect* best = &screens.front();
    std::int64_t bestArea = -1;
    std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
    for (const QRect& screen : screens) {
        const std::int64_t area = Area(screen.intersected(window));
        const std::int64_t gap = GapSquared(screen, window);
        // Distance decides only while no screen overlaps the window. The strict comparisons keep
        // the earlier screen on a tie, and the starting area of -1 lets the first screen always be
        // taken.
        if (area > bestArea || (area == bestArea && area == 0 && gap < bestGap)) {
            best = &screen;
            bestArea = area;
            bestGap = gap;
        }
    }
    return *best;
}

// When the window is larger than the screen, high falls below low; std::clamp is undefined for
// that, and low puts the top left corner on the screen.
int Clamp(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }

} // namespace

QPoint PlaceOnScreens(const std::vector<QRect>& screens, QRect window)
{
    if (screens.empty() || window.isEmpty())
        return window.topLeft();
    // Doubling the visible area avoids rounding a half: of an 800 by 600 window, exactly 240000
    // visible pixels are enough.
    if (2 * AreaOnScreens(screens, window) >= Area(window))
        return window.topLeft();
    const QRect& screen = HomeScreen(screens, window);
    return QPoint(Clamp(window.left(), screen.left(), screen.right() + 1 - window.width()),
                  Clamp(window.top(), screen.top(), screen.bottom() + 1 - window.height()));
}

RowsOnScreen FitRowsOnScreen(const std::vector<QRect>& screens, QPoint place, int width, int fixedHeight, int rowHeight,
                             int rows)
{
    rows = std::max(rows, 0);
    const QRect window(place, QSize(width, fixedHeight + rowHeight * rows));
    // A row height of zero or less also stops here, before the division below.
    if (screens.empty() || rowHeight <= 0)
        return {place, rows};
    const QRect& screen = HomeScreen(screens, window);
    if (window.height() > screen.height()) {
        // With a screen 1000 high, 100 fixed and rows of 30, 900 / 30 = 30 rows fit. One row is
        // kept even where none fits, unless there are no rows.
        const int fit = std::max((screen.height() - fixedHeight) / rowHeight, std::min(rows, 1));
        return {QPoint(place.x(), screen.top()), std::min(fit, rows)};
    }
    return {QPoint(place.x(), Clamp(place.y(), screen.top(), screen.bottom() + 1 - window.height())), rows};
}

QPoint PlaceBeside(const std::vector<QRect>& screens, QRect anchor, QSize size)
{
    const QPoint right(anchor.right() + 1, anchor.top());
    if (screens.empty())
        return right;
    const QRect& screen = HomeScreen(screens, anchor);
    const int roomRight = screen.right() + 1 - (anchor.right() + 1);
    const int roomLeft = anchor.left() - screen.left();
    int left = right.x();
    // On a screen 1920 wide, an anchor from 700 to 1499 leaves 420 on the right and 700 on the
    // left. A width of 600 goes left, to 100; a width of 800 fits neither side, goes left to -100
    // and is then clamped to 0, over part of the anchor.
    if (roomRight < size.width())
        left = roomLeft >= size.width() || roomLeft > roomRight ? anchor.left() - size.width() : right.x();
    return QPoint(Clamp(left, screen.left(), screen.right() + 1 - size.width()),
                  Clamp(anchor.top(), screen.top(), screen.bottom() + 1 - size.height()));
}

QPoint CentreClearOf(QRect area, QSize size, QRect keepClear)
{
    const QPoint centred(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    if (keepClear.isEmpty() || !QRect(centred, size).intersects(keepClear))
        return centred;
    int left = centred.x();
    // Only the horizontal place changes. If neither side has room, left stays centred and the
    // window overlaps keepClear.
    if (keepClear.right() + 1 + size.width() <= area.right() + 1)
        left = keepClear.right() + 1;
    else if (keepClear.left() - size.width() >= area.left())
        left = keepClear.left() - size.width();
    return QPoint(Clamp(left, area.left(), area.right() + 1 - size.width()), centred.y());
}

QPoint CascadePlace(const std::vector<QRect>& screens, QRect first, int slot, int step)
{
    const QPoint start = PlaceOnScreens(screens, first);
    if (screens.empty() || step <= 0 || slot <= 0)
        return start;
    const QRect& screen = HomeScreen(screens, QRect(start, first.size()));
    // Each coordinate wraps around the span of places where the window lies
    // wholly on the screen.
    const auto wrap = [](int at, int low, int span) { return span <= 0 ? at : low + ((at - low) % span + span) % span; };
    const QPoint at = start + QPoint(slot * step, slot * step);
    // On a screen 1000 wide starting at 0, a 900 wide window has 101 places: x 110 wraps to 9.
    // Adding the span handles a start left of the screen, so -20 becomes 81.
    return QPoint(wrap(at.x(), screen.left(), screen.width() - first.width() + 1),
                  wrap(at.y(), screen.top(), screen.height() - first.height() + 1));
}

} // namespace kavalo
