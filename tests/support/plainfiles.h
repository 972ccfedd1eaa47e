#pragma once

// Files written and read with plain streams, not through the program's own
// file layer, so a test of that layer does not lean on what it tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace kavalo::testing {

inline void PutFile(const std::filesystem::path& file, const std::string& content)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// The file's bytes; nothing when it cannot be opened.
inline std::optional<std::string> FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kavalo::testing
