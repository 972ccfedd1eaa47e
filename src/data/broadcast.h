#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>
#include <string_view>

namespace kavalo {

// Cut-off hours: the on-air rows start the new day at 05:00, everything else
// (download, start-up check, day schedule, settings) at 04:00.
inline constexpr int OnAirCutoffHour = 5;
inline constexpr int ScheduleCutoffHour = 4;

// Today, or yesterday while the hour is below the cut-off.
QDate BroadcastDate(int cutoffHour);
// The same for a time already read from the clock, so that a date and a time
// key taken together come from one reading.
QDate BroadcastDate(const QDateTime& now, int cutoffHour);

// Orders "hh:nn" within a broadcast day: hour x 100 + minute, the hours 00
// to 04 counting as 24 to 28, so 23:59 gives 2359, 00:30 gives 2430 and
// 20:5 is 20:05. The hour reads as a whole number (a leading blank and hex
// allowed), the minute must be decimal digits only, and text after a second
// ":" is ignored. Raises ConvertError when the time does not read so.
int BroadcastTimeKey(std::string_view time);

// The same, giving nothing where BroadcastTimeKey raises.
std::optional<int> ParseBroadcastTimeKey(std::string_view time);

// The key of a clock time.
int BroadcastTimeKey(QTime time);

} // namespace kavalo
