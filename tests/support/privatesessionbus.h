#pragma once

// A session bus of the test's own: a dbus-daemon started for it and ended
// with it, so nothing reaches the desktop's bus.

#include <QProcess>
#include <QString>
#include <QTest>

namespace kavalo::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        daemon_.start();
        if (!daemon_.waitForStarted())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine() || daemon_.state() != QProcess::Running, 20000);
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~PrivateSessionBus()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when dbus-daemon (Debian: dbus-daemon) did not start.
    QString Address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

} // namespace kavalo::testing
