#include "data/atomicfile.h"

#include "data/temporaryfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavalo {
namespace {

// The process's umask, read once. umask() can only be read by setting it,
// and two threads doing that at once can leave the mask at 0 for good, so
// Linux's status file is asked first and the set-and-restore is done once.
mode_t ReadProcessUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t ProcessUmask()
{
    static const mode_t mask = ReadProcessUmask();
    return mask;
}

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

// What Windows would refuse: a file the user may not write, and one that
// nobody may write even where root could (0444), as a read-only file. The
// error, or 0.
int RefusalOf(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return 0;   // a missing file is made; other faults show at the write
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

// The mode of the file being replaced, kept by its replacement; a new file
// gets the usual one.
mode_t ModeFor(const std::filesystem::path& file, mode_t newFileMode)
{
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0)
        return old.st_mode & 07777;
    return newFileMode;
}

// Has the kernel start writing these bytes to the disk now, so the flush
// at the end waits for little. A hint only Linux takes; a failure is no
// error, the flush still writes them.
void StartWriteback([[maybe_unused]] int fd, [[maybe_unused]] std::size_t offset,
                    [[maybe_unused]] std::size_t length)
{
#if defined(__linux__)
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#endif
}

// Soon after each megabyte, so the disk keeps pace with a fast download;
// in larger steps the flush at the end was found to wait longer.
constexpr std::size_t WritebackStep = std::size_t{1} << 20;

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
    FileReplacement replacement(file);
    replacement.Write(content);
    replacement.Flush();
    replacement.Commit();
}

FileReplacement::FileReplacement(std::filesystem::path file) : file_(std::move(file))
{
    newFileMode_ = 0666 & ~ProcessUmask();
}

FileReplacement::~FileReplacement() { Remove(); }

void FileReplacement::Remove()
{
    if (fd_ < 0)
        return;
    ::unlink(temporary_.c_str());
    ::close(fd_);
    fd_ = -1;
}

void FileReplacement::Fail(int error)
{
    if (error_ == 0)
        error_ = error;
    Remove();
}

bool FileReplacement::Write(std::string_view bytes)
{
    if (error_ != 0)
        return false;
    if (fd_ < 0) {
        if (const int refusal = RefusalOf(file_)) {
            Fail(refusal);
            return false;
        }
        const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
        RemoveStaleTemporaries(folder);
        // Open, the descriptor keeps sweeps off the temporary until the
        // rename is done.
        fd_ = CreateHeldTemporary(file_, temporary_);
        if (fd_ < 0) {
            Fail(errno);
            return false;
        }
        mode_ = ModeFor(file_, newFileMode_);
        ::fchmod(fd_, mode_);
    }
    flushed_ = false;
    if (!WriteAll(fd_, bytes)) {
        Fail(errno);
        return false;
    }
    written_ += bytes.size();
    if (written_ - writtenBack_ >= WritebackStep) {
        StartWriteback(fd_, writtenBack_, written_ - writtenBack_);
        writtenBack_ = written_;
    }
    return true;
}

bool FileReplacement::Flush()
{
    if (fd_ < 0 && error_ == 0)
        Write({});   // nothing written yet: the file becomes empty
    if (error_ != 0)
        return false;
    if (::fsync(fd_) != 0) {
        Fail(errno);
        return false;
    }
    flushed_ = true;
    return true;
}

void FileReplacement::Commit()
{
    if (error_ == 0 && !flushed_)
        Flush();
    if (error_ == 0) {
        if (const int refusal = RefusalOf(file_))
            Fail(refusal);
    }
    // The old file's mode may have changed while the temporary was written.
    if (error_ == 0) {
        const mode_t mode = ModeFor(file_, newFileMode_);
        if (mode != mode_ && (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0))
            Fail(errno);
    }
    if (error_ == 0 && ::rename(temporary_.c_str(), file_.c_str()) != 0)
        Fail(errno);
    if (error_ != 0)
        Refused(file_, error_);
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    SyncFolder(folder);
    // Closing reports nothing fsync has not.
    ::close(fd_);
    fd_ = -1;
}

} // namespace kavalo
