#include "data/atomicfile.h"

#include "data/temporaryfiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavalo {
namespace {

[[noreturn]] void Refused(const std::filesystem::path& file, int error)
{
    throw FileWriteError("Faili " + file.string() + " ei saa kirjutada: " + std::strerror(error));
}

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
};

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadInto(const std::filesystem::path& file, std::string& content, int& error)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ENOENT || error == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    const Closing closing{fd};
    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        expected = static_cast<std::size_t>(info.st_size);
    // One byte more than the size, so a file that grows meanwhile is read
    // to its end too.
    content.resize(expected + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == content.size())
            content.resize(content.size() * 2);
        const ssize_t got = ::read(fd, content.data() + have, content.size() - have);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return ReadResult::Failed;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    content.resize(have);
    return ReadResult::Read;
}

// Refuses what Windows would: a file the user may not write, and one that
// nobody may write even where root could (0444), as a read-only file.
void RefuseWhatMayNotBeWritten(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return;   // a missing file is made; other faults show at the write
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        Refused(file, EACCES);
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        Refused(file, errno);
}

// After the rename, so a power cut cannot bring the old entry back. A
// failure is not reported: the new content is in place and every reader
// sees it, while the error would tell the caller the old file stayed whole;
// and some file systems refuse to sync a folder at all.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file)
{
    std::string content;
    int error = 0;
    if (ReadInto(file, content, error) != ReadResult::Read)
        return std::nullopt;
    return content;
}

std::optional<std::string> ReadFileForRewrite(const std::filesystem::path& file)
{
    std::string content;
    int error = 0;
    switch (ReadInto(file, content, error)) {
    case ReadResult::Read:
        return content;
    case ReadResult::Missing:
        return std::nullopt;
    case ReadResult::Failed:
        break;
    }
    Refused(file, error);
}

bool FileHolds(const std::filesystem::path& file, std::string_view content)
{
    // Read, not mapped: a program that shortens the file meanwhile would
    // turn a mapping into a crash.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const Closing closing{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<unsigned long long>(info.st_size) != content.size())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return content.empty();
        const auto size = static_cast<std::size_t>(got);
        if (size > content.size() || std::memcmp(buffer, content.data(), size) != 0)
            return false;
        content.remove_prefix(size);
    }
}

void ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content)
{
    RefuseWhatMayNotBeWritten(file);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    RemoveStaleTemporaries(folder);

    std::string temporary;
    const int fd = CreateHeldTemporary(file, temporary);
    if (fd < 0)
        Refused(file, errno);
    // Open, the descriptor keeps sweeps off the temporary until the rename
    // is done. Closing it reports nothing fsync has not.
    const Closing closing{fd};

    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Refused(file, error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Refused(file, error);
    }
    SyncFolder(folder);
}

} // namespace kavalo
