#include "schedule/channelday.h"

#include "data/fields.h"
#include "data/inifile.h"
#include "data/paths.h"

#include <algorithm>

namespace kavalo {

ProgrammeLine ParseProgrammeLine(std::string_view line)
{
    std::vector<std::string> fields = SplitFields(line, '|');
    fields.resize(std::max<std::size_t>(fields.size(), 3));
    return {std::move(fields[0]), std::move(fields[1]), std::move(fields[2])};
}

std::string ChannelCodeOfRow(int row)
{
    return IniFile(SettingsFile()).ReadString("kanalactive", std::to_string(row), "100");
}

std::vector<ProgrammeLine> ReadChannelDay(QDate date, std::string_view channelCode)
{
    const IniFile day(DayFile(date));
    const int count = std::clamp(day.ReadInteger(channelCode, "0", 0), 0, ScheduleRowCapacity);
    std::vector<ProgrammeLine> programmes;
    programmes.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        programmes.push_back(ParseProgrammeLine(day.ReadString(channelCode, std::to_string(i), "")));
    return programmes;
}

} // namespace kavalo
