#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavalo {

// The content with one key written as a Windows private-profile write would:
// an existing key's value replaced where it stands, keeping the key's
// spelling; a new key right after the last key line of its section; a new
// section at the end of the file. Every other byte stays as it was. Line ends
// in the value become blanks, so it stays one line.
std::string WithIniValue(std::string content, std::string_view section, std::string_view key,
                         std::string_view value);

// The content with many keys of one section written in the order given: the
// same bytes as one WithIniValue after another, in a single pass over the
// content, so rewriting a long list costs one copy of the file and not one
// per key.
std::string WithIniValues(std::string content, std::string_view section,
                          const std::vector<std::pair<std::string, std::string>>& values);

// The content without the lines of these keys in the first section of that
// name (names matched as they are read); every other byte as it was. One
// pass, however many keys.
std::string WithoutIniKeys(const std::string& content, std::string_view section, const std::vector<std::string>& keys);

} // namespace kavalo
