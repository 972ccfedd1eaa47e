#pragma once

// Finding programmes in every stored day: each title and description folded
// once into an index of words when the search opens, each key press then
// answered from it. Every word of a query must be found, as a part of a
// word, somewhere in the programme's title or description.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "data/dayfile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

struct ReminderForm;

// What a person may ask for: a query over these is cut, so that a pasted
// page never keeps the search busy for long.
inline constexpr qsizetype QueryCharacterLimit = 200;
inline constexpr int QueryWordLimit = 16;

struct BoundedQuery {
    enum class Cut { None, Characters, Words };
    QString text;          // the query within both limits
    Cut cut = Cut::None;   // what was left off: past the 200th character, past the 16th word
};
// The query's first 200 characters, of those the first 16 words (runs of
// letters and digits, as the search parts them); never half a character.
BoundedQuery WithinQueryLimits(const QString& query);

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
    class Search;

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
    // Adds the programmes of the next word holding the token at or after
    // `at` in words_, and moves `at` past it; false when there is none.
    bool MarkNextWord(std::string_view token, std::size_t& at, std::vector<std::uint64_t>& bits) const;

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

// One query's search, made a slice at a time so that a window stays free
// between slices: the words marked one after another, then the programmes
// that have them all listed in their order. The index must outlive it.
class ProgrammeIndex::Search {
public:
    // The query's first 16 words count.
    Search(const ProgrammeIndex& index, std::string_view foldedQuery, const QDateTime& now);

    // Goes on until the search ends or `until` has passed, whichever comes
    // first (a piece of work at least each call), and appends what it found
    // meanwhile to `found`, in the order Find() gives. True once it has ended.
    bool Continue(std::chrono::steady_clock::time_point until, std::vector<Id>& found);
    bool Ended() const { return phase_ == Phase::Ended; }

private:
    enum class Phase { Marking, Listing, Ended };
    void StartListing();

    const ProgrammeIndex& index_;
    QDateTime now_;
    std::vector<std::string> tokens_;
    Phase phase_ = Phase::Marking;
    std::size_t token_ = 0;   // the word being marked
    std::size_t at_ = 0;      // where in words_ its next match is looked for
    std::vector<std::uint64_t> all_;   // having every word marked so far
    std::vector<std::uint64_t> one_;   // having the word being marked
    std::size_t block_ = 0;            // the next block of all_ to list
    Id from_ = 0;                      // the first of the days on from today
    Id todayEnd_ = 0;                  // and past the last of today
};

} // namespace kavalo
