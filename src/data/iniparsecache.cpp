#include "data/iniparsecache.h"

#include "data/atomicfile.h"
#include "data/inilines.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavalo {
namespace {

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

#if defined(__APPLE__)
long long ModifiedNs(const struct stat& info) { return Nanoseconds(info.st_mtimespec); }
long long ChangedNs(const struct stat& info) { return Nanoseconds(info.st_ctimespec); }
#else
long long ModifiedNs(const struct stat& info) { return Nanoseconds(info.st_mtim); }
long long ChangedNs(const struct stat& info) { return Nanoseconds(info.st_ctim); }
#endif

// Times with a fraction of a second come from a file system that keeps them
// to the clock tick (a few milliseconds on Linux and Windows); whole seconds
// mean one that keeps seconds (two on FAT), or times set by a tool.
constexpr long long FineRacyWindowNs = 50'000'000LL;
constexpr long long CoarseRacyWindowNs = 2'000'000'000LL;

std::shared_ptr<const ParsedIni> EmptyFile()
{
    static const std::shared_ptr<const ParsedIni> empty = std::make_shared<ParsedIni>();
    return empty;
}

using Offset = std::uint32_t;

// Sections that a section of the same name before them hides are marked in
// the top bit while the sections are sorted, so offsets have one bit less.
constexpr Offset Hidden = Offset(1) << 31;

Offset OffsetOf(std::string_view content, std::string_view part)
{
    return static_cast<Offset>(part.data() - content.data());
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t CountByte(std::string_view text, char c)
{
    std::size_t count = 0;
    for (std::size_t at = FindByte(text, c, 0); at < text.size(); at = FindByte(text, c, at + 1))
        ++count;
    return count;
}

// The CRs not followed by an LF.
std::size_t CountLoneCarriageReturns(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = FindByte(text, '\r', 0); at < text.size(); at = FindByte(text, '\r', at + 1))
        count += at + 1 == text.size() || text[at + 1] != '\n';
    return count;
}

// Where the line that goes on at `from` ends: its CR or LF, or the end of the
// file. Searched in pieces, so a long file of one kind of line end is not
// searched to its end for the other. Where every CR is followed by an LF,
// the LF alone is looked for.
std::size_t LineEndFrom(std::string_view content, std::size_t from, bool loneCarriageReturns)
{
    if (!loneCarriageReturns) {
        const std::size_t lf = FindByte(content, '\n', from);
        return lf > from && content[lf - 1] == '\r' ? lf - 1 : lf;
    }
    constexpr std::size_t Piece = 1024;
    for (std::size_t at = from; at < content.size(); at += Piece) {
        const std::size_t length = std::min(Piece, content.size() - at);
        const char* piece = content.data() + at;
        const char* lf = static_cast<const char*>(std::memchr(piece, '\n', length));
        const std::size_t beforeLf = lf ? static_cast<std::size_t>(lf - piece) : length;
        const char* cr = static_cast<const char*>(std::memchr(piece, '\r', beforeLf));
        if (lf || cr)
            return static_cast<std::size_t>((cr ? cr : lf) - content.data());
    }
    return content.size();
}

// A section's name, from where its trimmed name starts: up to the first ']'
// or the line's end, trimmed.
std::string_view SectionNameAt(std::string_view content, std::size_t at)
{
    std::size_t end = at;
    while (end < content.size() && content[end] != ']' && content[end] != '\r' && content[end] != '\n')
        ++end;
    while (end > at && IsBlank(content[end - 1]))
        --end;
    return content.substr(at, end - at);
}

struct KeyAt {
    std::string_view name;
    std::size_t equals;
};

// A key's name, from where its trimmed name starts: up to the line's first
// '=', which is the first after the start.
KeyAt KeyNameAt(std::string_view content, std::size_t at)
{
    std::size_t equals = at;
    while (content[equals] != '=')
        ++equals;
    std::size_t end = equals;
    while (end > at && IsBlank(content[end - 1]))
        --end;
    return {content.substr(at, end - at), equals};
}

struct EndsSection {
    bool operator()(char c) const { return c == ']' || c == '\r' || c == '\n'; }
};
struct EndsKey {
    bool operator()(char c) const { return c == '='; }
};

// Orders the name that starts at `at` in the content against `name` without
// regard to case, as CompareNoCase orders SectionNameAt or KeyNameAt, but
// walking both only as far as they agree: the searches of a read compare
// with many names that differ early. `name` is trimmed.
template <typename Ends>
int CompareNameAt(std::string_view content, std::size_t at, std::string_view name)
{
    const Ends ends;
    const char* p = content.data() + at;
    const char* const end = content.data() + content.size();
    const char* blanksInside = p;   // blanks before this are known to be part of the name
    for (std::size_t i = 0;; ++p, ++i) {
        // Most bytes are alike in both and neither blank nor an end.
        while (i < name.size() && p != end && *p == name[i] && !IsBlank(*p) && !ends(*p)) {
            ++p;
            ++i;
        }
        if (p == end || ends(*p) || (IsBlank(*p) && p >= blanksInside)) {
            // Blanks end the name when only blanks follow them.
            const char* after = p;
            while (after != end && IsBlank(*after))
                ++after;
            if (after == end || ends(*after))
                return i == name.size() ? 0 : -1;
            blanksInside = after;
        }
        if (i == name.size())
            return 1;
        if (*p != name[i]) {
            const auto x = static_cast<unsigned char>(LowerAscii(*p));
            const auto y = static_cast<unsigned char>(LowerAscii(name[i]));
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
}

// The hash of a name without regard to case, as EqualNoCase compares.
std::uint32_t HashNoCase(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 16777619u;
    return hash;
}

} // namespace

// ---- ParsedIni ---------------------------------------------------------------

ParsedIni::ParsedIni(std::string content) : ParsedIni(std::move(content), LargestIndexed) {}

ParsedIni::ParsedIni(std::string content, std::size_t largestIndexed)
    : content_(std::move(content)), indexed_(content_.size() <= largestIndexed)
{
    if (indexed_)
        Index();
}

ParsedIni ParsedIni::WithLargestIndexedForTests(std::string content, std::size_t largestIndexed)
{
    return ParsedIni(std::move(content), std::min(largestIndexed, LargestIndexed));
}

// One pass over the lines notes where each section and key name starts;
// then only the first section of each name keeps its keys, and in each, only
// the first key of each name. Each vector is allocated once, at a bound
// counted beforehand: growing one by doubling would hold three times its
// size for a moment.
void ParsedIni::Index()
{
    const std::string_view content(content_);
    const std::size_t lines = CountByte(content, '\n') + CountByte(content, '\r') + 1;
    loneCarriageReturns_ = CountLoneCarriageReturns(content) > 0;
    std::vector<Offset> headers;
    headers.reserve(std::min(CountByte(content, '['), lines));
    keys_.reserve(std::min(CountByte(content, '='), lines));
    // A key of the same name as the one before it in its section is never
    // the first of its name, so a file of one key again and again keeps one.
    std::optional<std::string_view> keyBefore;
    ForEachIniLine(content, [&](const IniLine& line) {
        const ParsedIniLine p = ParseIniLine(line.text);
        if (p.kind == IniLineKind::Section) {
            headers.push_back(OffsetOf(content, p.name));
            keyBefore.reset();
        } else if (p.kind == IniLineKind::Key && !headers.empty()) {   // keys before the first section are unreadable
            if (keyBefore && EqualNoCase(*keyBefore, p.name))
                return true;
            keys_.push_back(OffsetOf(content, p.name));
            keyBefore = p.name;
        }
        return true;
    });

    std::sort(headers.begin(), headers.end(), [&](Offset a, Offset b) {
        const int order = CompareNameAt<EndsSection>(content, a, SectionNameAt(content, b));
        return order != 0 ? order < 0 : a < b;
    });
    std::size_t shown = headers.empty() ? 0 : 1;
    for (std::size_t i = 1; i < headers.size(); ++i) {
        if (EqualNoCase(SectionNameAt(content, headers[i - 1] & ~Hidden), SectionNameAt(content, headers[i])))
            headers[i] |= Hidden;
        else
            ++shown;
    }
    std::sort(headers.begin(), headers.end(), [](Offset a, Offset b) { return (a & ~Hidden) < (b & ~Hidden); });

    // The keys of each section follow its header in the file, as the
    // headers do; those of hidden sections are dropped.
    sections_.reserve(std::min(shown, keys_.size()));
    const auto keyOrder = [&](Offset a, Offset b) {
        const int order = CompareNameAt<EndsKey>(content, a, KeyNameAt(content, b).name);
        return order != 0 ? order < 0 : a < b;
    };
    const auto sameKey = [&](Offset a, Offset b) {
        return EqualNoCase(KeyNameAt(content, a).name, KeyNameAt(content, b).name);
    };
    auto key = keys_.begin();
    auto kept = keys_.begin();
    for (std::size_t h = 0; h < headers.size(); ++h) {
        const Offset header = headers[h] & ~Hidden;
        const Offset next = h + 1 < headers.size() ? headers[h + 1] & ~Hidden : Offset(content.size());
        const auto first = key;
        while (key != keys_.end() && *key < next)
            ++key;
        if (headers[h] & Hidden)
            continue;
        std::sort(first, key, keyOrder);
        const auto last = std::unique(first, key, sameKey);
        const auto begin = static_cast<Offset>(kept - keys_.begin());
        kept = kept == first ? last : std::move(first, last, kept);
        if (kept - keys_.begin() > begin)
            sections_.push_back({header, begin, static_cast<Offset>(kept - keys_.begin())});
    }
    keys_.erase(kept, keys_.end());
    headers = {};
    keys_.shrink_to_fit();
    sections_.shrink_to_fit();
    std::sort(sections_.begin(), sections_.end(), [&](const Section& a, const Section& b) {
        return CompareNoCase(SectionNameAt(content, a.name), SectionNameAt(content, b.name)) < 0;
    });

    // Tables to find sections and keys by their names' hashes, where they
    // cost little beside the file; otherwise the sorted vectors are searched.
    const auto tableSize = [&](std::size_t entries) -> std::size_t {
        std::size_t slots = 2;
        while (slots < 2 * entries)
            slots *= 2;
        return slots * sizeof(std::uint32_t) <= content.size() / 8 ? slots : 0;
    };
    const std::size_t sectionSlots = sections_.empty() ? 0 : tableSize(sections_.size());
    sectionTable_.assign(sectionSlots, 0);
    for (std::size_t i = 0; i < sections_.size() && sectionSlots > 0; ++i) {
        std::size_t slot = HashNoCase(SectionNameAt(content, sections_[i].name)) & (sectionSlots - 1);
        while (sectionTable_[slot] != 0)
            slot = (slot + 1) & (sectionSlots - 1);
        sectionTable_[slot] = static_cast<std::uint32_t>(i + 1);
    }
    const std::size_t keySlots = sectionSlots > 0 ? tableSize(keys_.size()) : 0;
    keyTable_.assign(keySlots, 0);
    for (std::size_t s = 0; s < sections_.size() && keySlots > 0; ++s)
        for (std::size_t i = sections_[s].keysBegin; i < sections_[s].keysEnd; ++i) {
            std::size_t slot = KeySlot(sections_[s], KeyNameAt(content, keys_[i]).name) & (keySlots - 1);
            while (keyTable_[slot] != 0)
                slot = (slot + 1) & (keySlots - 1);
            keyTable_[slot] = static_cast<std::uint32_t>(i + 1);
        }
}

std::optional<std::string_view> ParsedIni::Find(std::string_view section, std::string_view key) const
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    return indexed_ ? FindByIndex(section, key) : FindByReading(section, key);
}

const ParsedIni::Section* ParsedIni::FindSection(std::string_view name) const
{
    const std::string_view content(content_);
    if (!sectionTable_.empty()) {
        const std::size_t mask = sectionTable_.size() - 1;
        for (std::size_t slot = HashNoCase(name) & mask; sectionTable_[slot] != 0; slot = (slot + 1) & mask) {
            const Section& candidate = sections_[sectionTable_[slot] - 1];
            if (CompareNameAt<EndsSection>(content, candidate.name, name) == 0)
                return &candidate;
        }
        return nullptr;
    }
    const auto found = std::lower_bound(sections_.begin(), sections_.end(), name,
                                        [&](const Section& a, std::string_view n) {
                                            return CompareNameAt<EndsSection>(content, a.name, n) < 0;
                                        });
    return found != sections_.end() && CompareNameAt<EndsSection>(content, found->name, name) == 0 ? &*found : nullptr;
}

std::optional<std::size_t> ParsedIni::FindKey(const Section& section, std::string_view name) const
{
    const std::string_view content(content_);
    if (!keyTable_.empty()) {
        const std::size_t mask = keyTable_.size() - 1;
        for (std::size_t slot = KeySlot(section, name) & mask; keyTable_[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t key = keyTable_[slot] - 1;
            if (key >= section.keysBegin && key < section.keysEnd &&
                CompareNameAt<EndsKey>(content, keys_[key], name) == 0)
                return key;
        }
        return std::nullopt;
    }
    const auto first = keys_.begin() + section.keysBegin, last = keys_.begin() + section.keysEnd;
    const auto found = std::lower_bound(first, last, name, [&](Offset a, std::string_view n) {
        return CompareNameAt<EndsKey>(content, a, n) < 0;
    });
    if (found == last || CompareNameAt<EndsKey>(content, *found, name) != 0)
        return std::nullopt;
    return static_cast<std::size_t>(found - keys_.begin());
}

std::size_t ParsedIni::KeySlot(const Section& section, std::string_view name) const
{
    const auto sectionAt = static_cast<std::uint32_t>(&section - sections_.data());
    return HashNoCase(name) ^ (sectionAt * 0x9E3779B9u);
}

ParsedIni::SectionRef ParsedIni::SectionOf(std::string_view section) const
{
    section = TrimBlanks(section);
    SectionRef ref;
    if (indexed_)
        ref.indexed = FindSection(section);
    else
        ref.name = section;
    return ref;
}

std::optional<std::string_view> ParsedIni::Find(const SectionRef& section, std::string_view key) const
{
    key = TrimBlanks(key);
    if (!indexed_)
        return FindByReading(section.name, key);
    return section.indexed ? ValueOfKey(*section.indexed, key) : std::nullopt;
}

std::optional<std::string_view> ParsedIni::FindByIndex(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    return s ? ValueOfKey(*s, key) : std::nullopt;
}

std::optional<std::string_view> ParsedIni::ValueOfKey(const Section& section, std::string_view key) const
{
    const std::optional<std::size_t> k = FindKey(section, key);
    if (!k)
        return std::nullopt;
    const std::string_view content(content_);
    const std::size_t valueBegin = KeyNameAt(content, keys_[*k]).equals + 1;
    const std::size_t valueEnd = LineEndFrom(content, valueBegin, loneCarriageReturns_);
    return ReadableIniValue(content.substr(valueBegin, valueEnd - valueBegin));
}

namespace {

// As Windows reads a file: the first section of the name, up to the next
// section line. Visits its key lines, name and raw value, while the visit
// says to go on.
template <typename Visit>
void ForEachKeyLineOf(std::string_view content, std::string_view section, Visit&& visit)
{
    bool inSection = false;
    ForEachIniLine(content, [&](const IniLine& line) {
        const ParsedIniLine p = ParseIniLine(line.text);
        if (p.kind == IniLineKind::Section) {
            if (inSection)
                return false;
            inSection = EqualNoCase(p.name, section);
            return true;
        }
        return p.kind != IniLineKind::Key || !inSection || visit(p.name, line.text.substr(p.valueBegin));
    });
}

} // namespace

// The first key of the name in that section.
std::optional<std::string_view> ParsedIni::FindByReading(std::string_view section, std::string_view key) const
{
    std::optional<std::string_view> value;
    ForEachKeyLineOf(content_, section, [&](std::string_view name, std::string_view raw) {
        if (!EqualNoCase(name, key))
            return true;
        value = ReadableIniValue(raw);
        return false;
    });
    return value;
}

std::vector<std::pair<std::string_view, std::string_view>> ParsedIni::SectionValues(std::string_view section) const
{
    std::set<std::string_view, NoCaseLess> seen;
    std::vector<std::pair<std::string_view, std::string_view>> values;
    ForEachKeyLineOf(content_, TrimBlanks(section), [&](std::string_view name, std::string_view raw) {
        if (seen.insert(name).second)
            values.emplace_back(name, ReadableIniValue(raw));
        return true;
    });
    return values;
}

std::vector<std::string_view> ParsedIni::SectionNames() const
{
    std::set<std::string_view, NoCaseLess> seen;
    std::vector<std::string_view> names;
    ForEachIniLine(content_, [&](const IniLine& line) {
        const ParsedIniLine p = ParseIniLine(line.text);
        if (p.kind == IniLineKind::Section && seen.insert(p.name).second)
            names.push_back(p.name);
        return true;
    });
    return names;
}

std::shared_ptr<const ParsedIni> ParseIni(std::string content)
{
    return std::make_shared<const ParsedIni>(std::move(content));
}

// ---- file stamps and clocks --------------------------------------------------

FileStamp StampOf(const std::filesystem::path& file)
{
    FileStamp stamp;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = ModifiedNs(info);
    stamp.changedNs = ChangedNs(info);
    return stamp;
}

bool IsRacy(const FileStamp& stamp, long long nowNs, long long uncertaintyNs)
{
    const bool fineTimes = stamp.modifiedNs % 1'000'000'000LL != 0 && stamp.changedNs % 1'000'000'000LL != 0;
    // The last change to the file. The status change time counts too: a
    // program that sets the modification time back (as copying and syncing
    // tools do) still moves it. A modification time ahead of the file
    // system's clock was set by such a tool too (a copy from a machine whose
    // clock runs ahead): the file system dates a change by its own clock, so
    // only the status change time tells then.
    long long lastChange = stamp.changedNs;
    if (stamp.modifiedNs <= nowNs + uncertaintyNs)
        lastChange = std::max(lastChange, stamp.modifiedNs);
    return nowNs - lastChange < (fineTimes ? FineRacyWindowNs : CoarseRacyWindowNs) + uncertaintyNs;
}

long long WallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

long long SteadyClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// The time the file system gives a file made in the folder now. A file left
// by a run that was cut short is removed first, so the one dated is new.
std::optional<long long> DateANewFileIn(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / FileSystemClockProbe::ProbeName;
    ::unlink(probe.c_str());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    const bool dated = ::fstat(fd, &info) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!dated)
        return std::nullopt;
    return std::max(ModifiedNs(info), ChangedNs(info));
}

} // namespace

