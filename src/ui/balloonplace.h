#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kavalo {

// Where the balloon's body lies relative to the point its arrow touches.
enum TBalloonPosition {
    blnArrowTopLeft,       // above and to the left: arrow on the bottom side, near the right end
    blnArrowBottomLeft,    // below and to the left: arrow on the top side, near the right end
    blnArrowTopRight,      // above and to the right: arrow on the bottom side, near the left end
    blnArrowBottomRight,   // below and to the right: arrow on the top side, near the left end
};

inline constexpr int BalloonArrowInset = 20;   // from the body's near end to the arrow's tip column
inline constexpr int BalloonArrowBase = 17;    // the arrow's width where it meets the body

constexpr bool ArrowOnTop(TBalloonPosition position)
{
    return position == blnArrowBottomLeft || position == blnArrowBottomRight;
}

constexpr bool ArrowNearRightEnd(TBalloonPosition position)
{
    return position == blnArrowTopLeft || position == blnArrowBottomLeft;
}

// A balloon's side of the point and how far in from the body's near end
// its arrow stands.
struct BalloonPlace {
    TBalloonPosition position = blnArrowTopLeft;
    int arrowInset = BalloonArrowInset;
    bool operator==(const BalloonPlace&) const = default;
};

// The arrow's tip in the balloon's own pixels, for a balloon of this size.
QPoint ArrowTipIn(QSize size, BalloonPlace place);

// Where a balloon of this size (body and arrow) goes so that its arrow's tip
// is the point and all of it lies in the available area, as tooltips do:
// the preferred position where it fits; otherwise flipped to the other side
// of the point, up or down and left or right each where needed. Close to a
// left or right edge, where neither side leaves the arrow its 20 pixels,
// the arrow moves along the body towards its end. Where nothing fits (a
// balloon larger than the area, a point outside it), the side with the most
// room is taken.
BalloonPlace FitBalloon(TBalloonPosition preferred, QSize size, QPoint tip, QRect available);

} // namespace kavalo
