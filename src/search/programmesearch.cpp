/*
 * Builds a compact in-memory index of the stored day files and finds the programmes whose title
 * and description together hold every word of a query. A Builder reads the days one after another,
 * numbers their programmes by start and channel, and notes for each distinct word which numbers
 * use it; Finish packs this into flat arrays. A Search looks for each query word inside the joined
 * text of all words, combines the matching number lists as bits, and hands out the hits in rising
 * number, in pieces that its caller can time. Descriptions are not kept: they are read from the
 * day file again when asked for.
 */
#include "search/programmesearch.h"

#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/channelnames.h"
#include "data/codepage.h"
#include "data/dayfile.h"
#include "data/dayfilefaults.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/iniparsecache.h"
#include "data/paths.h"
#include "data/storeddays.h"
#include "data/wholenumber.h"
#include "onair/programmespan.h"
#include "reminders/reminderform.h"
#include "search/textfold.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <memory_resource>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// Stands before the first word and after each one in the joined text, so a token without it cannot
// match across two words.
constexpr char WordEnd = '\n';

// Writes seven bits a byte, lowest first, with the top bit set on each byte but the last: 300
// becomes 0xAC 0x02. MarkNextWord reads this form back and CodedSize works out its length
// beforehand, so the three must agree.
void PutNumber(std::uint32_t value, std::vector<std::uint8_t>& out)
{
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// A missing count, or one that is no number, gives 0, so the loops over that section do not run.
int CountOf(const ParsedIni& day, std::string_view section)
{
    const auto value = day.Find(section, CountKey);
    return value ? ParseWholeNumber(*value).value_or(0) : 0;
}

QString TwoDigits(int value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); }

// Memory of its own for the gathering: pages taken from the system and
// given back whole when it ends, so the heap keeps no holes of it.
class GatheringMemory : public std::pmr::memory_resource {
    // Each request becomes a mapping of its own, whole pages at least, so this belongs under a
    // pool that asks for chunks, not directly under a table of small nodes.
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
#ifdef Q_OS_UNIX
        (void)alignment;
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap reports failure as MAP_FAILED, not as null; users of a memory resource expect the
        // exception.
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        return pages;
#else
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
#endif
    }
    // Page-aligned, which is all a pool asks.
    void do_deallocate(void* pages, std::size_t bytes, std::size_t alignment) override
    {
#ifdef Q_OS_UNIX
        (void)alignment;
        munmap(pages, bytes);
#else
        std::pmr::new_delete_resource()->deallocate(pages, bytes, alignment);
#endif
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// With is_transparent here and std::equal_to<> in TextMap, a table can be searched by string_view
// without making a string for each lookup.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename Value>
using TextMap = std::pmr::unordered_map<std::pmr::string, Value, TextHash, std::equal_to<>>;

} // namespace

// Gathers the days in growing tables of its own memory; Finish copies what
// the index keeps into tables of their exact size.
class ProgrammeIndex::Builder {
public:
    Builder() : settings_(SettingsFile()) {}

