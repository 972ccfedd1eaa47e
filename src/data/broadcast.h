#pragma once

#include <QDate>
#include <QDateTime>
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

// Orders "hh:nn" within a broadcast day: hours 00 to 04 count as 24 to 28, so
// 23:59 gives 2359 and 00:30 gives 2430. Raises ConvertError when a part of
// the time is not a whole number.
int BroadcastTimeKey(std::string_view time);

} // namespace kavalo
