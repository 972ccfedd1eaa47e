#include "schedule/onairmark.h"

#include "data/broadcast.h"

#include <optional>

namespace kavalo {

ScheduleMark OnAirMark(const std::vector<std::string>& startTimes, QTime now)
{
    const int count = static_cast<int>(startTimes.size());
    if (count == 0)
        return {};
    const int current = BroadcastTimeKey(now);

    int first = 0;
    for (int k = 1; k <= count; ++k) {
        const std::optional<int> start = ParseBroadcastTimeKey(startTimes[static_cast<std::size_t>(k - 1)]);
        if (start && *start >= current) {
            first = k;
            break;
        }
    }
    if (first >= 2 && first <= count - 1)
        return {first - 1, MarkColour::Red};
    return {count, MarkColour::Green};
}

} // namespace kavalo
