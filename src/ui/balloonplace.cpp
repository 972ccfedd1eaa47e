#include "ui/balloonplace.h"

#include <algorithm>

namespace kavalo {
namespace {

constexpr TBalloonPosition PositionOf(bool arrowOnTop, bool nearRightEnd)
{
    return arrowOnTop ? (nearRightEnd ? blnArrowBottomLeft : blnArrowBottomRight)
                      : (nearRightEnd ? blnArrowTopLeft : blnArrowTopRight);
}

// The insets [low, high] that keep the body within the area's columns; empty
// when low > high. The arrow keeps its whole base on the body.
std::pair<int, int> InsetsThatFit(bool nearRightEnd, int width, int tipX, QRect available)
{
    const int most = width - BalloonArrowBase;
    // Body columns: near the left end from tipX - inset, near the right end
    // up to tipX + inset.
    const int roomBefore = nearRightEnd ? available.right() - tipX : tipX - available.left();
    const int roomAfter = nearRightEnd ? tipX - available.left() : available.right() - tipX;
    const int low = std::max(0, width - 1 - roomAfter);
    const int high = std::min(most, roomBefore);
    return {low, high};
}

} // namespace

QPoint ArrowTipIn(QSize size, BalloonPlace place)
{
    return QPoint(ArrowNearRightEnd(place.position) ? size.width() - 1 - place.arrowInset : place.arrowInset,
                  ArrowOnTop(place.position) ? 0 : size.height() - 1);
}

BalloonPlace FitBalloon(TBalloonPosition preferred, QSize size, QPoint tip, QRect available)
{
    // Up or down: the preferred side where the height fits below or above
    // the point, else the other side where it fits, else the roomier one.
    const int roomBelow = available.bottom() - tip.y() + 1;
    const int roomAbove = tip.y() - available.top() + 1;
    const bool preferTop = ArrowOnTop(preferred);   // body below the point
    const int preferredRoom = preferTop ? roomBelow : roomAbove;
    const int otherRoom = preferTop ? roomAbove : roomBelow;
    const bool arrowOnTop = size.height() <= preferredRoom ? preferTop
                            : size.height() <= otherRoom   ? !preferTop
                            : preferredRoom >= otherRoom    ? preferTop
                                                            : !preferTop;

    // Left or right: the preferred end with the arrow's usual inset, else
    // the other end with it, else the first end that fits with the arrow
    // moved along the body.
    const bool preferRight = ArrowNearRightEnd(preferred);
    for (const bool nearRightEnd : {preferRight, !preferRight}) {
        const auto [low, high] = InsetsThatFit(nearRightEnd, size.width(), tip.x(), available);
        if (low <= BalloonArrowInset && BalloonArrowInset <= high)
            return {PositionOf(arrowOnTop, nearRightEnd), BalloonArrowInset};
    }
    for (const bool nearRightEnd : {preferRight, !preferRight}) {
        const auto [low, high] = InsetsThatFit(nearRightEnd, size.width(), tip.x(), available);
        if (low <= high)
            return {PositionOf(arrowOnTop, nearRightEnd), std::clamp(BalloonArrowInset, low, high)};
    }
    // Wider than the area, or the point outside it: the body towards the
    // side with more room, its arrow as near the end as the body allows.
    const bool nearRightEnd = available.right() - tip.x() < tip.x() - available.left();
    const int roomBefore = nearRightEnd ? available.right() - tip.x() : tip.x() - available.left();
    return {PositionOf(arrowOnTop, nearRightEnd),
            std::clamp(roomBefore, 0, std::max(0, size.width() - BalloonArrowBase))};
}

} // namespace kavalo
