#include "schedule/channelday.h"

#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"

namespace kavalo {

std::string ChannelCodeOfRow(int row)
{
    return IniFile(SettingsFile()).ReadString(ChosenChannelsSection, std::to_string(row), "100");
}

std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode, const QString& channelName,
                                          DayFileFaultReport& faults)
{
    const std::filesystem::path dayFile = DayFile(date);
    const IniFile day(dayFile);
    faults.Checked(day);
    const ChannelSection channel{day, std::string(channelCode)};
    std::vector<ScheduleEntry> entries;
    for (int k = 1; k <= channel.Count() && static_cast<int>(entries.size()) < ScheduleRowCapacity; ++k) {
        const std::string line = channel.Line(k);
        if (UsableEntryKey(line))
            entries.push_back(ParseScheduleEntry(line));
        else
            faults.Found({dayFile, std::string(channelCode), channelName, k});
    }
    return entries;
}

std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode)
{
    DayFileFaultReport untold;
    return ReadChannelDay(date, channelCode, QString(), untold);
}

} // namespace kavalo
