#pragma once

#include <cstddef>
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

// The same replacement in steps, for a large file written while it arrives:
// the temporary is written piece by piece (and Linux starts putting each
// few megabytes on the disk at once, so the flush at the end has little
// left), flushed, and renamed over the file by Commit. The file keeps its
// old content until then. One thread at a time may use it; the steps may
// run on another thread than the one that made it.
class FileReplacement {
public:
    // The mode a new file gets is taken here, by the process's umask,
    // which can only be read by setting it: the thread that makes files.
    explicit FileReplacement(std::filesystem::path file);
    // Removes the temporary unless it was put in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends to the temporary; the first write makes it, after refusing a
    // file that may not be written and sweeping the folder as
    // ReplaceFileAtomically does. False once anything has failed: nothing
    // more is written, and Commit raises the failure.
    bool Write(std::string_view bytes);
    // Puts what was written on the disk.
    bool Flush();
    // Renames the flushed temporary over the file and flushes the folder.
    // Refuses, as at the start, a file that may not be written; the new file
    // takes the old one's mode as it is now. Raises FileWriteError and
    // leaves the old file whole when anything failed.
    void Commit();

    const std::filesystem::path& File() const { return file_; }

private:
    void Fail(int error);
    void Remove();

    std::filesystem::path file_;
    std::string temporary_;
    int fd_ = -1;
    unsigned newFileMode_ = 0;
    unsigned mode_ = 0;   // given to the temporary
    std::size_t written_ = 0;
    std::size_t writtenBack_ = 0;   // handed to the disk so far
    bool flushed_ = false;
    int error_ = 0;
};

} // namespace kavalo
