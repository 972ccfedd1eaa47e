#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>

namespace kavalo {

// While in scope every write to a regular file beyond the given size fails
// for real, for root too: the process's file-size limit is lowered (with
// SIGXFSZ ignored), so write() gives EFBIG. Creating, reading and renaming
// files still work. By default no byte can be written.
class ScopedRefusedFileWrites {
public:
    explicit ScopedRefusedFileWrites(std::size_t allowedSize = 0);
    ~ScopedRefusedFileWrites();
    ScopedRefusedFileWrites(const ScopedRefusedFileWrites&) = delete;
    ScopedRefusedFileWrites& operator=(const ScopedRefusedFileWrites&) = delete;

private:
    struct rlimit previous_ {};
    void (*previousHandler_)(int) = nullptr;
};

// A child process that replaces the file with the content and stops inside
// its first write beyond the given size: the file-size limit raises SIGXFSZ
// there, and the handler waits. So it is a live writer between making its
// temporary and the rename, and after Kill() one killed right there.
class WriterStoppedMidWrite {
public:
    WriterStoppedMidWrite(const std::filesystem::path& file, const std::string& content, std::size_t allowedSize = 0);
    ~WriterStoppedMidWrite();   // kills it if it still lives
    WriterStoppedMidWrite(const WriterStoppedMidWrite&) = delete;
    WriterStoppedMidWrite& operator=(const WriterStoppedMidWrite&) = delete;

    // Whether it reached the write; false when it finished or failed first.
    bool Stopped() const { return stopped_; }
    // SIGKILL, and returns once it is gone, its files closed.
    void Kill();

private:
    pid_t child_ = -1;
    bool stopped_ = false;
};

} // namespace kavalo
