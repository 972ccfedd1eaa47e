#pragma once

#include <QTime>
#include <string>
#include <vector>

namespace kavalo {

enum class MarkColour { None, Red, Green };

// Which row of the day schedule carries the on-air colour; rows count from 1.
struct ScheduleMark {
    int row = 0;
    MarkColour colour = MarkColour::None;
    bool operator==(const ScheduleMark&) const = default;
};

// The first programme, in file order, whose BroadcastTimeKey is at or after
// the current minute's is k. The programme before it, k - 1, is on air and
// red when 2 <= k <= count - 1; in every other case the last row is green. A
// start time that has no key never counts. No programmes give no mark.
ScheduleMark OnAirMark(const std::vector<std::string>& startTimes, QTime now);

// The programme that is on air, whatever the colour says: the one before k,
// the last when every programme has started, none (0) before the first.
int OnAirProgramme(const std::vector<std::string>& startTimes, QTime now);

} // namespace kavalo
