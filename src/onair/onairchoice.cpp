#include "onair/onairchoice.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/fields.h"
#include "data/inifile.h"
#include "data/paths.h"

#include <algorithm>
#include <vector>

namespace kavalo {
namespace {

int RowCount(int def)
{
    const int count = IniFile(SettingsFile()).ReadInteger("kanalactive", "0", def);
    return std::clamp(count, 0, RowSlots);
}

const std::string& Field(const std::vector<std::string>& fields, std::size_t index, const std::string& entry)
{
    if (index >= fields.size())
        throw MalformedEntryError("'" + entry + "' is not a complete schedule entry");
    return fields[index];
}

} // namespace

int OnAirRowsToBuild() { return RowCount(47); }
int OnAirRowsToSize() { return RowCount(28); }

void ChooseOnAirRow(int row, OnAirRecord& record, OnAirRowTexts& texts)
{
    // One reading of the clock for both the day and the minute.
    const QDateTime now = Now();
    const QDate date = BroadcastDate(now, OnAirCutoffHour);
    const int nowKey = BroadcastTimeKey(now.toString(u"hh:mm").toStdString());

    const IniFile settings(SettingsFile());
    const std::string code = settings.ReadString("kanalactive", std::to_string(row), "100");
    const std::string name = settings.ReadString("kanalinimed", code, code);

    const IniFile day(DayFile(date));
    const int count = day.ReadInteger(code, "0", 0);
    for (int k = 1; k <= count; ++k) {
        const std::string entry = day.ReadString(code, std::to_string(k), "");
        std::vector<std::string> fields = SplitFields(entry, '|');
        if (BroadcastTimeKey(fields[0]) > nowKey) {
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
            texts.time = fields[0];
            texts.title = Field(fields, 1, entry);
            texts.hint = Field(fields, 2, entry);
        }
        Field(fields, 2, entry);   // all three are needed from here on
        record.time = std::move(fields[0]);
        record.title = std::move(fields[1]);
        record.description = std::move(fields[2]);
    }
}

} // namespace kavalo
