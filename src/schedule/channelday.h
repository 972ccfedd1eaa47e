#pragma once

#include <QDate>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

// The day schedule window holds at most this many rows.
inline constexpr int ScheduleRowCapacity = 100;

// One programme line of a day file, split at "|". A line with fewer than
// three fields leaves the missing ones empty.
struct ProgrammeLine {
    std::string time;
    std::string title;
    std::string description;
    bool operator==(const ProgrammeLine&) const = default;
};

ProgrammeLine ParseProgrammeLine(std::string_view line);

// The channel shown in row `row` of the main window: key row of
// [kanalactive], "100" when missing.
std::string ChannelCodeOfRow(int row);

// Programmes 1 to count of the channel's section in the day file of `date`.
// A negative count is 0; beyond the window's capacity only the first rows
// are read.
std::vector<ProgrammeLine> ReadChannelDay(QDate date, std::string_view channelCode);

} // namespace kavalo
