#include "onair/onairchoice.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"

#include <algorithm>

namespace kavalo {
namespace {

int RowCount(int def)
{
    const int count = IniFile(SettingsFile()).ReadInteger(ChosenChannelsSection, CountKey, def);
    return std::clamp(count, 0, RowSlots);
}

// Raises unless the line holds at least `fields` of an entry's fields.
void RequireFields(const std::string& line, int fields)
{
    if (ScheduleFieldCount(line) < fields)
        throw MalformedEntryError("'" + line + "' is not a complete schedule entry");
}

} // namespace

int OnAirRowsToBuild() { return RowCount(47); }
int OnAirRowsToSize() { return RowCount(28); }

void ChooseOnAirRow(int row, ScheduleEntry& record, OnAirRowTexts& texts)
{
    // One reading of the clock for both the day and the minute.
    const QDateTime now = Now();
    const QDate date = BroadcastDate(now, OnAirCutoffHour);
    const int nowKey = BroadcastTimeKey(now.time());

    const IniFile settings(SettingsFile());
    const std::string code = settings.ReadString(ChosenChannelsSection, std::to_string(row), "100");
    const std::string name = settings.ReadString(ChannelNamesSection, code, code);

    const ChannelSection channel(IniFile(DayFile(date)), code);
    const int count = channel.Count();
    for (int k = 1; k <= count; ++k) {
        const std::string line = channel.Line(k);
        ScheduleEntry entry = ParseScheduleEntry(line);
        if (BroadcastTimeKey(entry.time) > nowKey) {
            // Not started yet: the entry before it is on air, if there is one.
            texts.name = name;
            if (k == 1) {
                texts.time = NotStartedTime;
                texts.title = NoProgrammesTitle;
                texts.hint = std::string();   // never an earlier row's description
            } else {
                texts.time = record.time;
                texts.title = record.title;
                texts.hint = record.description;
            }
            return;
        }
        if (k == count) {
            texts.name = name;
            texts.time = entry.time;
            RequireFields(line, 2);
            texts.title = entry.title;
            RequireFields(line, 3);
            texts.hint = entry.description;
        }
        RequireFields(line, 3);   // all three are needed from here on
        record = std::move(entry);
    }
}

} // namespace kavalo
