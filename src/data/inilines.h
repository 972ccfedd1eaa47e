#pragma once

// Reading the lines of an INI file: where lines end, which are section and
// key lines, and names compared trimmed and without regard to case.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kavalo {

// Spaces and tabs off both ends.
std::string_view TrimBlanks(std::string_view text);

// ASCII letters compared without regard to case, every other byte as it is.
bool EqualNoCase(std::string_view a, std::string_view b);

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters ordered without regard to case, every other byte by its
// value; consistent with EqualNoCase. Negative, zero or positive. Inline, as
// a parse sorts a file's sections and keys with it.
inline int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Orders names as the files match them, without regard to case.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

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

// Where the byte is, from `from` on; the size when it is not there.
inline std::size_t FindByte(std::string_view text, char c, std::size_t from)
{
    if (from >= text.size())
        return text.size();
    const void* at = std::memchr(text.data() + from, c, text.size() - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
}

// Visits the lines that start at or after `begin`, which must be where a line
// starts, in order until visit returns false. CR LF, LF and a lone CR all end
// a line.
template <typename Visit>
void ForEachIniLine(std::string_view content, std::size_t begin, Visit&& visit)
{
    // The next CR and LF are looked for with memchr and kept until passed, so
    // long lines are not stepped through byte by byte and a file of only one
    // kind of line end is not searched to its end for the other at every line.
    std::size_t nextCr = 0, nextLf = 0;
    bool crFound = false, lfFound = false;
    while (begin < content.size()) {
        if (!crFound || nextCr < begin) {
            nextCr = FindByte(content, '\r', begin);
            crFound = true;
        }
        if (!lfFound || nextLf < begin) {
            nextLf = FindByte(content, '\n', begin);
            lfFound = true;
        }
        const std::size_t stop = nextCr < nextLf ? nextCr : nextLf;
        std::size_t next = stop;
        if (next < content.size())
            next += (content[next] == '\r' && next + 1 < content.size() && content[next + 1] == '\n') ? 2 : 1;
        if (!visit(IniLine{content.substr(begin, stop - begin), begin, next}))
            return;
        begin = next;
    }
}

// Visits every line of the file.
template <typename Visit>
void ForEachIniLine(std::string_view content, Visit&& visit)
{
    ForEachIniLine(content, content.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0, visit);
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

// The longest value a read gives whole, in bytes. Whatever is stored as a
// value is held to it on the way in: what a person typed is refused above
// it, what a source sent is left out, so that nothing reads back cut.
inline constexpr std::size_t IniValueLimit = 2047;

// A key's raw value as a read gives it: trimmed, one pair of enclosing
// double or single quotation marks removed, and cut to 2047 bytes, never
// inside a UTF-8 character. A view into the raw value.
std::string_view ReadableIniValue(std::string_view raw);

} // namespace kavalo
