#include "data/dayfile.h"

#include "data/fields.h"
#include "data/inikeys.h"

#include <algorithm>

namespace kavalo {

ScheduleEntry ParseScheduleEntry(std::string_view line)
{
    std::vector<std::string> fields = SplitFields(line, '|');
    fields.resize(std::max<std::size_t>(fields.size(), 3));
    return {std::move(fields[0]), std::move(fields[1]), std::move(fields[2])};
}

int ScheduleFieldCount(std::string_view line)
{
    // Only as far as the second "|": the description after it can be long.
    const std::size_t first = line.find('|');
    if (first == std::string_view::npos)
        return 1;
    return line.find('|', first + 1) == std::string_view::npos ? 2 : 3;
}

ChannelSection::ChannelSection(IniFile day, std::string channelCode)
    : day_(std::move(day)), code_(std::move(channelCode)), count_(std::max(day_.ReadInteger(code_, CountKey, 0), 0))
{
}

std::string ChannelSection::Line(int k) const { return day_.ReadString(code_, std::to_string(k), ""); }

std::vector<ScheduleEntry> ChannelSection::Entries(int limit) const
{
    const int count = std::min(count_, std::max(limit, 0));
    std::vector<ScheduleEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
        entries.push_back(ParseScheduleEntry(Line(k)));
    return entries;
}

} // namespace kavalo
