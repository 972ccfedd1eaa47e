#pragma once

// What the fuzz targets share: a broken property stops the run with its
// reason, so libFuzzer keeps the input as a finding and a corpus replay
// fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kavalo::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its first `\0`: the piece before it, and the rest after
// it in `input`. Without one the whole input is the piece.
inline std::string_view TakePiece(std::string_view& input)
{
    const std::size_t end = input.find('\0');
    const std::string_view piece = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return piece;
}

} // namespace kavalo::fuzz

#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::kavalo::fuzz::Fail(#condition, __FILE__, __LINE__))