    // Adds one day; a file that cannot be read adds nothing. Days must come in rising date order,
    // because StartListing walks back from the last one and stops at the first day before today.
    void AddDay(QDate date, const std::filesystem::path& file)
    {
        std::optional<std::string> content = ReadWholeFile(file);
        if (!content)
            return;
        const ParsedIni day(std::move(*content));
        content.reset();
        // The number the day's first programme will get. A day that turns out to have no
        // programmes shares it with the day after.
        index_.days_.push_back({date, file, static_cast<Id>(programmes_.size())});

        // Programmes wait here until the whole day is read, since their numbers depend on the
        // sorting below.
        struct Found {
            Programme programme;
            int order;   // the channel's place in the day file
            std::pmr::vector<std::uint32_t> words;
        };
        std::pmr::vector<Found> found(&pool_);
        TextMap<bool> codesSeen(&pool_);
        const int channels = CountOf(day, DayInfoSection);
        for (int c = 1; c <= channels; ++c) {
            const auto code = day.Find(DayInfoSection, std::to_string(c));
            // A code listed twice counts at its first place only; otherwise its programmes would
            // enter the index twice.
            if (!code || code->empty() || !codesSeen.emplace(std::pmr::string(*code, &pool_), true).second)
                continue;
            const std::uint16_t channel = ChannelOf(std::string(*code));
            const int count = CountOf(day, *code);
            const std::size_t first = found.size();
            // k is kept in 16 bits as the programme's key, hence the upper bound.
            for (int k = 1; k <= count && k < 0xFFFF; ++k) {
                const std::string_view line = day.Find(*code, std::to_string(k)).value_or(std::string_view());
                // A line without a usable key is left out, yet its k is used up, so the keys kept
                // for a channel may have gaps.
                const std::optional<int> key = UsableEntryKey(line);
                if (!key)
                    continue;
                const ScheduleEntry entry = ParseScheduleEntry(line);
                Found programme{{TitleOf(entry.title), channel, static_cast<std::uint16_t>(KeyMinutes(*key)), NoEnd,
                                 static_cast<std::uint16_t>(k)},
                                c,
                                std::pmr::vector<std::uint32_t>(&pool_)};
                // One buffer serves all programmes in turn. Title and description go into it
                // together, so a query may take one word from each.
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
        // The ends had to be set before this, while each channel's programmes still stood side by
        // side. Equal starts go by the channel's place in the day file, and the stable sort keeps
        // file order within a channel.
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.programme.start != b.programme.start ? a.programme.start < b.programme.start : a.order < b.order;
        });
        // Numbers are given in sorted order, so each word's list only rises. That allows lists to
        // be stored as differences, and search results need no sorting of their own.
        for (Found& programme : found) {
            const auto id = static_cast<Id>(programmes_.size());
            programmes_.push_back(programme.programme);
            for (const std::uint32_t word : programme.words)
                lists_[word].push_back(id);
        }
    }

    // To be called once, after the last AddDay: it closes the title offsets and moves the index
    // out, which leaves the builder spent.
    ProgrammeIndex Finish()
    {
        index_.programmes_.assign(programmes_.begin(), programmes_.end());
        index_.titles_.assign(titles_.begin(), titles_.end());
        // A closing offset, so that Title can take the last title's length from the next offset as
        // for the others.
        titleStarts_.push_back(static_cast<std::uint32_t>(titles_.size()));
        index_.titleStarts_.assign(titleStarts_.begin(), titleStarts_.end());

        // Turns the table round, from id to word. The views point at the keys of wordIds_, which
        // must stay unchanged until the words are copied below.
        std::pmr::vector<std::string_view> words(wordIds_.size(), &pool_);
        for (const auto& [word, id] : wordIds_)
            words[id] = word;
        // One bit a programme, rounded up to whole 64-bit blocks as in Search's bit tables: 200
        // programmes take 4 blocks, 32 bytes.
        const std::size_t bitBytes = (programmes_.size() + 63) / 64 * 8;
        std::size_t total = 0;
        std::size_t wordBytes = 1;
        std::pmr::vector<std::size_t> sizes(words.size(), &pool_);
        for (std::size_t w = 0; w < words.size(); ++w) {
            // The shorter form wins. Among 200 programmes, a word used by 50 needs at least 50
            // bytes as a list, so its 32 bytes of bits are taken; a word used by 5 needs at most
            // 10 and stays a list.
            sizes[w] = std::min(CodedSize(lists_[w]), bitBytes);
            total += sizes[w];
            wordBytes += words[w].size() + 1;
        }
        index_.postings_.reserve(total);
        index_.bitLists_.assign(words.size(), false);
        index_.words_.reserve(wordBytes);
        index_.words_.assign(1, WordEnd);
        index_.wordStarts_.reserve(words.size());
        index_.postingStarts_.reserve(words.size() + 1);
        for (std::size_t w = 0; w < words.size(); ++w) {
            index_.wordStarts_.push_back(static_cast<std::uint32_t>(index_.words_.size()));
            index_.words_ += words[w];
            index_.words_ += WordEnd;
            index_.postingStarts_.push_back(static_cast<std::uint32_t>(index_.postings_.size()));
            // sizes holds the smaller of the two, so equality means that the list would be as long
            // as the bits or longer.
            if (sizes[w] == bitBytes) {
                // A bit a programme is less than the list.
                const std::size_t at = index_.postings_.size();
                index_.postings_.resize(at + bitBytes, 0);
                for (const Id id : lists_[w])
                    index_.postings_[at + id / 8] |= static_cast<std::uint8_t>(1u << (id % 8));
                index_.bitLists_[w] = true;
            } else {
                // The first number counts from 0 and so is stored as it is: 5, 9, 200 go in as 5,
                // 4, 191, the last taking two bytes.
                Id last = 0;
                for (const Id id : lists_[w]) {
                    PutNumber(id - last, index_.postings_);
                    last = id;
                }
            }
        }
        // A closing offset here too: MarkNextWord ends a word's bytes where the next word's begin.
        index_.postingStarts_.push_back(static_cast<std::uint32_t>(index_.postings_.size()));
        return std::move(index_);
    }

private:
    // The length of a list in PutNumber's form: a difference of 127 gives (7 + 6) / 7 = 1 byte,
    // 128 gives (8 + 6) / 7 = 2. Programme 0 at the head of a list gives a difference of 0, which
    // still takes a byte although its bit width is 0, hence the max with 1.
    static std::size_t CodedSize(const std::pmr::vector<Id>& ids)
    {
        std::size_t bytes = 0;
        Id last = 0;
        for (const Id id : ids) {
            bytes += static_cast<std::size_t>(std::bit_width(std::max<Id>(id - last, 1)) + 6) / 7;
            last = id;
        }
        return bytes;
    }

