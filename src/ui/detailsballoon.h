#pragma once

#include "data/scopedoverride.h"
#include "ui/balloontip.h"

#include <QPoint>
#include <optional>
#include <string_view>

namespace kavalo {

// Closes every details balloon of the program, whichever window opened it;
// returns how many were open.
int CloseAllBalloons();

// While one lives, the details balloons point at its place on the screen
// instead of the mouse pointer: a balloon opened from the keyboard points at
// the title it tells of.
class ScopedBalloonTarget {
public:
    explicit ScopedBalloonTarget(QPoint onScreen);

private:
    ScopedOverride<std::optional<QPoint>> target_;
};

// Shows a programme's title and description in a balloon whose arrow points
// at the mouse pointer (or a ScopedBalloonTarget's place), wrapped to the
// line length stored under lineLengthKey in [seaded] (default 100). Any
// other balloon closes first.
BalloonTip* ShowDetailsBalloon(BalloonControl& balloon, std::string_view lineLengthKey,
                               const QString& title, const QString& description);

} // namespace kavalo
