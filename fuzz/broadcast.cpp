// The time key of any text: both forms agree, the key follows its rule (the
// hour read as a whole number, the hours to 04 counted as 24 to 28, the
// minute decimal digits up to a second ":"), and a clock time written as the
// files hold it keys as that clock time.

#include "data/broadcast.h"
#include "data/wholenumber.h"
#include "support/check.h"

#include <QTime>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

using namespace kavalo;

namespace {

std::optional<int> Expected(std::string_view time)
{
    const std::size_t colon = time.find(':');
    const std::optional<int> hour = ParseWholeNumber(time.substr(0, colon));
    if (!hour || colon == std::string_view::npos)
        return std::nullopt;
    std::string_view minuteText = time.substr(colon + 1);
    minuteText = minuteText.substr(0, minuteText.find(':'));
    if (minuteText.empty() || minuteText.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t minute = 0;
    const auto [end, error] = std::from_chars(minuteText.data(), minuteText.data() + minuteText.size(), minute);
    if (error != std::errc() || minute > std::uint64_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    const std::int64_t key = std::int64_t(*hour <= 4 ? *hour + 24 : *hour) * 100 + std::int64_t(minute);
    if (key > std::numeric_limits<int>::max() || key < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(key);
}

// "h:m" or "hh:mm" of a clock time, nothing before, between or after.
std::optional<QTime> ClockTime(std::string_view time)
{
    const auto number = [](std::string_view digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        return std::stoi(std::string(digits));
    };
    const std::size_t colon = time.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto hour = number(time.substr(0, colon));
    const auto minute = number(time.substr(colon + 1));
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return QTime(*hour, *minute);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view time = fuzz::Bytes(data, size);
    const std::optional<int> key = ParseBroadcastTimeKey(time);
    FUZZ_CHECK(key == Expected(time));
    try {
        FUZZ_CHECK(key == BroadcastTimeKey(time));
    } catch (const ConvertError&) {
        FUZZ_CHECK(!key);
    }
    if (const auto clock = ClockTime(time))
        FUZZ_CHECK(key == BroadcastTimeKey(*clock));
    return 0;
}
