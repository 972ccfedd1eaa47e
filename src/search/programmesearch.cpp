#include "search/programmesearch.h"

#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/codepage.h"
#include "data/dayfile.h"
#include "data/dayfilefaults.h"
#include "data/inifile.h"
#include "data/iniparsecache.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "data/storeddays.h"
#include "data/wholenumber.h"
#include "onair/programmespan.h"
#include "settings/reminderform.h"
#include "search/textfold.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

constexpr char WordEnd = '\n';

void PutNumber(std::uint32_t value, std::vector<std::uint8_t>& out)
{
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

int CountOf(const ParsedIni& day, std::string_view section)
{
    const auto value = day.Find(section, CountKey);
    return value ? ParseWholeNumber(*value).value_or(0) : 0;
}

QString TwoDigits(int value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); }

} // namespace

// Gathers the days with growing tables that are dropped once the index is
// made: only the compact form stays.
class ProgrammeIndex::Builder {
public:
    Builder() : settings_(SettingsFile()) {}

    void AddDay(QDate date, const std::filesystem::path& file)
    {
        std::optional<std::string> content = ReadWholeFile(file);
        if (!content)
            return;
        const ParsedIni day(std::move(*content));
        const auto dayIndex = static_cast<std::uint16_t>(index_.days_.size());
        index_.days_.push_back({date, file});

        struct Found {
            Programme programme;
            int order;   // the channel's place in the day file
            std::vector<std::uint32_t> words;
        };
        std::vector<Found> found;
        std::unordered_set<std::string> codesSeen;
        const int channels = CountOf(day, DayInfoSection);
        for (int c = 1; c <= channels; ++c) {
            const auto code = day.Find(DayInfoSection, std::to_string(c));
            if (!code || code->empty() || !codesSeen.insert(std::string(*code)).second)
                continue;
            const std::uint16_t channel = ChannelOf(std::string(*code));
            const int count = CountOf(day, *code);
            std::size_t first = found.size();
            std::uint16_t row = 0;
            for (int k = 1; k <= count && k < 0xFFFF; ++k) {
                const std::string_view line = day.Find(*code, std::to_string(k)).value_or(std::string_view());
                const std::optional<int> key = UsableEntryKey(line);
                if (!key)
                    continue;
                const ScheduleEntry entry = ParseScheduleEntry(line);
                Found programme{{TitleOf(entry.title), dayIndex, channel, static_cast<std::uint16_t>(KeyMinutes(*key)),
                                 NoEnd, static_cast<std::uint16_t>(k), ++row},
                                c,
                                {}};
                folded_.clear();
                AppendFolded(entry.title, folded_);
                AppendFolded(entry.description, folded_);
                WordsOf(folded_, programme.words);
                found.push_back(std::move(programme));
            }
            // Each ends where the next of its channel starts.
            for (std::size_t i = first; i + 1 < found.size(); ++i)
                found[i].programme.end = found[i + 1].programme.start;
        }
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.programme.start != b.programme.start ? a.programme.start < b.programme.start : a.order < b.order;
        });
        for (Found& programme : found) {
            const auto id = static_cast<Id>(index_.programmes_.size());
            index_.programmes_.push_back(programme.programme);
            for (const std::uint32_t word : programme.words)
                lists_[word].push_back(id);
        }
    }

    ProgrammeIndex Finish()
    {
        index_.titleStarts_.push_back(static_cast<std::uint32_t>(index_.titles_.size()));
        index_.words_.assign(1, WordEnd);
        std::vector<std::string_view> words(wordIds_.size());
        for (const auto& [word, id] : wordIds_)
            words[id] = word;
        for (std::size_t w = 0; w < words.size(); ++w) {
            index_.wordStarts_.push_back(static_cast<std::uint32_t>(index_.words_.size()));
            index_.words_ += words[w];
            index_.words_ += WordEnd;
            index_.postingStarts_.push_back(static_cast<std::uint32_t>(index_.postings_.size()));
            Id last = 0;
            for (const Id id : lists_[w]) {
                PutNumber(id - last, index_.postings_);
                last = id;
            }
        }
        index_.postingStarts_.push_back(static_cast<std::uint32_t>(index_.postings_.size()));
        for (auto* table : {&index_.programmes_})
            table->shrink_to_fit();
        index_.titles_.shrink_to_fit();
        index_.titleStarts_.shrink_to_fit();
        index_.words_.shrink_to_fit();
        index_.wordStarts_.shrink_to_fit();
        index_.postings_.shrink_to_fit();
        index_.postingStarts_.shrink_to_fit();
        ProgrammeIndex made = std::move(index_);
        // The gathering's memory goes back to the system, not only to the heap.
        wordIds_ = {};
        titleIds_ = {};
        lists_ = {};
        folded_ = {};
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        return made;
    }

