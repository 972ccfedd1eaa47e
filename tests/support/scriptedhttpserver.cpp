/*
 * Runs a loopback HTTP server whose replies are scripted byte for byte. An acceptor thread gives
 * each connection a thread of its own, which records the request, takes the next scripted reply,
 * sends it, possibly held or dripped, and closes. One mutex guards the replies, the recorded
 * requests and the two flags, and a condition variable wakes held replies. Threads blocked in
 * poll() are woken through a pipe, which the destructor makes readable before it joins them.
 */
#include "support/scriptedhttpserver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavalo {
namespace {

[[noreturn]] void Fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

int BoundLoopbackSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        Fail("socket");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one; getsockname() below tells which it was.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        Fail("bind");
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        Fail("getsockname");
    port = ntohs(address.sin_port);
    return fd;
}

// Waits until fd is readable or the server ends; false when it ends.
bool WaitReadable(int fd, int wake, int timeoutMs = -1)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout (ready is 0) also gives false, and the wake pipe wins when both are readable.
        return ready > 0 && !(fds[1].revents & POLLIN);
    }
}

// False when the client went away.
bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would by
        // default end the whole test process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Sends `bytes` a piece at a time. A GET sends nothing after its request, so
// a readable connection means the client has closed it.
void Drip(int fd, int wake, std::string_view bytes, std::size_t piece, std::chrono::milliseconds every)
{
    while (!bytes.empty()) {
        // Ten bytes with a piece of 4 go out as 4, 4 and 2.
        const std::size_t size = std::min(piece, bytes.size());
        if (!SendAll(fd, bytes.substr(0, size)))
            return;
        bytes.remove_prefix(size);
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        int ready;
        // The poll is also the pause between pieces: 0 means the time passed with nothing to read.
        // An interrupted poll starts the full pause again.
        while ((ready = ::poll(fds, 2, static_cast<int>(every.count()))) < 0 && errno == EINTR) {
        }
        if (ready != 0)
            return;   // the client closed, or the server ends
    }
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
    listener_ = BoundLoopbackSocket(port_);
    if (::listen(listener_, 16) != 0)
        Fail("listen");
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        Fail("pipe");
    // A reply is in place before the acceptor starts, because NextReply() takes the front of the
    // list without checking for an empty one.
    replies_.push_back({Response(200, "OK\n"), false, {}});
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    {
        // Set under the mutex, so a held connection cannot miss the change between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Nobody reads this byte, so the pipe stays readable and ends every later wait too, not just
    // the current ones.
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], "x", 1);
    // The acceptor goes first: it alone adds to connections_, so the loop below walks a list that
    // no longer changes.
    acceptor_.join();
    for (std::thread& connection : connections_)
        connection.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string ScriptedHttpServer::BaseAddress() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// The list must hold at least one reply. Connections that have already taken theirs keep it.
void ScriptedHttpServer::Answer(std::vector<ScriptedReply> replies)
{
    std::lock_guard lock(mutex_);
    replies_ = std::move(replies);
}

void ScriptedHttpServer::Release()
{
    {
        std::lock_guard lock(mutex_);
        // Never reset, so replies held after this call do not wait either.
        released_ = true;
    }
    changed_.notify_all();
}

std::vector<std::string> ScriptedHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ScriptedHttpServer::RequestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

// Each extra header must bring its own CR LF, since the empty line follows directly. A body of
// "OK\n" gives Content-Length: 3.
std::string ScriptedHttpServer::Response(int status, std::string_view body, std::string_view extraHeaders)
{
    return "HTTP/1.0 " + std::to_string(status) + " Scripted\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + std::string(extraHeaders) + "\r\n" + std::string(body);
}

ScriptedReply ScriptedHttpServer::NextReply()
{
    std::lock_guard lock(mutex_);
    ScriptedReply reply = replies_.front();
    // With replies A and B the first request gets A, the second and all later ones B.
    if (replies_.size() > 1)
        replies_.erase(replies_.begin());
    return reply;
}

void ScriptedHttpServer::AcceptLoop()
{
    while (WaitReadable(listener_, wake_[0])) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] { Serve(connection); });
    }
}

void ScriptedHttpServer::Serve(int connection)
{
    // The request ends with its empty line; a GET has no body.
    std::string request;
    std::size_t slot = 0;
    {
        // The slot is reserved before any byte arrives, so RequestCount() counts connections, even
        // silent ones. An index is kept and not a reference, as other connections may make the
        // vector reallocate.
        std::lock_guard lock(mutex_);
        slot = requests_.size();
        requests_.emplace_back();
    }
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        if (!WaitReadable(connection, wake_[0]))
            break;
        char buffer[4096];
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
        std::lock_guard lock(mutex_);
        // Stored after each read, so Requests() can show a request that is still incomplete.
        requests_[slot] = request;
    }

    // Taken only once reading has ended, so replies go out in the order requests finish, not in
    // the order of connecting. A client that leaves early uses one up as well.
    const ScriptedReply reply = NextReply();
    SendAll(connection, reply.first);
    bool go = true;
    if (reply.held) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_ || stopping_; });
        // When the server ends, the rest of a held reply is dropped.
        go = !stopping_;
    }
    if (go) {
        if (reply.dripBytes == 0)
            SendAll(connection, reply.then);
        else
            Drip(connection, wake_[0], reply.then, reply.dripBytes, reply.dripEvery);
        // Let the client read to the end before the socket goes.
        ::shutdown(connection, SHUT_WR);
        char buffer[4096];
        while (WaitReadable(connection, wake_[0], 5000) && ::recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
    }
    ::close(connection);
}

// The socket is bound but never listens, and closing it frees the port. Nothing reserves it
// afterwards, so another process may take it.
int RefusingPort()
{
    int port = 0;
    const int fd = BoundLoopbackSocket(port);
    ::close(fd);
    return port;
}

} // namespace kavalo
