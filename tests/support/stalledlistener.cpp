/*
 * Opens a loopback listener that never accepts and fills its queue with connections of its own, so
 * that later clients hang while connecting. The sockets stay open until the destructor, as the
 * queue must stay full for as long as a test needs the stall.
 */
#include "support/stalledlistener.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavalo {

StalledListener::StalledListener()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks one. getsockname() writes it back into address, which
    // the fillers then connect to.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error(std::string("stalled listener: ") + std::strerror(errno));
    port_ = ntohs(address.sin_port);
    // Linux drops the SYN of a connection that finds the accept queue full;
    // these fill it and are never accepted.
    for (int& filler : fillers_) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang this
        // constructor. For the same reason the result of connect() is not checked.
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
}

StalledListener::~StalledListener()
{
    for (int filler : fillers_)
        if (filler >= 0)
            ::close(filler);
    ::close(listener_);
}

} // namespace kavalo