private:
    std::uint16_t ChannelOf(const std::string& code)
    {
        if (const auto it = channelIds_.find(code); it != channelIds_.end())
            return it->second;
        const auto id = static_cast<std::uint16_t>(index_.channels_.size());
        index_.channels_.push_back({code, DecodeText(settings_.ReadString(ChannelNamesSection, code, code))});
        channelIds_.emplace(code, id);
        return id;
    }

    // Titles repeat day after day: each is kept once.
    std::uint32_t TitleOf(const std::string& title)
    {
        if (const auto it = titleIds_.find(title); it != titleIds_.end())
            return it->second;
        const auto id = static_cast<std::uint32_t>(index_.titleStarts_.size());
        index_.titleStarts_.push_back(static_cast<std::uint32_t>(index_.titles_.size()));
        index_.titles_ += title;
        titleIds_.emplace(title, id);
        return id;
    }

    void WordsOf(std::string_view folded, std::vector<std::uint32_t>& ids)
    {
        std::size_t at = 0;
        while (at < folded.size()) {
            const std::size_t end = std::min(folded.find(' ', at), folded.size());
            if (end > at) {
                const std::string_view word = folded.substr(at, end - at);
                auto it = wordIds_.find(std::string(word));
                if (it == wordIds_.end()) {
                    it = wordIds_.emplace(std::string(word), static_cast<std::uint32_t>(wordIds_.size())).first;
                    lists_.emplace_back();
                }
                ids.push_back(it->second);
            }
            at = end + 1;
        }
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }

    IniFile settings_;
    ProgrammeIndex index_;
    std::unordered_map<std::string, std::uint16_t> channelIds_;
    std::unordered_map<std::string, std::uint32_t> titleIds_;
    std::unordered_map<std::string, std::uint32_t> wordIds_;
    std::vector<std::vector<Id>> lists_;
    std::string folded_;
};

ProgrammeIndex ProgrammeIndex::OfStoredDays(const QDateTime& now)
{
    const QDate today = BroadcastDate(now, OnAirCutoffHour);
    std::vector<std::pair<QDate, std::filesystem::path>> days;
    for (const QDate date : StoredDays())
        if (date >= today)
            days.emplace_back(date, StoredDayFile(date));
    return OfDayFiles(days);
}

ProgrammeIndex ProgrammeIndex::OfDayFiles(const std::vector<std::pair<QDate, std::filesystem::path>>& days)
{
    Builder builder;
    for (const auto& [date, file] : days)
        builder.AddDay(date, file);
    return builder.Finish();
}

void ProgrammeIndex::Mark(std::string_view token, std::vector<std::uint64_t>& bits) const
{
    std::size_t at = 0;
    while ((at = words_.find(token, at)) != std::string::npos) {
        // The word the match lies in; one match a word is enough.
        const auto word = static_cast<std::size_t>(
            std::upper_bound(wordStarts_.begin(), wordStarts_.end(), static_cast<std::uint32_t>(at)) -
            wordStarts_.begin() - 1);
        const std::uint8_t* p = postings_.data() + postingStarts_[word];
        const std::uint8_t* end = postings_.data() + postingStarts_[word + 1];
        Id id = 0;
        while (p < end) {
            Id delta = 0;
            int shift = 0;
            while (*p & 0x80) {
                delta |= static_cast<Id>(*p++ & 0x7F) << shift;
                shift += 7;
            }
            delta |= static_cast<Id>(*p++) << shift;
            id += delta;
            bits[id / 64] |= std::uint64_t(1) << (id % 64);
        }
        at = word + 1 < wordStarts_.size() ? wordStarts_[word + 1] : words_.size();
    }
}

