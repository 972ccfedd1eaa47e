/*
 * Sorts single INI lines into sections, keys and the rest, and turns raw values into what a read
 * gives. ParseIniLine marks where a key's value begins; the text from there on is what
 * ReadableIniValue takes. Nothing is copied: the returned views point into the caller's text,
 * which must outlive them.
 */
#include "data/inilines.h"

#include "data/codepage.h"

namespace kavalo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

constexpr std::size_t MaxValueLength = IniValueLimit;

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

ParsedIniLine ParseIniLine(std::string_view text)
{
    ParsedIniLine parsed;
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed.front() == ';')
        return parsed;
    if (trimmed.front() == '[') {
        std::string_view name = trimmed.substr(1);
        // Without a ']' the find gives npos and the whole rest is kept, so "[info" opens "info"
        // too.
        name = name.substr(0, name.find(']'));
        parsed.kind = IniLineKind::Section;
        parsed.name = TrimBlanks(name);
        return parsed;
    }
    // Searched in the untrimmed text, as valueBegin is an offset into the line itself: "  a=1"
    // gives 4.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = IniLineKind::Key;
    parsed.name = TrimBlanks(text.substr(0, equals));
    parsed.valueBegin = equals + 1;
    return parsed;
}

std::string_view ReadableIniValue(std::string_view raw)
{
    std::string_view value = TrimBlanks(raw);
    // The size check keeps a lone quotation mark from counting as both ends. Blanks inside the
    // marks survive, as trimming came first.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() <= MaxValueLength)
        return value;
    // The cut counts bytes. In a UTF-8 text it must not split a character,
    // or the shortened text would no longer read as UTF-8 and would be shown
    // as Windows-1257 throughout.
    std::size_t cut = MaxValueLength;
    // value[cut] is the first byte dropped. With a two-byte character at 2046 and 2047, the cut
    // steps back to 2046 and drops it whole.
    if (IsValidUtf8(value))
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(value[cut])))
            --cut;
    return value.substr(0, cut);
}

} // namespace kavalo
