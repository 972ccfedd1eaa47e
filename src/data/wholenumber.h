#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

namespace kavalo {

// A text that should have been a whole number and was not.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Leading blanks, then a decimal number with an optional sign in the signed
// 32-bit range, or a hexadecimal number of at most 32 bits after "$", "0x" or
// "0X". Nothing may follow. Anything else gives no value.
std::optional<int> ParseWholeNumber(std::string_view text);

// The same, raising ConvertError "'text' ei ole täisarv".
int ToWholeNumber(std::string_view text);

} // namespace kavalo