    // Gives a code its place in channels_, adding it when first met, so a channel's name is looked
    // up once for all days.
    std::uint16_t ChannelOf(const std::string& code)
    {
        if (const auto it = channelIds_.find(std::string_view(code)); it != channelIds_.end())
            return it->second;
        const auto id = static_cast<std::uint16_t>(index_.channels_.size());
        index_.channels_.push_back({code, DecodeText(ChannelNameBytes(settings_, sourceNames_, code))});
        channelIds_.emplace(std::pmr::string(code, &pool_), id);
        return id;
    }

    // Titles repeat day after day: each is kept once.
    std::uint32_t TitleOf(std::string_view title)
    {
        if (const auto it = titleIds_.find(title); it != titleIds_.end())
            return it->second;
        // Until Finish adds the closing offset there is one entry a title, so the size is the next
        // free number.
        const auto id = static_cast<std::uint32_t>(titleStarts_.size());
        titleStarts_.push_back(static_cast<std::uint32_t>(titles_.size()));
        titles_ += title;
        titleIds_.emplace(std::pmr::string(title, &pool_), id);
        return id;
    }

    // Collects the ids of the words between spaces, giving each new word the next id; a double
    // space yields no empty word.
    void WordsOf(std::string_view folded, std::pmr::vector<std::uint32_t>& ids)
    {
        std::size_t at = 0;
        while (at < folded.size()) {
            const std::size_t end = std::min(folded.find(' ', at), folded.size());
            if (end > at) {
                const std::string_view word = folded.substr(at, end - at);
                auto it = wordIds_.find(word);
                if (it == wordIds_.end()) {
                    // The size is read before the insertion, so the new id equals the index of the
                    // list added to lists_ next. The two must grow together.
                    it = wordIds_.emplace(std::pmr::string(word, &pool_), static_cast<std::uint32_t>(wordIds_.size()))
                             .first;
                    lists_.emplace_back();
                }
                ids.push_back(it->second);
            }
            at = end + 1;
        }
        // A word repeated within a programme must put its number in the word's list only once, or
        // the list would no longer rise strictly.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }

    // First, so that it outlives every table made of it.
    GatheringMemory pages_;
    // Not synchronized, so a builder must stay on one thread.
    std::pmr::unsynchronized_pool_resource pool_{&pages_};

    IniFile settings_;
    IniFile sourceNames_{XmltvFile()};
    // Its days and channels are filled while days are added, the rest in Finish.
    ProgrammeIndex index_;
    std::pmr::vector<Programme> programmes_{&pool_};
    std::pmr::string titles_{&pool_};
    std::pmr::vector<std::uint32_t> titleStarts_{&pool_};
    TextMap<std::uint16_t> channelIds_{&pool_};
    TextMap<std::uint32_t> titleIds_{&pool_};
    TextMap<std::uint32_t> wordIds_{&pool_};
    std::pmr::vector<std::pmr::vector<Id>> lists_{&pool_};
    std::string folded_;   // one programme at a time
};

// Cuts the query at the character limit, then before the first word beyond the word limit. Where
// both apply, Cut::Words is reported. A word here is a run of letters and digits.
BoundedQuery WithinQueryLimits(const QString& query)
{
    // The limit counts UTF-16 units, so it may fall between the halves of a surrogate pair; the
    // first half is then dropped as well.
    qsizetype end = std::min(query.size(), QueryCharacterLimit);
    if (end > 0 && end < query.size() && query.at(end - 1).isHighSurrogate())
        --end;
    BoundedQuery::Cut cut = end < query.size() ? BoundedQuery::Cut::Characters : BoundedQuery::Cut::None;
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < end; ++i) {
        char32_t c = query.at(i).unicode();
        const bool pair = query.at(i).isHighSurrogate() && i + 1 < end && query.at(i + 1).isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(query.at(i), query.at(i + 1));
        const bool letter = QChar::isLetterOrNumber(c);
        // Counts only where a word begins. The cut at i drops the whole word too many and keeps
        // what stands before it, separators included.
        if (letter && !inWord && ++words > QueryWordLimit) {
            end = i;
            cut = BoundedQuery::Cut::Words;
            break;
        }
        inWord = letter;
        if (pair)
            ++i;
    }
    return {query.left(end), cut};
}