FileSystemClockProbe::FileSystemClockProbe(std::function<long long()> steadyClockNs)
    : steady_(std::move(steadyClockNs))
{
}

std::optional<long long> FileSystemClockProbe::operator()(const std::filesystem::path& folder)
{
    const long long now = steady_();
    const auto it = readings_.find(folder.native());
    if (it != readings_.end() && now - it->second.takenAt >= 0 && now - it->second.takenAt < ReuseNs) {
        if (!it->second.ns)
            return std::nullopt;
        return *it->second.ns + (now - it->second.takenAt);
    }
    if (readings_.size() >= 16)   // a few folders are in use at a time
        readings_.clear();
    Reading& reading = readings_[folder.native()];
    reading.ns = DateANewFileIn(folder);
    // Taken after the file was dated, so the time carried on from the
    // reading stays at or behind the file system's.
    reading.takenAt = steady_();
    return reading.ns;
}

// ---- ParseCache ----------------------------------------------------------------

ParseCache::ParseCache(FileSystemClock fileSystemClock, std::function<long long()> processClockNs)
    : fileSystemClock_(std::move(fileSystemClock)), processClock_(std::move(processClockNs))
{
}

ParseCache::Now ParseCache::NowAt(const std::filesystem::path& file)
{
    // A file that is a link may be kept on another file system, with another
    // clock: the clock read is that of the folder the file is really in.
    std::filesystem::path real = file;
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::error_code error;
        std::filesystem::path target = std::filesystem::canonical(file, error);
        if (!error)
            real = std::move(target);
    }
    const std::filesystem::path folder = real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
    if (const std::optional<long long> ns = fileSystemClock_(folder))
        return {*ns, 0};
    return {processClock_(), ProcessClockMarginNs};
}

