/*
 * Turns text into a signed 32-bit int. ParseWholeNumber drops leading blanks and lets the prefix
 * pick the hexadecimal or the decimal reader, and both refuse the text at its first foreign
 * character. ToWholeNumber wraps it for callers that want an exception in place of an empty
 * result.
 */
#include "data/wholenumber.h"

#include "data/codepage.h"

#include <cstdint>
#include <string>

namespace kavalo {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<int> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
        // Tested after each digit, so the 64-bit value stays below 2^36 and cannot wrap, however
        // long the text is.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // Eight hex digits fill all 32 bits, so $FFFFFFFF is -1.
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

std::optional<int> ParseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One past the largest int gets through here because the sign is applied later:
        // -2147483648 is accepted, 2147483648 without a minus is refused below.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::optional<int> ParseWholeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (text.starts_with('$'))
        return ParseHex(text.substr(1));
    if (text.starts_with("0x") || text.starts_with("0X"))
        return ParseHex(text.substr(2));
    // Only this reader takes a sign, so "-$10" ends here and fails at the "$".
    return ParseDecimal(text);
}

int ToWholeNumber(std::string_view text)
{
    if (const auto value = ParseWholeNumber(text))
        return *value;
    // The quoted bytes may be of the ANSI code page; the message is UTF-8 throughout.
    throw ConvertError("'" + DecodeText(text).toStdString() + "' ei ole täisarv");
}

} // namespace kavalo
