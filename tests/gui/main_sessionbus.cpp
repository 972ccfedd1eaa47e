// The program itself on a session bus of the test's own: through its
// start-up and its first checks it does not connect to the bus; only an
// alert does that.
#include "support/builtprogram.h"
#include "support/onairfiles.h"
#include "support/plainfiles.h"
#include "support/privatesessionbus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>

using namespace Qt::StringLiterals;
using namespace kavalo::testing;
namespace fs = std::filesystem;

namespace {

bool Mapped(qint64 pid, const QByteArray& library)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Whether any connection of the bus belongs to the process.
bool OnTheBus(const QDBusConnection& bus, qint64 pid)
{
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    for (const QString& name : names.value()) {
        if (!name.startsWith(u':'))
            continue;
        const QDBusReply<uint> owner = bus.interface()->servicePid(name);
        if (owner.isValid() && owner.value() == pid)
            return true;
    }
    return false;
}

} // namespace

class MainSessionBusTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithoutTouchingTheBus();
};

void MainSessionBusTest::startsWithoutTouchingTheBus()
{
    PrivateSessionBus bus;
    QVERIFY2(!bus.Address().isEmpty(), "dbus-daemon (package dbus-daemon) does not start");
    const QDBusConnection watcher = QDBusConnection::connectToBus(bus.Address(), u"watcher"_s);
    QVERIFY(watcher.isConnected());

    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const QString program = dir.filePath(u"kavalo"_s);
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    // No day file and no question: the start-up check two seconds in fetches
    // the day, which shows it has run.
    PutFile(folder / "data.ini", CrLf({"[seaded]", "updateprompt=0", "[kanalactive]", "0=0"}));

    QProcess kavalo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.Address());
    kavalo.setProcessEnvironment(environment);
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());
    const qint64 pid = kavalo.processId();

    QTRY_VERIFY_WITH_TIMEOUT(Mapped(pid, "libcurl"), 20000);
    QVERIFY(!OnTheBus(watcher, pid));

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 20000);
    QDBusConnection::disconnectFromBus(u"watcher"_s);
}

QTEST_GUILESS_MAIN(MainSessionBusTest)
#include "main_sessionbus.moc"
