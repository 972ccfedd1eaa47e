#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavalo {

// A file the file system refused to write; what() names the file. The one
// error of a refused write, also of the INI layer (IniWriteError there).
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// The whole file before rewriting it: nothing when it is missing. A file that
// is there but cannot be read raises FileWriteError, so a rewrite never
// replaces content it could not see.
std::optional<std::string> ReadFileForRewrite(const std::filesystem::path& file);

// Whether the file holds exactly these bytes; false when it cannot be read.
// Compares piece by piece without copying the file.
bool FileHolds(const std::filesystem::path& file, std::string_view content);

// Writes the bytes to a temporary file in the same folder, flushes it to disk
// and renames it over the file, so a reader sees the old or the new content
// and never a part; then flushes the folder, so the rename lasts. Raises
// FileWriteError and leaves the old file whole when anything fails, and
// when the file is one the user may not write or nobody may (0444), even
// where root could. First removes what killed writers left in the folder
// (temporaryfiles.h). It knows nothing of what the bytes mean.
void ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content);

} // namespace kavalo
