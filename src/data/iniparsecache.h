#pragma once

// Parsed INI files, kept so that the operations that read a file again and
// again (a rebuild every minute) do not parse it each time, and checked
// against the file at every Get, which an IniFile makes once per operation,
// so that no operation misses a change, the program's own or another's.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavalo {

// A file's content and where its sections and keys are in it. Only the first
// of two sections, or of two keys in a section, with one name counts; keys
// before the first section are not read.
//
// Files can be large and their keys tiny, so nothing is copied out of the
// content: each section and key is the offset of its name in it, kept in
// vectors sorted by name, a few bytes a key, and where that costs little
// beside the file, in tables by the hashes of their names as well.
class ParsedIni {
    struct Section;

public:
    ParsedIni() = default;
    explicit ParsedIni(std::string content);

    const std::string& Content() const { return content_; }

    // The key's value as a read gives it, a view into the content; nothing
    // when the file has no such key. Names are looked up trimmed.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

    // A section looked up once, for reading many of its keys: a channel's
    // forty entries need not look for their section forty times. Good while
    // the ParsedIni it came from lives.
    class SectionRef {
    private:
        friend class ParsedIni;
        const Section* indexed = nullptr;   // none: no such section in the index
        std::string name;                // files read through look the section up at each read
    };
    SectionRef SectionOf(std::string_view section) const;
    // The same as Find(section, key) for the section the ref was made for.
    std::optional<std::string_view> Find(const SectionRef& section, std::string_view key) const;

    // Every key of the section with the value a read gives it, in file
    // order, each name once; views into the content. Read through the file.
    std::vector<std::pair<std::string_view, std::string_view>> SectionValues(std::string_view section) const;
    // The names of the file's sections, in file order, each name once.
    std::vector<std::string_view> SectionNames() const;

    // Files too large for the offsets are looked up by reading through
    // them; tests lower the limit to see that done.
    static constexpr std::size_t LargestIndexed = INT32_MAX;
    static ParsedIni WithLargestIndexedForTests(std::string content, std::size_t largestIndexed);

private:
    struct Section {
        std::uint32_t name;   // where the trimmed name starts
        std::uint32_t keysBegin, keysEnd;
    };

    ParsedIni(std::string content, std::size_t largestIndexed);
    void Index();
    std::optional<std::string_view> FindByIndex(std::string_view section, std::string_view key) const;
    std::optional<std::string_view> ValueOfKey(const Section& section, std::string_view key) const;
    const Section* FindSection(std::string_view name) const;
    std::optional<std::size_t> FindKey(const Section& section, std::string_view name) const;
    std::size_t KeySlot(const Section& section, std::string_view name) const;
    std::optional<std::string_view> FindByReading(std::string_view section, std::string_view key) const;

    std::string content_;
    bool indexed_ = true;
    bool loneCarriageReturns_ = true;   // some line ends with a CR alone
    std::vector<Section> sections_;      // sorted by name; those without keys left out
    std::vector<std::uint32_t> keys_;    // each section's keys sorted by name; where each name starts
    // Sections by the hash of their name, and keys by their section and the
    // hash of their name: open addressing, each slot one more than the place
    // in the vector above, 0 where empty. Only where they cost little beside
    // the file: a file of a million tiny keys is searched instead.
    std::vector<std::uint32_t> sectionTable_;
    std::vector<std::uint32_t> keyTable_;
};

std::shared_ptr<const ParsedIni> ParseIni(std::string content);

// What tells one version of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& file);

// File systems keep file times coarsely, so an edit made soon after an
// earlier one can leave the stamp as it was. While a file's last change is
// younger than the granularity of its times, at `nowNs` on the clock of the
// file system that holds it, its stamp alone does not tell and its bytes are
// compared as well. When that clock is known only within `uncertaintyNs`, a
// change counts as recent for that much longer.
bool IsRacy(const FileStamp& stamp, long long nowNs, long long uncertaintyNs = 0);

// Nanoseconds since the epoch on the system's wall clock.
long long WallClockNs();

// Nanoseconds on a clock that only moves forward, for how long ago something was.
long long SteadyClockNs();

// The time on the clock of the file system that holds the folder: the time
// it gives a change made there now, at least. Nothing when it cannot be told.
using FileSystemClock = std::function<std::optional<long long>(const std::filesystem::path& folder)>;

// Reads a file system's clock from a file of our own made in the folder,
// which the file system dates itself, and removes the file again. File
// systems kept by another machine, or with times in whole seconds, can be
// seconds off the process's clock either way. Operations close together
// (a rebuild and the windows it opens) check a changed file again and again,
// so for a little while a folder's reading is carried on by the steady clock
// instead of making another file.
class FileSystemClockProbe {
public:
    static constexpr long long ReuseNs = 10'000'000;
    static constexpr std::string_view ProbeName = ".kavalo-clock";

    explicit FileSystemClockProbe(std::function<long long()> steadyClockNs = SteadyClockNs);
    std::optional<long long> operator()(const std::filesystem::path& folder);

private:
    struct Reading {
        std::optional<long long> ns;
        long long takenAt = 0;
    };
    std::function<long long()> steady_;
    std::unordered_map<std::filesystem::path::string_type, Reading> readings_;
};

class ParseCache {
public:
    // A few files are in use at a time: the settings, the reminders and a
    // day file or two. Day files accumulate one a day, so only the files
    // read last are kept.
    static constexpr std::size_t MaxFiles = 8;
    // Of files this large (a day file of a big feed), only the one stored
    // last is kept: a newer day lets the older day's memory go.
    static constexpr std::size_t LargeFileBytes = 4u << 20;

    // When a folder's file system clock cannot be read (a folder we may not
    // write), the process's clock stands in, trusted only this far.
    static constexpr long long ProcessClockMarginNs = 10LL * 60 * 1'000'000'000;

    // The clocks a file's last change is judged by; tests pass their own.
    explicit ParseCache(FileSystemClock fileSystemClock = FileSystemClockProbe(),
                        std::function<long long()> processClockNs = WallClockNs);

    // The file as it is now; an empty content when it is missing or cannot
    // be read.
    std::shared_ptr<const ParsedIni> Get(const std::filesystem::path& file);

    // The program has just written these bytes to the file itself. Pass
    // them moved where the caller is done with them: the cache keeps them.
    void Remember(const std::filesystem::path& file, std::string content);
    // The same with the bytes parsed already, off the GUI thread.
    void Remember(const std::filesystem::path& file, std::shared_ptr<const ParsedIni> parsed);

    void Clear();
    std::size_t Count();

    // How many times Remember was called: a view taken before the program
    // wrote a file of its own is taken anew, so its own writes are seen at
    // once. Read without the lock, as every read asks.
    unsigned long long Writes() const { return writes_.load(std::memory_order_acquire); }

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const ParsedIni> parsed;
        bool racy = true;
        unsigned long long lastUse = 0;
    };
    struct Now {
        long long ns;
        long long uncertaintyNs;
    };

    Now NowAt(const std::filesystem::path& file);
    std::shared_ptr<const ParsedIni> Store(const std::filesystem::path& file, const FileStamp& stamp,
                                           std::string content, const Now& now,
                                           std::shared_ptr<const ParsedIni> parsed = nullptr);

    FileSystemClock fileSystemClock_;
    std::function<long long()> processClock_;
    std::mutex mutex_;
    std::unordered_map<std::filesystem::path::string_type, Entry> entries_;
    unsigned long long uses_ = 0;
    std::atomic<unsigned long long> writes_{0};
};

// The cache every IniFile reads through.
ParseCache& SharedParseCache();

} // namespace kavalo
