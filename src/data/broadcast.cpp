#include "data/broadcast.h"

#include "data/clock.h"
#include "data/fields.h"
#include "data/wholenumber.h"

#include <string>

namespace kavalo {

QDate BroadcastDate(int cutoffHour) { return BroadcastDate(Now(), cutoffHour); }

QDate BroadcastDate(const QDateTime& now, int cutoffHour)
{
    return now.time().hour() < cutoffHour ? now.date().addDays(-1) : now.date();
}

int BroadcastTimeKey(std::string_view time)
{
    const std::vector<std::string> parts = SplitFields(time, ':');
    int hour = ToWholeNumber(parts[0]);
    // Without this check "8" would key as 8 and sort before every real time.
    if (parts.size() < 2)
        throw ConvertError("'" + std::string(time) + "' is not a valid time");
    // Nor may "08:" key as 8: an empty minute is no whole number.
    if (parts[1].empty())
        ToWholeNumber(parts[1]);
    if (hour <= 4)
        hour += 24;
    return ToWholeNumber(std::to_string(hour) + parts[1]);
}

} // namespace kavalo