std::vector<ProgrammeIndex::Id> ProgrammeIndex::Find(std::string_view foldedQuery, const QDateTime& now) const
{
    std::vector<Id> found;
    const std::size_t blocks = (programmes_.size() + 63) / 64;
    std::vector<std::uint64_t> all;
    std::vector<std::uint64_t> one(blocks);
    bool first = true;
    std::size_t at = 0;
    while (at < foldedQuery.size()) {
        const std::size_t end = std::min(foldedQuery.find(' ', at), foldedQuery.size());
        if (end > at) {
            std::fill(one.begin(), one.end(), 0);
            Mark(foldedQuery.substr(at, end - at), one);
            if (first)
                all = one;
            else
                for (std::size_t b = 0; b < blocks; ++b)
                    all[b] &= one[b];
            first = false;
        }
        at = end + 1;
    }
    if (first)
        return found;

    // From the programme on air on: of the day on air, a programme that has
    // ended is passed over.
    const QDate today = BroadcastDate(now, OnAirCutoffHour);
    const int nowMinutes = KeyMinutes(BroadcastTimeKey(now.time()));
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::uint64_t bits = all[b]; bits; bits &= bits - 1) {
            const auto id = static_cast<Id>(b * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            const Programme& programme = programmes_[id];
            const QDate date = days_[programme.day].date;
            if (date < today)
                continue;
            if (date == today && programme.end != NoEnd && programme.end <= nowMinutes)
                continue;
            found.push_back(id);
        }
    }
    return found;
}

std::vector<ProgrammeIndex::Id> ProgrammeIndex::Find(const QString& query, const QDateTime& now) const
{
    return Find(FoldText(query), now);
}

std::size_t ProgrammeIndex::MemoryBytes() const
{
    return days_.capacity() * sizeof(Day) + channels_.capacity() * sizeof(Channel) +
           programmes_.capacity() * sizeof(Programme) + titles_.capacity() +
           titleStarts_.capacity() * sizeof(std::uint32_t) + words_.capacity() +
           wordStarts_.capacity() * sizeof(std::uint32_t) + postings_.capacity() +
           postingStarts_.capacity() * sizeof(std::uint32_t);
}

QDate ProgrammeIndex::BroadcastDay(Id id) const { return days_.at(programmes_.at(id).day).date; }

QDate ProgrammeIndex::CalendarDate(Id id) const
{
    return BroadcastDay(id).addDays(programmes_.at(id).start >= 24 * 60 ? 1 : 0);
}

QString ProgrammeIndex::StartText(Id id) const
{
    const int start = programmes_.at(id).start;
    return TwoDigits(start / 60 % 24) + u':' + TwoDigits(start % 60);
}

QString ProgrammeIndex::ChannelName(Id id) const { return channels_.at(programmes_.at(id).channel).name; }

const std::string& ProgrammeIndex::ChannelCode(Id id) const { return channels_.at(programmes_.at(id).channel).code; }

std::string_view ProgrammeIndex::Title(Id id) const
{
    const std::uint32_t title = programmes_.at(id).title;
    return std::string_view(titles_).substr(titleStarts_[title], titleStarts_[title + 1] - titleStarts_[title]);
}

int ProgrammeIndex::Row(Id id) const { return programmes_.at(id).row; }

const std::filesystem::path& ProgrammeIndex::DayFilePath(Id id) const { return days_.at(programmes_.at(id).day).file; }

std::string ProgrammeIndex::Description(Id id) const
{
    const Programme& programme = programmes_.at(id);
    const IniFile day(days_.at(programme.day).file);
    return ParseScheduleEntry(day.ReadString(ChannelCode(id), std::to_string(programme.key), "")).description;
}

QString ProgrammeIndex::ResultLine(Id id) const
{
    static constexpr char16_t Weekdays[] = u"ETKNRLP";
    const QDate date = CalendarDate(id);
    return QChar(Weekdays[date.dayOfWeek() - 1]) + u' ' + date.toString(u"dd.MM"_s) + u' ' + StartText(id) + u' ' +
           ChannelName(id) + u' ' + DecodeText(Title(id));
}

ReminderForm ProgrammeIndex::ReminderFormOf(Id id) const
{
    const QDate date = CalendarDate(id);
    const int start = programmes_.at(id).start;
    return ReminderForm{ChannelName(id),
                        TwoDigits(start / 60 % 24),
                        TwoDigits(start % 60),
                        TwoDigits(date.day()),
                        TwoDigits(date.month()),
                        QString::number(date.year()),
                        DecodeText(Title(id)),
                        DecodeText(Description(id))};
}

} // namespace kavalo
