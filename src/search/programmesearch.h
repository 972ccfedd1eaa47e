#pragma once

// Finding programmes in every stored day: each title and description folded
// once into an index of words when the search opens, each key press then
// answered from it. Every word of a query must be found, as a part of a
// word, somewhere in the programme's title or description.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "data/dayfile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

struct ReminderForm;

class ProgrammeIndex {
public:
    using Id = std::uint32_t;

    // Nothing to find.
    ProgrammeIndex() = default;

    // Every channel of every stored day from the broadcast day (new day at
    // 05:00, as the main window's rows have it) of `now` on, the channels'
    // names as the main window shows them.
    static ProgrammeIndex OfStoredDays(const QDateTime& now);
    // The same for day files of one's own choosing.
    static ProgrammeIndex OfDayFiles(const std::vector<std::pair<QDate, std::filesystem::path>>& days);

    // The programmes that match, in the order of their start and then of
    // the channels in the day file; of the day on air, those from the
    // programme on air on. An empty query, one without letters or digits
    // included, finds nothing.
    std::vector<Id> Find(std::string_view foldedQuery, const QDateTime& now) const;
    std::vector<Id> Find(const QString& query, const QDateTime& now) const;

    std::size_t Size() const { return programmes_.size(); }
    // What the index holds on the heap.
    std::size_t MemoryBytes() const;

    QDate BroadcastDay(Id id) const;
    // The calendar date of the start: the broadcast day, or the day after
    // for the small hours.
    QDate CalendarDate(Id id) const;
    QString StartText(Id id) const;   // "hh:nn"
    QString ChannelName(Id id) const;
    const std::string& ChannelCode(Id id) const;
    std::string_view Title(Id id) const;   // bytes of the file
    // The programme's place among the channel's usable entries of its day,
    // from 1, as the day schedule window numbers its rows.
    int Row(Id id) const;
    // The day's stored file now: the one read, or the day's own where its
    // copy fetched ahead has since given way to it.
    std::filesystem::path DayFilePath(Id id) const;
    // Its description, read again from its day file: the index keeps none.
    // Row and description are of the entry with its start and title in the
    // file as it is now, else of the one under the key it was read from.
    std::string Description(Id id) const;

    // "N 29.10 20:05 ETV Pealtnägija": weekday letter, calendar date, start,
    // channel, title.
    QString ResultLine(Id id) const;

    // The reminder form for the programme: its calendar date and start,
    // title, description and the channel's name.
    ReminderForm ReminderFormOf(Id id) const;

private:
    struct Programme {
        std::uint32_t title;     // into titleStarts_
        std::uint16_t channel;   // into channels_
        std::uint16_t start;     // minutes from the broadcast date's 00:00
        std::uint16_t end;       // the next entry's start; NoEnd for the day's last
        std::uint16_t key;       // its key in the channel's section
    };
    static constexpr std::uint16_t NoEnd = 0xFFFF;
    struct Day {
        QDate date;
        std::filesystem::path file;
        Id first;   // its programmes' ids follow on from here
    };
    struct Channel {
        std::string code;
        QString name;
    };
    class Builder;

    const Day& DayOf(Id id) const;
    struct Located {
        int row = 0;   // 0: not in the file now
        ScheduleEntry entry;
    };
    Located Locate(Id id) const;
    void Mark(std::string_view token, std::vector<std::uint64_t>& bits) const;

    std::vector<Day> days_;
    std::vector<Channel> channels_;
    std::vector<Programme> programmes_;   // ordered by day, start, channel
    std::string titles_;                  // each title once, one after another
    std::vector<std::uint32_t> titleStarts_;   // and one past the last
    // The words: folded, each between two '\n', with where each starts and
    // where its list of programmes starts: delta-coded ids, 7 bits a byte,
    // or for a word most programmes have, a bit a programme.
    std::string words_;
    std::vector<std::uint32_t> wordStarts_;
    std::vector<std::uint8_t> postings_;
    std::vector<std::uint32_t> postingStarts_;   // and one past the last
    std::vector<bool> bitLists_;                 // by word: its list is bits
};

} // namespace kavalo
