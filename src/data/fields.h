#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

// The pieces between one-character separators, each unchanged; k separators
// give k + 1 pieces and an empty text gives one empty piece.
std::vector<std::string> SplitFields(std::string_view text, char separator);

} // namespace kavalo
