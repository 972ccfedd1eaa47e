#pragma once

#include "ui/balloontip.h"

#include <string_view>

namespace kavalo {

// Closes every details balloon of the program, whichever window opened it;
// returns how many were open.
int CloseAllBalloons();

// Shows a programme's title and description in a balloon whose arrow points
// at the mouse pointer, wrapped to the line length stored under
// lineLengthKey in [seaded] (default 100). Any other balloon closes first.
BalloonTip* ShowDetailsBalloon(BalloonControl& balloon, std::string_view lineLengthKey,
                               const QString& title, const QString& description);

} // namespace kavalo
