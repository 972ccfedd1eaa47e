/*
 * Works out from the start times which programme is on air, as a plain number and as a coloured
 * row. Both answers rest on FirstNotStarted but differ at the ends of the day.
 */
#include "schedule/onairmark.h"

#include "data/broadcast.h"

#include <optional>

namespace kavalo {

namespace {

// k: the first programme starting at or after the current minute; 0 for none.
int FirstNotStarted(const std::vector<std::string>& startTimes, QTime now)
{
    const int count = static_cast<int>(startTimes.size());
    const int current = BroadcastTimeKey(now);
    for (int k = 1; k <= count; ++k) {
        const std::optional<int> start = ParseBroadcastTimeKey(startTimes[static_cast<std::size_t>(k - 1)]);
        if (start && *start >= current)
            return k;
    }
    return 0;
}

} // namespace

int OnAirProgramme(const std::vector<std::string>& startTimes, QTime now)
{
    const int first = FirstNotStarted(startTimes, now);
    return first == 0 ? static_cast<int>(startTimes.size()) : first - 1;
}

ScheduleMark OnAirMark(const std::vector<std::string>& startTimes, QTime now)
{
    const int count = static_cast<int>(startTimes.size());
    if (count == 0)
        return {};
    const int first = FirstNotStarted(startTimes, now);
    // Of 5 programmes, first = 3 gives row 2 in red; first = 5 gives row 5 in green, though
    // OnAirProgramme returns 4.
    if (first >= 2 && first <= count - 1)
        return {first - 1, MarkColour::Red};
    return {count, MarkColour::Green};
}

} // namespace kavalo
