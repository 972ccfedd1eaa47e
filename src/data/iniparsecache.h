#pragma once

// Parsed INI files, kept so that the thousands of reads of one rebuild do
// not parse the same file again, and checked against the file at every read
// so that no read misses a change, the program's own or another's.

#include "data/inilines.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kavalo {

// A file's content and its sections, each section's keys with their
// readable values. Only the first of two sections, or of two keys in a
// section, with one name counts; keys before the first section are not read.
struct ParsedIni {
    std::string content;
    NoCaseMap<NoCaseMap<std::string>> sections;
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
// younger than the granularity of its times, at `nowNs` on the wall clock,
// its stamp alone does not tell and its bytes are compared as well.
bool IsRacy(const FileStamp& stamp, long long nowNs);

// Nanoseconds since the epoch on the system's wall clock, which file times
// are kept in.
long long WallClockNs();

class ParseCache {
public:
    // A few files are in use at a time: the settings, the reminders and a
    // day file or two. Day files accumulate one a day, so only the files
    // read last are kept.
    static constexpr std::size_t MaxFiles = 8;

    // The clock the racy window is measured on; tests pass their own.
    explicit ParseCache(std::function<long long()> wallClockNs = WallClockNs);

    // The file as it is now; an empty content when it is missing or cannot
    // be read.
    std::shared_ptr<const ParsedIni> Get(const std::filesystem::path& file);

    // The program has just written these bytes to the file itself.
    void Remember(const std::filesystem::path& file, std::string content);

    void Clear();
    std::size_t Count();

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const ParsedIni> parsed;
        bool racy = true;
        unsigned long long lastUse = 0;
    };

    std::shared_ptr<const ParsedIni> Store(const std::filesystem::path& file, const FileStamp& stamp,
                                           std::string content, long long now);

    std::function<long long()> clock_;
    std::mutex mutex_;
    std::unordered_map<std::filesystem::path::string_type, Entry> entries_;
    unsigned long long uses_ = 0;
};

// The cache every IniFile reads through.
ParseCache& SharedParseCache();

} // namespace kavalo