// Leaves out the days before the present broadcast day. An index kept past that day still works,
// as each search leaves out past days by its own time.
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
    ProgrammeIndex index;
    {
        // The inner block ends the builder before malloc_trim runs, so that what it held is
        // already freed by then.
        Builder builder;
        for (const auto& [date, file] : days)
            builder.AddDay(date, file);
        index = builder.Finish();
    }
#ifdef __GLIBC__
    // What the day files' reading freed goes back to the system too.
    malloc_trim(0);
#endif
    return index;
}

// Adds to bits the programmes of the next word, from position at on, that has token anywhere in
// it, then moves at to the word after. With the words "ab" and "cab" starting at 1 and 4, token
// "ab" matches at 1, then at 5 inside the second word; at then becomes 8, the end of the text, and
// the next call returns false.
bool ProgrammeIndex::MarkNextWord(std::string_view token, std::size_t& at, std::vector<std::uint64_t>& bits) const
{
    at = words_.find(token, at);
    if (at == std::string::npos)
        return false;
    // The word the match lies in; one match a word is enough.
    const auto word = static_cast<std::size_t>(
        std::upper_bound(wordStarts_.begin(), wordStarts_.end(), static_cast<std::uint32_t>(at)) -
        wordStarts_.begin() - 1);
    const std::uint8_t* p = postings_.data() + postingStarts_[word];
    const std::uint8_t* end = postings_.data() + postingStarts_[word + 1];
    if (bitLists_[word]) {
        // Both sides round up to whole blocks, so bits.size() blocks are exactly this list's
        // bytes. Joining the bytes lowest first puts bit id % 8 of byte id / 8 at bit id % 64 on a
        // machine of either byte order.
        for (std::size_t b = 0; b < bits.size(); ++b) {
            std::uint64_t block = 0;
            for (std::size_t k = 0; k < 8; ++k)
                block |= static_cast<std::uint64_t>(p[b * 8 + k]) << (8 * k);
            bits[b] |= block;
        }
    } else {
        // Undoes PutNumber and sums the differences back into programme numbers.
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
    }
    at = word + 1 < wordStarts_.size() ? wordStarts_[word + 1] : words_.size();
    return true;
}

// Splits the query at spaces and drops tokens beyond QueryWordLimit. The query must be folded as
// the index's text was. One without words ends the search at once, with nothing found.
ProgrammeIndex::Search::Search(const ProgrammeIndex& index, std::string_view foldedQuery, const QDateTime& now)
    : index_(index), now_(now)
{
    std::size_t at = 0;
    while (at < foldedQuery.size() && tokens_.size() < static_cast<std::size_t>(QueryWordLimit)) {
        const std::size_t end = std::min(foldedQuery.find(' ', at), foldedQuery.size());
        if (end > at)
            tokens_.emplace_back(foldedQuery.substr(at, end - at));
        at = end + 1;
    }
    if (tokens_.empty()) {
        phase_ = Phase::Ended;
        return;
    }
    one_.assign((index_.programmes_.size() + 63) / 64, 0);
}

