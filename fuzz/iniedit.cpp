// Writing one key into any file content: the parse of the result reads the
// value written, every other key reads as before, and no byte outside the
// key's old value changed. The input is section \0 key \0 value \0 content.

#include "data/codepage.h"
#include "data/iniedit.h"
#include "data/inilines.h"
#include "data/iniparsecache.h"
#include "support/check.h"

#include <optional>
#include <string>
#include <vector>

using namespace kavalo;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names that a key line and a section line can hold: a section name ends at
// "]", a key name at "=", and a key line that starts like a comment or a
// section is none.
bool Writable(std::string_view section, std::string_view key)
{
    section = Trimmed(section);
    key = Trimmed(key);
    if (section.find_first_of("\r\n]") != std::string_view::npos)
        return false;
    if (key.find_first_of("\r\n=") != std::string_view::npos)
        return false;
    return !key.starts_with(';') && !key.starts_with('[');
}

// What a read gives for a value written: line ends become blanks, blanks
// round it are dropped, then one pair of enclosing quotation marks, and it is
// cut to 2047 bytes, never inside a UTF-8 character.
std::string ValueAsRead(std::string_view written)
{
    std::string value(written);
    for (char& c : value)
        if (IsLineEnd(c))
            c = ' ';
    value = std::string(Trimmed(value));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() > 2047) {
        std::size_t cut = 2047;
        if (IsValidUtf8(value))
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
                --cut;
        value.resize(cut);
    }
    return value;
}

std::optional<std::string> Lookup(const ParsedIni& ini, std::string_view section, std::string_view key)
{
    const std::optional<std::string_view> value = ini.Find(section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Every value the file gives a read: its section, its key and itself.
template <typename Visit>
void ForEachValue(const ParsedIni& ini, Visit&& visit)
{
    for (const std::string_view section : ini.SectionNames())
        for (const auto& [key, value] : ini.SectionValues(section))
            visit(section, key, value);
}

// Whether `after` is `before` with at most one stretch replaced, and that
// stretch of `before` holds no line end: so the edit changed one value, or
// inserted lines, and left every other byte where it was.
bool ChangesOneStretchWithinALine(std::string_view before, std::string_view after)
{
    const std::size_t n = before.size(), m = after.size(), shorter = std::min(n, m);
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter && before[n - 1 - suffix] == after[m - 1 - suffix])
        ++suffix;
    // The stretch [from, from + length) of before is replaced: it starts
    // within the common prefix, ends within the common suffix, and is long
    // enough that the kept bytes fit into after. The shortest such length
    // will do: a longer stretch that fits holds one of it that fits too.
    const std::size_t length = std::max(n > m ? n - m : 0, n > prefix + suffix ? n - prefix - suffix : 0);
    const std::size_t lowest = n - suffix > length ? n - suffix - length : 0;
    const std::size_t highest = std::min(prefix, n - length);
    if (lowest > highest)
        return false;
    std::vector<std::size_t> lineEndsBefore(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        lineEndsBefore[i + 1] = lineEndsBefore[i] + (IsLineEnd(before[i]) ? 1 : 0);
    for (std::size_t from = lowest; from <= highest; ++from)
        if (lineEndsBefore[from + length] == lineEndsBefore[from])
            return true;
    return false;
}

// Every read value is cut to 2047 bytes.
void CheckValuesBounded(const ParsedIni& ini)
{
    ForEachValue(ini, [](std::string_view, std::string_view, std::string_view value) {
        FUZZ_CHECK(value.size() <= 2047);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input = fuzz::Bytes(data, size);
    const std::string_view section = fuzz::TakePiece(input);
    const std::string_view key = fuzz::TakePiece(input);
    const std::string_view value = fuzz::TakePiece(input);
    const std::string_view content = input;

    const auto before = ParseIni(std::string(content));
    const std::string edited = WithIniValue(std::string(content), section, key, value);
    const auto after = ParseIni(edited);
    CheckValuesBounded(*before);
    CheckValuesBounded(*after);
    if (!Writable(section, key))
        return 0;

    FUZZ_CHECK(Lookup(*after, section, key) == ValueAsRead(value));
    const auto isWritten = [&](std::string_view s, std::string_view k) {
        return EqualNoCase(s, Trimmed(section)) && EqualNoCase(k, Trimmed(key));
    };
    ForEachValue(*before, [&](std::string_view s, std::string_view k, std::string_view v) {
        if (!isWritten(s, k))
            FUZZ_CHECK(Lookup(*after, s, k) == v);
    });
    ForEachValue(*after, [&](std::string_view s, std::string_view k, std::string_view) {
        if (!isWritten(s, k))
            FUZZ_CHECK(Lookup(*before, s, k).has_value());
    });
    FUZZ_CHECK(ChangesOneStretchWithinALine(content, edited));
    return 0;
}
