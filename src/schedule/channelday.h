#pragma once

#include "data/dayfile.h"
#include "data/dayfilefaults.h"

#include <QDate>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

// The day schedule window holds at most this many rows.
inline constexpr int ScheduleRowCapacity = 100;

// The channel shown in row `row` of the main window: key row of
// [kanalactive], "100" when missing.
std::string ChannelCodeOfRow(int row);

// The channel's programmes in the stored day file of `date` (StoredDayFile), as many as the window
// holds. Malformed entries are skipped as if they were not there; those read
// go into `faults`, under the name the window shows.
std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode, const QString& channelName,
                                          DayFileFaultReport& faults);
// The same, the faults left untold.
std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode);

} // namespace kavalo
