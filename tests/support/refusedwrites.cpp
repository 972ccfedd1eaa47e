/*
 * Makes file writes fail or stall for real by lowering the process's file-size limit. One class
 * does it in the test's own process and puts the limit and the signal handling back at the end of
 * its scope. The other forks a child whose SIGXFSZ handler reports through a pipe and then sleeps,
 * so the parent's constructor returns once the child is stuck in its write or has ended.
 */
#include "support/refusedwrites.h"

#include "data/atomicfile.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavalo {
namespace {

int stoppedSignal = -1;   // the child's end of the pipe

extern "C" void WaitInTheWrite(int)
{
    const char stopped = 1;
    if (::write(stoppedSignal, &stopped, 1) == 1) {
        for (;;)
            ::pause();
    }
    ::_exit(2);
}

} // namespace

ScopedRefusedFileWrites::ScopedRefusedFileWrites(std::size_t allowedSize)
{
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0)
        throw std::runtime_error("getrlimit failed");
    // Ignored before the limit drops: the signal's default action would end the test process
    // instead of letting write() return an error.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = previous_;
    // Only the soft limit goes down. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    none.rlim_cur = allowedSize;
    if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
        throw std::runtime_error("setrlimit failed");
}

ScopedRefusedFileWrites::~ScopedRefusedFileWrites()
{
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

WriterStoppedMidWrite::WriterStoppedMidWrite(
    const std::filesystem::path& file, const std::string& content, std::size_t allowedSize)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    child_ = ::fork();
    if (child_ < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error("fork failed");
    }
    if (child_ == 0) {
        ::close(ends[0]);
        stoppedSignal = ends[1];
        const struct rlimit noCore {};
        ::setrlimit(RLIMIT_CORE, &noCore);
        struct rlimit size {};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = allowedSize;
        struct sigaction wait {};
        wait.sa_handler = WaitInTheWrite;
        if (::setrlimit(RLIMIT_FSIZE, &size) == 0 && ::sigaction(SIGXFSZ, &wait, nullptr) == 0) {
            try {
                ReplaceFileAtomically(file, content);
            } catch (const FileWriteError&) {
            }
        }
        ::_exit(1);   // never stopped
    }
    ::close(ends[1]);
    // The parent's own write end is closed by now, so a child that exits without reporting gives
    // end of file (got is 0) and not a read that blocks for good.
    char stopped = 0;
    ssize_t got = 0;
    do {
        got = ::read(ends[0], &stopped, 1);
    } while (got < 0 && errno == EINTR);
    ::close(ends[0]);
    stopped_ = got == 1;
    if (!stopped_)
        Kill();
}

WriterStoppedMidWrite::~WriterStoppedMidWrite() { Kill(); }

void WriterStoppedMidWrite::Kill()
{
    // After the first call child_ is -1, so the destructor may call again. Passed on to kill(), -1
    // would signal every process the test may signal.
    if (child_ <= 0)
        return;
    ::kill(child_, SIGKILL);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
}

} // namespace kavalo
