#include "data/temporaryfiles.h"

#include "data/paths.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <system_error>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavalo {
namespace {

bool IsTemplateCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// .<name>.ini.XXXXXX with at least one character before ".ini".
bool IsProgramTemporary(std::string_view name)
{
    constexpr std::string_view ending = ".ini.";
    constexpr std::size_t random = 6;
    if (name.size() < 1 + 1 + ending.size() + random || name.front() != '.')
        return false;
    const std::string_view tail = name.substr(name.size() - random);
    for (const char c : tail) {
        if (!IsTemplateCharacter(c))
            return false;
    }
    return name.substr(name.size() - random - ending.size(), ending.size()) == ending;
}

// .<name>.d.XXXXXX, a TemporaryFolder.
bool IsProgramTemporaryFolder(std::string_view name)
{
    constexpr std::string_view ending = ".d.";
    constexpr std::size_t random = 6;
    if (name.size() < 1 + 1 + ending.size() + random || name.front() != '.')
        return false;
    for (const char c : name.substr(name.size() - random))
        if (!IsTemplateCharacter(c))
            return false;
    return name.substr(name.size() - random - ending.size(), ending.size()) == ending;
}

#ifndef _WIN32

struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
};

// The writer's hold is an flock on its temporary: it belongs to the open
// file, so another writer of this same process is kept off too, and it ends
// with the writer, however it ends.
bool Hold(int fd, bool wait)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

int OpenForHold(int folder, const char* name)
{
    // Either way of opening serves the lock; a temporary that took the mode
    // of a write-only file cannot be opened for reading.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    const int fd = ::openat(folder, name, O_RDONLY | flags);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::openat(folder, name, O_WRONLY | flags);
}

void RemoveIfWriterGone(int folder, const char* name)
{
    const int fd = OpenForHold(folder, name);
    if (fd < 0)
        return;
    const Closing closing{fd};
    // A live writer holds it; where the file system has no locks, nothing
    // tells, so it stays too.
    if (!Hold(fd, false))
        return;
    // Still the file of that name: between the open and the lock its writer
    // may have renamed it into place and gone. Under the lock the name
    // cannot change, as a writer renames only while it holds its temporary.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode))
        return;
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != held.st_dev
        || named.st_ino != held.st_ino)
        return;
    ::unlinkat(folder, name, 0);
}

void RemoveFolderIfHolderGone(int folder, const std::filesystem::path& parent, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    const Closing closing{fd};
    if (!Hold(fd, false))
        return;
    std::error_code ignored;
    std::filesystem::remove_all(parent / name, ignored);
}

#endif

} // namespace

#ifndef _WIN32

int CreateHeldTemporary(const std::filesystem::path& file, std::string& temporary)
{
    const std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    // A sweep may take a new temporary in the moment between mkostemp and
    // the lock; the writer then finds it unlinked and makes another. Only a
    // sweep at that very moment, each time, could use up the attempts.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = pattern;
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat info {};
        // Without locks on this file system the temporary is written unheld;
        // no sweep removes anything there either.
        const bool held = Hold(fd, true);
        if (::fstat(fd, &info) != 0 || !held || info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    const int fd = ::dirfd(dir);
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && IsProgramTemporary(entry->d_name))
            RemoveIfWriterGone(fd, entry->d_name);
        else if ((entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) && IsProgramTemporaryFolder(entry->d_name))
            folders.emplace_back(entry->d_name);
    }
    // Not while the folder is read: removing entries would disturb it.
    for (const std::string& name : folders)
        RemoveFolderIfHolderGone(fd, folder.empty() ? std::filesystem::path(".") : folder, name.c_str());
    ::closedir(dir);
}

TemporaryFolder::TemporaryFolder(const std::filesystem::path& name)
{
    std::string pattern = (name.parent_path() / ("." + name.filename().string() + ".d.XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        error_ = pattern + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
    fd_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0 && !Hold(fd_, true)) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        error_ = pattern + ": " + std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (fd_ < 0)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    ::close(fd_);
}

#else

// On Windows the writer's open file is its hold: a file open without shared
// deletion cannot be removed, so the removal itself tells.
void RemoveStaleTemporaries(const std::filesystem::path& folder)
{
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
        std::error_code ignored;
        if (IsProgramTemporary(it->path().filename().string()) && it->is_regular_file(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

#endif

void RemoveStaleTemporariesOfTheProgram()
{
    RemoveStaleTemporaries(FilesFolder());
    RemoveStaleTemporaries(DataFolder());
}

} // namespace kavalo
