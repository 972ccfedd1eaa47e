// Whole numbers as the files hold them, against a reading of the rule made
// with std::from_chars: leading blanks, then a decimal with an optional sign
// in the signed 32-bit range, or up to 32 bits of hex after "$", "0x" or
// "0X", and nothing after.

#include "data/codepage.h"
#include "data/wholenumber.h"
#include "support/check.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

using namespace kavalo;

namespace {

bool AllOf(std::string_view text, bool (*digit)(char))
{
    for (char c : text)
        if (!digit(c))
            return false;
    return true;
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<std::uint64_t> Digits(std::string_view text, int base)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> Expected(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::optional<std::string_view> hex;
    if (text.starts_with('$'))
        hex = text.substr(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        hex = text.substr(2);
    if (hex) {
        if (hex->empty() || !AllOf(*hex, IsHex))
            return std::nullopt;
        const auto value = Digits(*hex, 16);
        if (!value || *value > 0xFFFFFFFFu)
            return std::nullopt;
        return static_cast<int>(static_cast<std::uint32_t>(*value));
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || !AllOf(text, IsDecimal))
        return std::nullopt;
    const auto magnitude = Digits(text, 10);
    if (!magnitude || *magnitude > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    return static_cast<int>(negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::Bytes(data, size);
    const std::optional<int> value = ParseWholeNumber(text);
    FUZZ_CHECK(value == Expected(text));
    try {
        const int converted = ToWholeNumber(text);
        FUZZ_CHECK(value == converted);
    } catch (const ConvertError& error) {
        FUZZ_CHECK(!value);
        // what() is a C string, so a text with a null byte shows up to it.
        const std::string message = "'" + DecodeText(text).toStdString() + "' ei ole täisarv";
        FUZZ_CHECK(std::strcmp(error.what(), message.c_str()) == 0);
    }
    // What the program writes for a number reads back as that number.
    if (value)
        FUZZ_CHECK(ParseWholeNumber(std::to_string(*value)) == value);
    return 0;
}
