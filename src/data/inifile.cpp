#include "data/inifile.h"

#include "data/atomicfile.h"
#include "data/wholenumber.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace kavalo {
namespace {

// ---- text helpers --------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const
    {
        std::size_t hash = 1469598103934665603ull;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
        return hash;
    }
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};

template <typename Value>
using NoCaseMap = std::unordered_map<std::string, Value, NoCaseHash, NoCaseEqual>;

constexpr std::size_t MaxValueLength = 2047;

// ---- lines ---------------------------------------------------------------

// One line of the file: its text without the line end, and where the whole
// line (with its end) starts and stops in the file.
struct Line {
    std::string_view text;
    std::size_t begin;
    std::size_t end;   // one past the line end
};

// A UTF-8 byte order mark, as some editors put at the start of a file. It
// is kept, but not taken as part of the first line, so the first section
// of such a file is found.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// CR LF, LF and a lone CR all end a line.
template <typename Visit>
void ForEachLine(std::string_view content, Visit&& visit)
{
    std::size_t begin = content.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (begin < content.size()) {
        std::size_t stop = begin;
        while (stop < content.size() && content[stop] != '\r' && content[stop] != '\n')
            ++stop;
        std::size_t next = stop;
        if (next < content.size()) {
            next += (content[next] == '\r' && next + 1 < content.size() && content[next + 1] == '\n') ? 2 : 1;
        }
        if (!visit(Line{content.substr(begin, stop - begin), begin, next}))
            return;
        begin = next;
    }
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;    // section or key name, trimmed
    std::size_t valueBegin = 0;   // key lines: offset of the text after '=' within the line
};

ParsedLine ParseLine(std::string_view text)
{
    ParsedLine parsed;
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';')
        return parsed;
    if (trimmed.front() == '[') {
        std::string_view name = trimmed.substr(1);
        name = name.substr(0, name.find(']'));   // text after the first ']' is ignored
        parsed.kind = LineKind::Section;
        parsed.name = Trim(name);
        return parsed;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = Trim(text.substr(0, equals));
    parsed.valueBegin = equals + 1;
    return parsed;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(c))
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string ReadableValue(std::string_view raw)
{
    std::string_view value = Trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() <= MaxValueLength)
        return std::string(value);
    // The cut counts bytes. In a UTF-8 text it must not split a character,
    // or the shortened text would no longer read as UTF-8 and would be shown
    // as Windows-1257 throughout.
    std::size_t cut = MaxValueLength;
    if (IsValidUtf8(value))
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(value[cut])))
            --cut;
    return std::string(value.substr(0, cut));
}

// ---- parsed file and its cache ----------------------------------------------

struct Parsed {
    std::string content;
    NoCaseMap<NoCaseMap<std::string>> sections;
};

std::shared_ptr<const Parsed> Parse(std::string content)
{
    auto parsed = std::make_shared<Parsed>();
    parsed->content = std::move(content);
    NoCaseMap<std::string>* section = nullptr;   // keys before the first section are unreadable
    ForEachLine(parsed->content, [&](const Line& line) {
        const ParsedLine p = ParseLine(line.text);
        if (p.kind == LineKind::Section) {
            // Only the first of two sections with one name counts.
            auto [it, added] = parsed->sections.try_emplace(std::string(p.name));
            section = added ? &it->second : nullptr;
        } else if (p.kind == LineKind::Key && section) {
            section->try_emplace(std::string(p.name), ReadableValue(line.text.substr(p.valueBegin)));
        }
        return true;
    });
    return parsed;
}

struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// The last change to the file. The status change time counts too: a program
// that sets the modification time back (as copying and syncing tools do)
// still moves it.
long long LastChangeNs(const FileStamp& stamp) { return std::max(stamp.modifiedNs, stamp.changedNs); }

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

