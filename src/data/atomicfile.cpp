#include "data/atomicfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavalo {
namespace {

[[noreturn]] void Refused(const std::filesystem::path& file, int error)
{
    throw FileWriteError("Unable to write to " + file.string() + ": " + std::strerror(error));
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
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        Refused(file, errno);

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

    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.c_str());
        Refused(file, error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Refused(file, error);
    }
}

} // namespace kavalo