std::shared_ptr<const ParsedIni> ParseCache::Get(const std::filesystem::path& file)
{
    const FileStamp stamp = StampOf(file);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(file.native());
    if (!stamp.exists) {
        if (it != entries_.end())
            entries_.erase(it);
        return EmptyFile();
    }
    if (it != entries_.end() && it->second.stamp == stamp) {
        Entry& entry = it->second;
        entry.lastUse = ++uses_;
        if (!entry.racy)
            return entry.parsed;
        // The clock is read before the bytes, so any change after the read
        // is dated later.
        const Now now = NowAt(file);
        if (FileHolds(file, entry.parsed->Content())) {
            entry.racy = IsRacy(stamp, now.ns, now.uncertaintyNs);
            return entry.parsed;
        }
        std::optional<std::string> content = ReadWholeFile(file);
        if (!content)
            return EmptyFile();
        return Store(file, stamp, std::move(*content), now);
    }
    const Now now = NowAt(file);
    std::optional<std::string> content = ReadWholeFile(file);
    if (!content)
        return EmptyFile();
    // The file may have changed between the stat and the read; taking the
    // stamp again keeps the entry from pairing old bytes with a new stamp.
    if (!(StampOf(file) == stamp)) {
        entries_.erase(file.native());
        return ParseIni(std::move(*content));
    }
    return Store(file, stamp, std::move(*content), now);
}

