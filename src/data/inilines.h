#pragma once

// Reading the lines of an INI file: where lines end, which are section and
// key lines, and names compared trimmed and without regard to case.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kavalo {

// Spaces and tabs off both ends.
std::string_view TrimBlanks(std::string_view text);

// ASCII letters compared without regard to case, every other byte as it is.
bool EqualNoCase(std::string_view a, std::string_view b);

struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};

// Names to values, looked up without regard to case.
template <typename Value>
using NoCaseMap = std::unordered_map<std::string, Value, NoCaseHash, NoCaseEqual>;

// One line of the file: its text without the line end, and where the whole
// line (with its end) starts and stops in the file.
struct IniLine {
    std::string_view text;
    std::size_t begin;
    std::size_t end;   // one past the line end
};

// A UTF-8 byte order mark, as some editors put at the start of a file. It
// is kept, but not taken as part of the first line, so the first section
// of such a file is found.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Visits the lines in order until visit returns false. CR LF, LF and a lone
// CR all end a line.
template <typename Visit>
void ForEachIniLine(std::string_view content, Visit&& visit)
{
    std::size_t begin = content.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (begin < content.size()) {
        std::size_t stop = begin;
        while (stop < content.size() && content[stop] != '\r' && content[stop] != '\n')
            ++stop;
        std::size_t next = stop;
        if (next < content.size())
            next += (content[next] == '\r' && next + 1 < content.size() && content[next + 1] == '\n') ? 2 : 1;
        if (!visit(IniLine{content.substr(begin, stop - begin), begin, next}))
            return;
        begin = next;
    }
}

enum class IniLineKind { Other, Section, Key };

struct ParsedIniLine {
    IniLineKind kind = IniLineKind::Other;
    std::string_view name;        // section or key name, trimmed
    std::size_t valueBegin = 0;   // key lines: offset of the text after '=' within the line
};

// A line whose first non-blank character is ';' is a comment; "[name]" opens
// a section (text after the first ']' is ignored); a line with '=' is a key,
// split at the first one; anything else is no key.
ParsedIniLine ParseIniLine(std::string_view text);

// A key's raw value as a read gives it: trimmed, one pair of enclosing
// double or single quotation marks removed, and cut to 2047 bytes, never
// inside a UTF-8 character.
std::string ReadableIniValue(std::string_view raw);

} // namespace kavalo
