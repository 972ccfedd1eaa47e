#include "data/broadcast.h"

#include "data/clock.h"
#include "data/codepage.h"
#include "data/wholenumber.h"

#include <cstdint>
#include <limits>
#include <string>

namespace kavalo {
namespace {

// The hours after midnight end the broadcast day.
int BroadcastHour(int hour) { return hour <= 4 ? hour + 24 : hour; }

std::string NotAWholeNumber(std::string_view text)
{
    return "'" + DecodeText(text).toStdString() + "' ei ole täisarv";
}

// The key, or nothing with the reason in `error` when one is asked for. The
// messages are those of the time when the key was the hour and the minute
// text read as one number.
std::optional<int> TimeKey(std::string_view time, std::string* error)
{
    const auto fail = [error](std::string reason) -> std::optional<int> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    const std::size_t colon = time.find(':');
    const std::string_view hourText = time.substr(0, colon);
    const std::optional<int> hour = ParseWholeNumber(hourText);
    if (!hour)
        return fail(NotAWholeNumber(hourText));
    // Without this "8" would key as 8 and sort before every real time.
    if (colon == std::string_view::npos)
        return fail("'" + DecodeText(time).toStdString() + "' ei ole kellaaeg");
    std::string_view minuteText = time.substr(colon + 1);
    minuteText = minuteText.substr(0, minuteText.find(':'));
    // Nor may "08:" key as 8: an empty minute is no whole number.
    if (minuteText.empty())
        return fail(NotAWholeNumber(minuteText));

    const int h = BroadcastHour(*hour);
    std::int64_t key = std::int64_t(h) * 100;
    std::int64_t minute = 0;
    bool fits = true;
    for (char c : minuteText) {
        if (c < '0' || c > '9')
            return fail(NotAWholeNumber(std::to_string(h) + std::string(minuteText)));
        // Past the int range the digits still have to be checked, but no
        // longer added up.
        if (fits) {
            minute = minute * 10 + (c - '0');
            fits = minute <= std::numeric_limits<int>::max();
        }
    }
    key += minute;
    if (!fits || key > std::numeric_limits<int>::max() || key < std::numeric_limits<int>::min())
        return fail(NotAWholeNumber(std::to_string(h) + std::string(minuteText)));
    return static_cast<int>(key);
}

} // namespace

QDate BroadcastDate(int cutoffHour) { return BroadcastDate(Now(), cutoffHour); }

QDate BroadcastDate(const QDateTime& now, int cutoffHour)
{
    return now.time().hour() < cutoffHour ? now.date().addDays(-1) : now.date();
}

int BroadcastTimeKey(std::string_view time)
{
    std::string error;
    if (const std::optional<int> key = TimeKey(time, &error))
        return *key;
    throw ConvertError(error);
}

std::optional<int> ParseBroadcastTimeKey(std::string_view time) { return TimeKey(time, nullptr); }

int BroadcastTimeKey(QTime time) { return BroadcastHour(time.hour()) * 100 + time.minute(); }

} // namespace kavalo