void ParseCache::Remember(const std::filesystem::path& file, std::string content)
{
    const FileStamp stamp = StampOf(file);
    std::lock_guard lock(mutex_);
    if (!stamp.exists) {
        entries_.erase(file.native());
        writes_.fetch_add(1, std::memory_order_release);
        return;
    }
    Store(file, stamp, std::move(content), NowAt(file));
    writes_.fetch_add(1, std::memory_order_release);
}

void ParseCache::Remember(const std::filesystem::path& file, std::shared_ptr<const ParsedIni> parsed)
{
    const FileStamp stamp = StampOf(file);
    std::lock_guard lock(mutex_);
    if (!stamp.exists)
        entries_.erase(file.native());
    else
        Store(file, stamp, {}, NowAt(file), std::move(parsed));
    writes_.fetch_add(1, std::memory_order_release);
}

void ParseCache::Clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::size_t ParseCache::Count()
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::shared_ptr<const ParsedIni> ParseCache::Store(const std::filesystem::path& file, const FileStamp& stamp,
                                                   std::string content, const Now& now,
                                                   std::shared_ptr<const ParsedIni> parsed)
{
    const bool large = (parsed ? parsed->Content().size() : content.size()) >= LargeFileBytes;
    if (large)
        std::erase_if(entries_, [&](const auto& e) {
            return e.first != file.native() && e.second.parsed->Content().size() >= LargeFileBytes;
        });
    Entry& entry = entries_[file.native()];
    // The old version goes before the new one is parsed, so the two are not
    // held at once (unless an operation still reads the old one).
    entry.parsed.reset();
    entry.stamp = stamp;
    entry.parsed = parsed ? std::move(parsed) : ParseIni(std::move(content));
    entry.racy = IsRacy(stamp, now.ns, now.uncertaintyNs);
    entry.lastUse = ++uses_;
    parsed = entry.parsed;
    if (entries_.size() > MaxFiles) {
        auto oldest = entries_.begin();
        for (auto e = entries_.begin(); e != entries_.end(); ++e)
            if (e->second.lastUse < oldest->second.lastUse)
                oldest = e;
        entries_.erase(oldest);
    }
    return parsed;
}

ParseCache& SharedParseCache()
{
    static ParseCache cache;
    return cache;
}

} // namespace kavalo
