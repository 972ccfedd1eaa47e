#pragma once

#include <string>
#include <string_view>

namespace kavalo {

// The content with one key written as a Windows private-profile write would:
// an existing key's value replaced where it stands, keeping the key's
// spelling; a new key right after the last key line of its section; a new
// section at the end of the file. Every other byte stays as it was. Line ends
// in the value become blanks, so it stays one line.
std::string WithIniValue(std::string content, std::string_view section, std::string_view key,
                         std::string_view value);

} // namespace kavalo
