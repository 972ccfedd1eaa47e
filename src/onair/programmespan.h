#pragma once

// What a viewer asks of a programme beyond its start: when it ends, how long
// it still runs and what follows. A programme ends where the next entry of
// its broadcast day starts; the day's last entry has no end, since the
// channel's next morning is no part of it.

#include "data/dayfile.h"

#include <QString>
#include <optional>
#include <vector>

namespace kavalo {

// The minutes from the start of a broadcast day's calendar date to a time
// key: 2005 is 20:05, 1205 minutes; 2430 (00:30 after midnight) 1470.
int KeyMinutes(int broadcastKey);

// "hh:nn" of a time key, the hours after midnight as 00 to 04.
QString KeyClock(int broadcastKey);

// One programme among the usable entries of its channel's day.
struct ProgrammeSpan {
    int start = 0;                       // its time key
    std::optional<int> end;              // the next entry's key; none for the day's last
    std::optional<ScheduleEntry> next;   // the entry after it
};

// The span of entries[index]; the entries are a channel's usable entries of
// one day in file order.
ProgrammeSpan SpanOf(const std::vector<ScheduleEntry>& entries, std::size_t index);

// The entry on air at the time key: the last in file order that has started,
// as the rows choose it; none while nothing has started.
std::optional<std::size_t> OnAirIndex(const std::vector<ScheduleEntry>& entries, int nowKey);

// "veel 25 min", "veel 1 t 5 min", "veel 2 t".
QString MinutesLeftText(int minutes);

// The main window's tooltip of a row at the time key, one line each:
// "20:05–21:00", "veel 25 min", "Järgmine: 21:00 Film". The day's last
// entry: "01:30, päeva viimane saade" alone. Nothing started yet: only what
// comes first. No entries: empty.
QString OnAirTooltip(const std::vector<ScheduleEntry>& entries, int nowKey);

// The day schedule's tooltip of entries[index]: "20:05–21:00", or for the
// day's last entry "01:30, päeva viimane saade".
QString ScheduleRowTooltip(const std::vector<ScheduleEntry>& entries, std::size_t index);

// The usable entries of a channel's section, malformed ones passed over as
// the rows and the day schedule pass them.
std::vector<ScheduleEntry> UsableEntries(const ChannelSection& channel, int limit);

// The tooltip of row `row` (from 1) of the main window now: the channel of
// [kanalactive] "row" in the day file the rows read.
QString OnAirRowTooltip(int row);

} // namespace kavalo
