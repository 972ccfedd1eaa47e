#include "schedule/channelday.h"

#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "data/storeddays.h"

namespace kavalo {

std::string ChannelCodeOfRow(int row)
{
    return IniFile(SettingsFile()).ReadString(ChosenChannelsSection, std::to_string(row), "100");
}

std::vector<ScheduleEntry> ReadChannelDay(QDate date, std::string_view channelCode, const QString& channelName,
                                          DayFileFaultReport& faults)
{
    // The day's own file, else its copy fetched ahead; where neither is, the
    // day's own name, so the read finds nothing as before.
    const std::filesystem::path stored = StoredDayFile(date);
    const std::filesystem::path dayFile = stored.empty() ? DayFile(date) : stored;
    const IniFile day(dayFile);
    faults.Checked(day);
    const ChannelSection channel{day, std::string(channelCode)};
    std::vector<ScheduleEntry> entries;
    for (int k = 1; k <= channel.Count(); ++k) {
        // Read in place: a day's lines carry long descriptions.
        const std::string_view line = channel.LineView(k);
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
