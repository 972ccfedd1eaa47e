#pragma once

#include <cstddef>
#include <sys/resource.h>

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

} // namespace kavalo