// Carries the search on until the given time. False means the time ran out and the same search
// should be continued with another call; true means it is done. Hits are appended to found, which
// is not cleared, so the caller may show them as they come.
bool ProgrammeIndex::Search::Continue(std::chrono::steady_clock::time_point until, std::vector<Id>& found)
{
    // The clock is read between pieces of work well under a millisecond each.
    constexpr std::size_t BlocksBetweenLooks = 16;
    // Each call does a piece at least, so a search always comes to its end.
    bool first = true;
    const auto late = [&] { return !std::exchange(first, false) && std::chrono::steady_clock::now() >= until; };
    while (phase_ == Phase::Marking) {
        if (late())
            return false;
        // One word of the index a turn; false means that no further word contains this token.
        if (index_.MarkNextWord(tokens_[token_], at_, one_))
            continue;
        // The first token's programmes become the running result, and each later token keeps only
        // those it shares. The swap leaves one_ empty, so it needs its size again for the next
        // token.
        if (token_ == 0) {
            all_.swap(one_);
            one_.assign(all_.size(), 0);
        } else {
            for (std::size_t b = 0; b < all_.size(); ++b)
                all_[b] &= one_[b];
            std::fill(one_.begin(), one_.end(), 0);
        }
        at_ = 0;
        if (++token_ == tokens_.size())
            StartListing();
    }
    const std::vector<Programme>& programmes = index_.programmes_;
    // Brought through the same key as the programmes' starts and ends, so that the minutes can be
    // compared.
    const int nowMinutes = KeyMinutes(BroadcastTimeKey(now_.time()));
    while (phase_ == Phase::Listing) {
        if (late())
            return false;
        const std::size_t stop = std::min(all_.size(), block_ + BlocksBetweenLooks);
        for (; block_ < stop; ++block_) {
            // Takes the lowest set bit and then clears it, so the numbers come out rising.
            for (std::uint64_t bits = all_[block_]; bits; bits &= bits - 1) {
                const auto id = static_cast<Id>(block_ * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
                // Listing begins at a whole block, which may hold programmes of earlier days: with
                // from_ at 70 it begins at block 1, and 64 to 69 are passed over here.
                if (id < from_)
                    continue;
                const Programme& programme = programmes[id];
                // A channel's last programme of a day has NoEnd, nothing to compare with the
                // clock, and so stays in the results.
                if (id < todayEnd_ && programme.end != NoEnd && programme.end <= nowMinutes)
                    continue;
                found.push_back(id);
            }
        }
        if (block_ == all_.size())
            phase_ = Phase::Ended;
    }
    return true;
}

// Runs once, when the last token is done. from_ becomes the first programme of the earliest day
// not before today, or the number of programmes where there is no such day, and then nothing is
// listed.
void ProgrammeIndex::Search::StartListing()
{
    phase_ = Phase::Listing;
    one_ = {};
    // From the programme on air on: of the day on air, a programme that has
    // ended is passed over.
    const QDate today = BroadcastDate(now_, OnAirCutoffHour);
    const std::vector<Day>& days = index_.days_;
    from_ = static_cast<Id>(index_.programmes_.size());
    todayEnd_ = from_;
    for (std::size_t d = days.size(); d-- > 0;) {
        if (days[d].date < today)
            break;
        if (days[d].date == today)
            todayEnd_ = d + 1 < days.size() ? days[d + 1].first : static_cast<Id>(index_.programmes_.size());
        from_ = days[d].first;
    }
    block_ = from_ / 64;
}

// Runs the whole search in one call, as the latest possible time never comes. The other Find folds
// the query first.
std::vector<ProgrammeIndex::Id> ProgrammeIndex::Find(std::string_view foldedQuery, const QDateTime& now) const
{
    std::vector<Id> found;
    Search search(*this, foldedQuery, now);
    search.Continue(std::chrono::steady_clock::time_point::max(), found);
    return found;
}

std::vector<ProgrammeIndex::Id> ProgrammeIndex::Find(const QString& query, const QDateTime& now) const
{
    return Find(FoldText(query), now);
}

// Counts the tables at their capacity; what the paths of days_ and the strings of channels_ hold
// outside their own objects is not included.
std::size_t ProgrammeIndex::MemoryBytes() const
{
    return days_.capacity() * sizeof(Day) + bitLists_.capacity() / 8 + channels_.capacity() * sizeof(Channel) +
           programmes_.capacity() * sizeof(Programme) + titles_.capacity() +
           titleStarts_.capacity() * sizeof(std::uint32_t) + words_.capacity() +
           wordStarts_.capacity() * sizeof(std::uint32_t) + postings_.capacity() +
           postingStarts_.capacity() * sizeof(std::uint32_t);
}

// The last day whose first number is not above id. With first numbers 0, 120, 120, programme 130
// belongs to the third day, since the second is empty. An id outside the index throws.
const ProgrammeIndex::Day& ProgrammeIndex::DayOf(Id id) const
{
    const auto after = std::upper_bound(days_.begin(), days_.end(), id,
                                        [](Id wanted, const Day& day) { return wanted < day.first; });
    if (id >= programmes_.size() || after == days_.begin())
        throw std::out_of_range("no such programme");
    return *std::prev(after);
}

QDate ProgrammeIndex::BroadcastDay(Id id) const { return DayOf(id).date; }

// Starts are minutes of the broadcast day and run past 1440 after midnight: a start of 1530 lies
// on the next calendar date.
QDate ProgrammeIndex::CalendarDate(Id id) const
{
    return BroadcastDay(id).addDays(programmes_.at(id).start >= 24 * 60 ? 1 : 0);
}

QString ProgrammeIndex::StartText(Id id) const
{
    // The hour wraps at 24: 1530 minutes are 25 hours and 30 minutes, shown as 01:30.
    const int start = programmes_.at(id).start;
    return TwoDigits(start / 60 % 24) + u':' + TwoDigits(start % 60);
}

QString ProgrammeIndex::ChannelName(Id id) const { return channels_.at(programmes_.at(id).channel).name; }

const std::string& ProgrammeIndex::ChannelCode(Id id) const { return channels_.at(programmes_.at(id).channel).code; }

// The view points into the index's own text, so it must not outlive the index. The bytes are as in
// the day file and need DecodeText before they are shown.
std::string_view ProgrammeIndex::Title(Id id) const
{
    const std::uint32_t title = programmes_.at(id).title;
    return std::string_view(titles_).substr(titleStarts_[title], titleStarts_[title + 1] - titleStarts_[title]);
}

// Goes through the channel's lines in the day file on each call; Row and Description both rest on
// it, so asking for both does the work twice.
ProgrammeIndex::Located ProgrammeIndex::Locate(Id id) const
{
    // The file may have been fetched again since: the programme is the entry
    // of its start and title, else the one under its key.
    const Programme& programme = programmes_.at(id);
    const ChannelSection channel(IniFile(DayFilePath(id)), ChannelCode(id));
    const std::string_view title = Title(id);
    Located byKey;
    int row = 0;
    for (int k = 1; k <= channel.Count(); ++k) {
        const std::string line = channel.Line(k);
        const std::optional<int> key = UsableEntryKey(line);
        if (!key)
            continue;
        ++row;
        ScheduleEntry entry = ParseScheduleEntry(line);
        if (KeyMinutes(*key) == programme.start && entry.title == title)
            return {row, std::move(entry)};
        // Only remembered, not returned, because a later line may still match both start and
        // title.
        if (k == programme.key)
            byKey = {row, std::move(entry)};
    }
    return byKey;
}

int ProgrammeIndex::Row(Id id) const { return Locate(id).row; }

// Asks anew where the day is stored, and falls back on the path known when the index was built if
// there is no stored file now.
std::filesystem::path ProgrammeIndex::DayFilePath(Id id) const
{
    // A copy fetched ahead goes when its day comes and is fetched again.
    const Day& day = DayOf(id);
    const std::filesystem::path now = StoredDayFile(day.date);
    return now.empty() ? day.file : now;
}

std::string ProgrammeIndex::Description(Id id) const { return Locate(id).entry.description; }

QString ProgrammeIndex::ResultLine(Id id) const
{
    // One letter a weekday from Monday on, as dayOfWeek gives 1 for Monday. A programme starting
    // at 1530 in the broadcast day of Tuesday 22.12 begins with "K 23.12 01:30".
    static constexpr char16_t Weekdays[] = u"ETKNRLP";
    const QDate date = CalendarDate(id);
    return QChar(Weekdays[date.dayOfWeek() - 1]) + u' ' + date.toString(u"dd.MM"_s) + u' ' + StartText(id) + u' ' +
           ChannelName(id) + u' ' + DecodeText(Title(id));
}

// Uses the calendar date, not the broadcast day, so a programme after midnight gets the date on
// which it really starts. FitDescription comes last because it works on the filled form.
ReminderForm ProgrammeIndex::ReminderFormOf(Id id) const
{
    const QDate date = CalendarDate(id);
    const int start = programmes_.at(id).start;
    ReminderForm form{ChannelName(id),
                      TwoDigits(start / 60 % 24),
                      TwoDigits(start % 60),
                      TwoDigits(date.day()),
                      TwoDigits(date.month()),
                      QString::number(date.year()),
                      DecodeText(Title(id)),
                      DecodeText(Description(id)),
                      DecodeText(Title(id))};
    FitDescription(form);
    return form;
}

} // namespace kavalo
