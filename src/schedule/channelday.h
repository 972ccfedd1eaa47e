#pragma once

#include "data/dayfile.h"
#include "data/dayfilefaults.h"

#include <QDate>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

// The channel shown in row `row` of the main window: key row of
// [kanalactive], "100" when missing.
std::string ChannelCodeOfRow(int row);

// The channel's programmes in the stored day file of `date` (StoredDayFile),
// every one of the day. Malformed entries are skipped as if they were not there; those read
// go into `faults`, under the name the window shows.
std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode, const QString& channelName,
                                          DayFileFaultReport& faults);
// The same, the faults left untold.
std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode);

} // namespace kavalo
