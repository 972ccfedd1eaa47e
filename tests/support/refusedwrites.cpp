#include "support/refusedwrites.h"

#include <csignal>
#include <stdexcept>

namespace kavalo {

ScopedRefusedFileWrites::ScopedRefusedFileWrites(std::size_t allowedSize)
{
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0)
        throw std::runtime_error("getrlimit failed");
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = previous_;
    none.rlim_cur = allowedSize;
    if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
        throw std::runtime_error("setrlimit failed");
}

ScopedRefusedFileWrites::~ScopedRefusedFileWrites()
{
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

} // namespace kavalo
