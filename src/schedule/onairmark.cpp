#include "schedule/onairmark.h"

#include "data/fields.h"
#include "data/wholenumber.h"

#include <optional>
#include <utility>

namespace kavalo {
namespace {

int BroadcastHour(int hour) { return hour <= 4 ? hour + 24 : hour; }

std::optional<std::pair<int, int>> HourAndMinute(const std::string& time)
{
    const std::vector<std::string> parts = SplitFields(time, ':');
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<int> hour = ParseWholeNumber(parts[0]);
    const std::optional<int> minute = ParseWholeNumber(parts[1]);
    if (!hour || !minute)
        return std::nullopt;
    return std::pair(BroadcastHour(*hour), *minute);
}

} // namespace

ScheduleMark OnAirMark(const std::vector<std::string>& startTimes, QTime now)
{
    const int count = static_cast<int>(startTimes.size());
    if (count == 0)
        return {};
    const std::pair current(BroadcastHour(now.hour()), now.minute());

    int first = 0;
    for (int k = 1; k <= count; ++k) {
        const auto start = HourAndMinute(startTimes[static_cast<std::size_t>(k - 1)]);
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
