/*
 * Works out from one channel's entries when programmes start and end, and words it as tooltips.
 * OnAirRowTooltip reads the files at each call, filters the entries through UsableEntries and
 * passes them with the current time key to OnAirTooltip, which finds the entry on air and joins
 * the lines about its span. Times stay keys, hour times 100 plus minute, until they are subtracted
 * or shown.
 */
#include "onair/programmespan.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/dayfilefaults.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// A time without a key counts as 0, which OnAirIndex would take for already started.
int KeyOf(const ScheduleEntry& entry) { return ParseBroadcastTimeKey(entry.time).value_or(0); }

QString SpanLine(const ProgrammeSpan& span)
{
    if (!span.end)
        return KeyClock(span.start) + u", päeva viimane saade"_s;
    return KeyClock(span.start) + u"–"_s + KeyClock(*span.end);
}

QString NextLine(const ScheduleEntry& next)
{
    return u"Järgmine: "_s + KeyClock(KeyOf(next)) + u' ' + DecodeText(next.title);
}

} // namespace

// Keys cannot be subtracted as they are: 2100 - 2035 is 65, but 1260 - 1235 minutes is 25.
int KeyMinutes(int broadcastKey) { return broadcastKey / 100 * 60 + broadcastKey % 100; }

QString KeyClock(int broadcastKey)
{
    return u"%1:%2"_s.arg(broadcastKey / 100 % 24, 2, 10, QChar(u'0')).arg(broadcastKey % 100, 2, 10, QChar(u'0'));
}

ProgrammeSpan SpanOf(const std::vector<ScheduleEntry>& entries, std::size_t index)
{
    ProgrammeSpan span;
    span.start = KeyOf(entries.at(index));
    // The end and the next entry are set together, so whoever has tested one may use the other.
    if (index + 1 < entries.size()) {
        span.next = entries[index + 1];
        span.end = KeyOf(*span.next);
    }
    return span;
}

std::optional<std::size_t> OnAirIndex(const std::vector<ScheduleEntry>& entries, int nowKey)
{
    std::optional<std::size_t> onAir;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // File order decides: with keys 2000, 2200, 2100 at 2130 the search stops at 2200 and
        // gives index 0.
        if (KeyOf(entries[i]) > nowKey)
            break;
        onAir = i;
    }
    return onAir;
}

QString MinutesLeftText(int minutes)
{
    if (minutes < 60)
        return u"veel %1 min"_s.arg(minutes);
    if (minutes % 60 == 0)
        return u"veel %1 t"_s.arg(minutes / 60);
    return u"veel %1 t %2 min"_s.arg(minutes / 60).arg(minutes % 60);
}

QString OnAirTooltip(const std::vector<ScheduleEntry>& entries, int nowKey)
{
    if (entries.empty())
        return {};
    const std::optional<std::size_t> onAir = OnAirIndex(entries, nowKey);
    if (!onAir)
        return NextLine(entries.front());
    const ProgrammeSpan span = SpanOf(entries, *onAir);
    QStringList lines{SpanLine(span)};
    // The search stopped at this end because it is later than now, so the difference is above
    // zero.
    if (span.end) {
        // The current minute is under way: at 20:35 a programme ending at
        // 21:00 still runs 25 minutes.
        lines << MinutesLeftText(KeyMinutes(*span.end) - KeyMinutes(nowKey));
        lines << NextLine(*span.next);
    }
    return lines.join(u'\n');
}

QString ScheduleRowTooltip(const std::vector<ScheduleEntry>& entries, std::size_t index)
{
    if (index >= entries.size())
        return {};
    return SpanLine(SpanOf(entries, index));
}

std::vector<ScheduleEntry> UsableEntries(const ChannelSection& channel, int limit)
{
    std::vector<ScheduleEntry> entries;
    // The limit counts entries kept, not lines read, so malformed lines do not use it up.
    for (int k = 1; k <= channel.Count() && static_cast<int>(entries.size()) < limit; ++k) {
        const std::string line = channel.Line(k);
        if (UsableEntryKey(line))
            entries.push_back(ParseScheduleEntry(line));
    }
    return entries;
}

QString OnAirRowTooltip(int row)
{
    // One clock reading for both date and key: two could fall on either side of the day's turn and
    // pair one day's file with the other's time.
    const QDateTime now = Now();
    const IniFile settings(SettingsFile());
    const std::string code = settings.ReadString(ChosenChannelsSection, std::to_string(row), "100");
    const ChannelSection channel(IniFile(DayFile(BroadcastDate(now, OnAirCutoffHour))), code);
    return OnAirTooltip(UsableEntries(channel, channel.Count()), BroadcastTimeKey(now.time()));
}

} // namespace kavalo
