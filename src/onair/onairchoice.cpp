#include "onair/onairchoice.h"

#include "data/broadcast.h"
#include "data/channelnames.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/dayfile.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"

#include <algorithm>
#include <system_error>
#include <string_view>

namespace kavalo {
namespace {

int RowCount(const IniFile& settings, int def)
{
    const int count = settings.ReadInteger(ChosenChannelsSection, CountKey, def);
    return std::clamp(count, 0, RowSlots);
}

} // namespace

OnAirFiles::OnAirFiles() : settings_(SettingsFile()), sourceNames_(XmltvFile()) {}

const IniFile& OnAirFiles::Day(QDate date)
{
    if (!day_ || dayDate_ != date) {
        day_.emplace(DayFile(date));
        dayDate_ = date;
        dayMissing_.reset();
    }
    return *day_;
}

bool OnAirFiles::DayMissing(QDate date)
{
    const IniFile& day = Day(date);
    if (!dayMissing_) {
        std::error_code error;
        dayMissing_ = !std::filesystem::exists(day.Path(), error) && !error;
    }
    return *dayMissing_;
}

int OnAirRowsToBuild(const IniFile& settings) { return RowCount(settings, 47); }
int OnAirRowsToSize(const IniFile& settings) { return RowCount(settings, 28); }
int OnAirRowsToBuild() { return OnAirRowsToBuild(IniFile(SettingsFile())); }
int OnAirRowsToSize() { return OnAirRowsToSize(IniFile(SettingsFile())); }

void ChooseOnAirRow(int row, ScheduleEntry& record, OnAirRowTexts& texts, DayFileFaultReport& faults)
{
    OnAirFiles files;
    ChooseOnAirRow(row, record, texts, faults, files);
}

void ChooseOnAirRow(int row, ScheduleEntry& record, OnAirRowTexts& texts, DayFileFaultReport& faults,
                    OnAirFiles& files)
{
    // One reading of the clock for both the day and the minute.
    const QDateTime now = Now();
    const QDate date = BroadcastDate(now, OnAirCutoffHour);
    const int nowKey = BroadcastTimeKey(now.time());

    const IniFile& settings = files.Settings();
    const std::string code = settings.ReadString(ChosenChannelsSection, std::to_string(row), "100");
    const std::string name = ChannelNameBytes(settings, files.SourceNames(), code);

    const IniFile& day = files.Day(date);
    const std::filesystem::path& dayFile = day.Path();
    faults.Checked(day);
    // The lines are looked at where they lie in the file: only the one on
    // air is copied out.
    const ChannelSection channel(day, code);
    const int count = channel.Count();
    bool usable = false;        // some entry can be shown
    bool onAir = false;         // and the record holds the one on air
    bool laterFound = false;    // an entry that has not started ends the choice
    std::string_view onAirLine; // split once the choice is made
    for (int k = 1; k <= count; ++k) {
        const std::string_view line = channel.LineView(k);
        const std::optional<int> start = UsableEntryKey(line);
        if (!start) {
            faults.Found({dayFile, code, DecodeText(name), k});
            continue;
        }
        usable = true;
        if (laterFound)
            continue;   // only looked at for faults
        if (*start > nowKey) {
            laterFound = true;
            continue;
        }
        onAirLine = line;
        onAir = true;
    }
    if (onAir)
        record = ParseScheduleEntry(onAirLine);
    if (!usable) {
        // Without the day the rows still say which channel is which.
        if (NamesAChannel(code) && files.DayMissing(date)) {
            texts.name = name;
            texts.time = NotStartedTime;
            texts.title = NoProgrammesTitle;
            texts.hint = std::string();
        }
        return;
    }
    texts.name = name;
    if (onAir) {
        texts.time = record.time;
        texts.title = record.title;
        texts.hint = record.description;
    } else {
        // Nothing of this channel has started yet.
        texts.time = NotStartedTime;
        texts.title = NoProgrammesTitle;
        texts.hint = std::string();   // never an earlier row's description
    }
}

bool OnAirDayMissing(OnAirFiles& files)
{
    if (!files.DayMissing(BroadcastDate(Now(), OnAirCutoffHour)))
        return false;
    const int rows = OnAirRowsToBuild(files.Settings());
    for (int row = 1; row <= rows; ++row)
        if (NamesAChannel(files.Settings().ReadString(ChosenChannelsSection, std::to_string(row), "100")))
            return true;
    return false;
}

bool OnAirDayMissing()
{
    OnAirFiles files;
    return OnAirDayMissing(files);
}

QString MissingDayText() { return QStringLiteral("Tänane kava on laadimata"); }

} // namespace kavalo
