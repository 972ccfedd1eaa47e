#pragma once

#include "data/dayfile.h"
#include "data/dayfilefaults.h"
#include "data/inifile.h"

#include <QDate>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

namespace kavalo {

// The main window has at most this many rows.
inline constexpr int RowSlots = 53;

// The record of the entry scanned last, so the one before an entry that has
// not started is at hand. One record serves a whole run of the rows and
// starts as the pieces of "a:a:a".
inline const ScheduleEntry FirstOnAirRecord{"a", "a", "a"};

// What a row shows, as bytes of the files. A text not set stays as the new
// control had it: empty.
struct OnAirRowTexts {
    std::optional<std::string> name;
    std::optional<std::string> time;
    std::optional<std::string> title;
    std::optional<std::string> hint;
    bool operator==(const OnAirRowTexts&) const = default;
};

inline const std::string NotStartedTime = "----";
inline const std::string NoProgrammesTitle = "Saateid ei ole";

// The files one rebuild of the rows reads, each through one object, so each
// is checked once however many rows there are. The day file follows the
// broadcast date, which may turn during a rebuild.
class OnAirFiles {
public:
    OnAirFiles();
    const IniFile& Settings() const { return settings_; }
    const IniFile& SourceNames() const { return sourceNames_; }   // data/xmltv.ini
    // The day file of the broadcast date; its path is made once a date.
    const IniFile& Day(QDate date);
    // Whether that file is not there at all; looked at once a date.
    bool DayMissing(QDate date);

private:
    IniFile settings_;
    IniFile sourceNames_;
    QDate dayDate_;
    std::optional<IniFile> day_;
    std::optional<bool> dayMissing_;
};

// The number of rows to build and the number the window is sized for, both
// from [kanalactive] "0" of the settings file (defaults 47 and 28), held to
// 0 to 53.
int OnAirRowsToBuild(const IniFile& settings);
int OnAirRowsToSize(const IniFile& settings);
int OnAirRowsToBuild();
int OnAirRowsToSize();

// Chooses the programme on air now for row `row` (from 1): the channel of
// [kanalactive] "row", its name from [kanalinimed] (else its source's), the entry just before the
// first one in file order that starts later than now, read from the day file
// of the broadcast date (new day at 05:00). A malformed entry (a start time
// that does not key, a field missing) is skipped as if it were not there and
// goes into `faults`; every entry of the channel is looked at, so a file's
// faults are all found at once. A channel of malformed entries only shows
// nothing, like one without programmes, unless the day is missing (above).
void ChooseOnAirRow(int row, ScheduleEntry& record, OnAirRowTexts& texts, DayFileFaultReport& faults,
                    OnAirFiles& files);
void ChooseOnAirRow(int row, ScheduleEntry& record, OnAirRowTexts& texts, DayFileFaultReport& faults);

// Whether the day file of the broadcast date is missing (no file at all)
// while the rows name channels: each such row then shows its name with
// "----" and "Saateid ei ole" rather than nothing, and the window says why.
bool OnAirDayMissing(OnAirFiles& files);
bool OnAirDayMissing();

// What the window says of it: "Tänane kava on laadimata".
QString MissingDayText();

} // namespace kavalo
