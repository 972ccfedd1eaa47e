#include "schedule/channelday.h"

#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"

namespace kavalo {

std::string ChannelCodeOfRow(int row)
{
    return IniFile(SettingsFile()).ReadString(ChosenChannelsSection, std::to_string(row), "100");
}

std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode)
{
    return ChannelSection(IniFile(DayFile(date)), std::string(channelCode)).Entries(ScheduleRowCapacity);
}

} // namespace kavalo