long long WallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// File systems keep file times coarsely, so an edit made soon after an
// earlier one can leave the stamp as it was. Until a file's last change is
// older than the granularity of its times, a read compares the bytes as
// well. Times with a fraction of a second come from a file system that keeps
// them to the clock tick (a few milliseconds on Linux and Windows); whole
// seconds mean one that keeps seconds (two on FAT), or times set by a tool.
constexpr long long FineRacyWindowNs = 50'000'000LL;
constexpr long long CoarseRacyWindowNs = 2'000'000'000LL;

bool IsRacy(const FileStamp& stamp, long long now)
{
    const bool fineTimes = stamp.modifiedNs % 1'000'000'000LL != 0 && stamp.changedNs % 1'000'000'000LL != 0;
    return now - LastChangeNs(stamp) < (fineTimes ? FineRacyWindowNs : CoarseRacyWindowNs);
}

// A few files are in use at a time: the settings, the reminders and a day
// file or two. Day files accumulate one a day, so the cache keeps only the
// files read last.
constexpr std::size_t MaxCachedFiles = 8;

struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const Parsed> parsed;
    bool racy = true;
    unsigned long long lastUse = 0;
};

class ParseCache {
public:
    std::shared_ptr<const Parsed> Get(const std::filesystem::path& file)
    {
        const FileStamp stamp = StampOf(file);
        std::lock_guard lock(mutex_);
        auto it = entries_.find(file.native());
        if (!stamp.exists) {
            if (it != entries_.end())
                entries_.erase(it);
            return Empty();
        }
        if (it != entries_.end() && it->second.stamp == stamp) {
            CacheEntry& entry = it->second;
            entry.lastUse = ++uses_;
            if (!entry.racy)
                return entry.parsed;
            const long long now = WallClockNs();
            if (FileHolds(file, entry.parsed->content)) {
                entry.racy = IsRacy(stamp, now);
                return entry.parsed;
            }
            std::optional<std::string> content = ReadWholeFile(file);
            if (!content)
                return Empty();
            return Store(file, stamp, std::move(*content), now);
        }
        const long long now = WallClockNs();
        std::optional<std::string> content = ReadWholeFile(file);
        if (!content)
            return Empty();
        // The file may have changed between the stat and the read; taking
        // the stamp again keeps the entry from pairing old bytes with a new
        // stamp.
        const FileStamp after = StampOf(file);
        if (!(after == stamp)) {
            std::shared_ptr<const Parsed> parsed = Parse(std::move(*content));
            entries_.erase(file.native());
            return parsed;
        }
        return Store(file, stamp, std::move(*content), now);
    }

    void Remember(const std::filesystem::path& file, std::string content)
    {
        const FileStamp stamp = StampOf(file);
        std::lock_guard lock(mutex_);
        if (!stamp.exists) {
            entries_.erase(file.native());
            return;
        }
        Store(file, stamp, std::move(content), WallClockNs());
    }

    void Clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

    std::size_t Count()
    {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    std::shared_ptr<const Parsed> Store(const std::filesystem::path& file, const FileStamp& stamp,
                                        std::string content, long long now)
    {
        CacheEntry& entry = entries_[file.native()];
        entry.stamp = stamp;
        entry.parsed = Parse(std::move(content));
        entry.racy = IsRacy(stamp, now);
        entry.lastUse = ++uses_;
        std::shared_ptr<const Parsed> parsed = entry.parsed;
        if (entries_.size() > MaxCachedFiles) {
            auto oldest = entries_.begin();
            for (auto e = entries_.begin(); e != entries_.end(); ++e)
                if (e->second.lastUse < oldest->second.lastUse)
                    oldest = e;
            entries_.erase(oldest);
        }
        return parsed;
    }

    static std::shared_ptr<const Parsed> Empty()
    {
        static const std::shared_ptr<const Parsed> empty = std::make_shared<Parsed>();
        return empty;
    }

    std::mutex mutex_;
    std::unordered_map<std::filesystem::path::string_type, CacheEntry> entries_;
    unsigned long long uses_ = 0;
};

ParseCache& Cache()
{
    static ParseCache cache;
    return cache;
}

} // namespace

// ---- editing ---------------------------------------------------------------

