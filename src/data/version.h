#pragma once

#include <string_view>

namespace kavalo {

// The program's version, the CMake project's: the about box, --version, the
// package and the metainfo all show this one.
std::string_view ProgramVersion();

} // namespace kavalo
