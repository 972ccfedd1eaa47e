/*
 * Serves a folder over HTTP by running webfsd as a child process on a loopback port. The
 * constructor picks a port, starts the program and probes until a connection succeeds, so a test
 * can fetch as soon as it returns. Failures are not thrown but left as text in error_. The
 * destructor stops the process.
 */
#include "support/statichttpserver.h"

#include "support/scriptedhttpserver.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavalo {
namespace {

// Only connects and closes again, without sending a request. On loopback a port without a listener
// refuses at once, so the probe does not wait.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

StaticHttpServer::StaticHttpServer(const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("webfsd"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("webfsd is not installed (scripts/setup installs it)");
        return;
    }
    // The free port may be taken between finding and binding it; then
    // webfsd ends at once and another port is tried.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = RefusingPort();
        // -F stays in the foreground so the process can be stopped; -j lists
        // no folders.
        process_.start(program, {QStringLiteral("-F"), QStringLiteral("-4"), QStringLiteral("-j"),
                                 QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("-p"), QString::number(port_), QStringLiteral("-r"), folder});
        if (!process_.waitForStarted(5000)) {
            error_ = QStringLiteral("webfsd did not start: ") + process_.errorString();
            return;
        }
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            // The one successful way out, with error_ left untouched.
            if (Accepts(port_))
                return;
            // Doubles as the pause between probes: it waits up to 20 ms, but returns true as soon
            // as webfsd has ended, and the next attempt follows.
            if (process_.waitForFinished(20))
                break;
        }
        // Still running after 10 seconds without accepting. It has to be gone before the next
        // attempt, since QProcess does not start a program while one is running.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Reached only when all five attempts have failed.
    error_ = QStringLiteral("webfsd does not accept connections");
}

StaticHttpServer::~StaticHttpServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        // Asked to end first, and killed only if it is still there after 5 seconds.
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

std::string StaticHttpServer::BaseAddress() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

} // namespace kavalo