std::string WithIniValue(std::string content, std::string_view section, std::string_view key,
                         std::string_view value)
{
    // Names are matched trimmed, as they are read.
    section = Trim(section);
    key = Trim(key);

    // A line end inside a value would start new lines in the file, so a
    // value is always written as one line.
    std::string oneLine(value);
    for (char& c : oneLine)
        if (c == '\r' || c == '\n')
            c = ' ';

    bool inSection = false;
    bool sectionFound = false;
    std::optional<std::size_t> insertAt;   // end of the section's last key line, or of its header
    std::optional<Line> keyLine;
    std::size_t keyValueBegin = 0;
    ForEachLine(content, [&](const Line& line) {
        const ParsedLine p = ParseLine(line.text);
        if (p.kind == LineKind::Section) {
            if (inSection)
                return false;   // left the first matching section
            if (EqualNoCase(p.name, section)) {
                inSection = sectionFound = true;
                insertAt = line.end;
            }
        } else if (p.kind == LineKind::Key && inSection) {
            if (EqualNoCase(p.name, key)) {
                keyLine = line;
                keyValueBegin = p.valueBegin;
                return false;
            }
            insertAt = line.end;
        }
        return true;
    });

    if (keyLine) {
        const std::size_t from = keyLine->begin + keyValueBegin;
        const std::size_t to = keyLine->begin + keyLine->text.size();
        content.replace(from, to - from, oneLine);
        return content;
    }
    const std::string keyText = std::string(key) + "=" + oneLine + "\r\n";
    if (sectionFound) {
        std::string insertion = keyText;
        // The line we insert after may be the file's last, without a line end.
        const std::size_t at = *insertAt;
        if (at > 0 && content[at - 1] != '\n' && content[at - 1] != '\r')
            insertion.insert(0, "\r\n");
        content.insert(at, insertion);
        return content;
    }
    if (!content.empty() && !content.ends_with("\r\n"))
        content += "\r\n";
    content += "[" + std::string(section) + "]\r\n" + keyText;
    return content;
}

// ---- IniFile ---------------------------------------------------------------

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)) {}

namespace {

// The value of a key, or nothing; the parsed file stays alive while the
// caller holds the pointer.
const std::string* FindValue(const Parsed& parsed, std::string_view section, std::string_view key)
{
    const auto s = parsed.sections.find(Trim(section));
    if (s == parsed.sections.end())
        return nullptr;
    const auto k = s->second.find(Trim(key));
    return k == s->second.end() ? nullptr : &k->second;
}

} // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    const std::shared_ptr<const Parsed> parsed = Cache().Get(file_);
    const std::string* value = FindValue(*parsed, section, key);
    return value ? *value : std::string(def);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    const std::shared_ptr<const Parsed> parsed = Cache().Get(file_);
    const std::string* value = FindValue(*parsed, section, key);
    return value ? ParseWholeNumber(*value).value_or(def) : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    IniBatch batch(*this);
    batch.WriteString(section, key, value);
    batch.Commit();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) const
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::ForgetCachedFilesForTests() { Cache().Clear(); }

std::size_t IniFile::CachedFileCountForTests() { return Cache().Count(); }

// ---- IniBatch --------------------------------------------------------------

IniBatch::IniBatch(const IniFile& file) : file_(file.Path())
{
    try {
        std::optional<std::string> current = ReadFileForRewrite(file_);
        content_ = current ? std::move(*current) : std::string();
    } catch (const FileWriteError& error) {
        // Raised at Commit, where callers expect a write to fail.
        readError_ = error.what();
    }
}

void IniBatch::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    content_ = WithIniValue(std::move(content_), section, key, value);
}

void IniBatch::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniBatch::Commit()
{
    if (!readError_.empty())
        throw IniWriteError(readError_);
    try {
        ReplaceFileAtomically(file_, content_);
    } catch (const std::runtime_error& error) {
        throw IniWriteError(error.what());
    }
}

void NoteFileReplaced(const std::filesystem::path& file, std::string content)
{
    Cache().Remember(file, std::move(content));
}

} // namespace kavalo
