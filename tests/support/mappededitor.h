#pragma once

#include "support/plainfiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavalo::testing {

// Another program that edits the file through a shared mapping. Once a page
// is dirty, further stores to it do not touch the file's times, so an edit
// leaves size, times and identity exactly as they were: as a same-size
// rewrite within one tick of the file system's clock does.
class MappedEditor {
public:
    MappedEditor(const std::filesystem::path& file, const std::string& content)
    {
        PutFile(file, content);
        fd_ = ::open(file.c_str(), O_RDWR);
        size_ = content.size();
        data_ = static_cast<char*>(::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0));
        if (data_ != MAP_FAILED)
            Store(content);   // dirties the page
    }
    ~MappedEditor()
    {
        if (data_ != MAP_FAILED)
            ::munmap(data_, size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    MappedEditor(const MappedEditor&) = delete;
    MappedEditor& operator=(const MappedEditor&) = delete;

    bool Ok() const { return fd_ >= 0 && data_ != MAP_FAILED; }
    void Store(const std::string& content) { std::memcpy(data_, content.data(), std::min(size_, content.size())); }
    // As a copy that keeps the times does: the modification time moved, in
    // whole seconds. The status change time still moves to now.
    void MoveModificationTime(long long seconds)
    {
        struct stat info {};
        ::fstat(fd_, &info);
        const struct timespec times[2] = {{0, UTIME_OMIT}, {info.st_mtim.tv_sec + seconds, 0}};
        ::futimens(fd_, times);
    }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    char* data_ = static_cast<char*>(MAP_FAILED);
};

} // namespace kavalo::testing
