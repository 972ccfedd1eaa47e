#include "data/iniparsecache.h"

#include "data/atomicfile.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <sys/stat.h>

namespace kavalo {
namespace {

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// The last change to the file. The status change time counts too: a program
// that sets the modification time back (as copying and syncing tools do)
// still moves it.
long long LastChangeNs(const FileStamp& stamp) { return std::max(stamp.modifiedNs, stamp.changedNs); }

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

} // namespace

std::shared_ptr<const ParsedIni> ParseIni(std::string content)
{
    auto parsed = std::make_shared<ParsedIni>();
    parsed->content = std::move(content);
    NoCaseMap<std::string>* section = nullptr;   // keys before the first section are unreadable
    ForEachIniLine(parsed->content, [&](const IniLine& line) {
        const ParsedIniLine p = ParseIniLine(line.text);
        if (p.kind == IniLineKind::Section) {
            auto [it, added] = parsed->sections.try_emplace(std::string(p.name));
            section = added ? &it->second : nullptr;
        } else if (p.kind == IniLineKind::Key && section) {
            section->try_emplace(std::string(p.name), ReadableIniValue(line.text.substr(p.valueBegin)));
        }
        return true;
    });
    return parsed;
}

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
#if defined(__APPLE__)
    stamp.modifiedNs = Nanoseconds(info.st_mtimespec);
    stamp.changedNs = Nanoseconds(info.st_ctimespec);
#else
    stamp.modifiedNs = Nanoseconds(info.st_mtim);
    stamp.changedNs = Nanoseconds(info.st_ctim);
#endif
    return stamp;
}

bool IsRacy(const FileStamp& stamp, long long nowNs)
{
    const bool fineTimes = stamp.modifiedNs % 1'000'000'000LL != 0 && stamp.changedNs % 1'000'000'000LL != 0;
    return nowNs - LastChangeNs(stamp) < (fineTimes ? FineRacyWindowNs : CoarseRacyWindowNs);
}

long long WallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ParseCache::ParseCache(std::function<long long()> wallClockNs) : clock_(std::move(wallClockNs)) {}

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
        const long long now = clock_();
        if (FileHolds(file, entry.parsed->content)) {
            entry.racy = IsRacy(stamp, now);
            return entry.parsed;
        }
        std::optional<std::string> content = ReadWholeFile(file);
        if (!content)
            return EmptyFile();
        return Store(file, stamp, std::move(*content), now);
    }
    const long long now = clock_();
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
        return;
    }
    Store(file, stamp, std::move(content), clock_());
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
                                                   std::string content, long long now)
{
    Entry& entry = entries_[file.native()];
    entry.stamp = stamp;
    entry.parsed = ParseIni(std::move(content));
    entry.racy = IsRacy(stamp, now);
    entry.lastUse = ++uses_;
    std::shared_ptr<const ParsedIni> parsed = entry.parsed;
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
