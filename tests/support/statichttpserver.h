#pragma once

#include <QProcess>
#include <QString>
#include <string>

namespace kavalo {

// Debian's static web server webfsd, serving one folder on a free loopback
// port: the same server the run command uses for the demo schedule.
class StaticHttpServer {
public:
    explicit StaticHttpServer(const QString& folder);
    ~StaticHttpServer();
    StaticHttpServer(const StaticHttpServer&) = delete;
    StaticHttpServer& operator=(const StaticHttpServer&) = delete;

    // False when the server could not be started; Error() says why.
    bool Running() const { return error_.isEmpty(); }
    QString Error() const { return error_; }
    std::string BaseAddress() const;

private:
    QProcess process_;
    int port_ = 0;
    QString error_;
};

} // namespace kavalo
