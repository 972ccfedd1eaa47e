// The program itself, run from a folder of its own: at start-up it removes
// the temporaries that writers killed mid-write left there and in its data
// folder, and nothing else.

#include "support/builtprogram.h"
#include "support/onairfiles.h"
#include "support/plainfiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

using namespace Qt::StringLiterals;
using namespace kavalo::testing;
namespace fs = std::filesystem;

// Copies the built program into a temporary folder, puts whole files and cut-off, dot-named ones
// beside it, then starts the copy as a child process and compares the folder listings with the
// expected names. The listings must match exactly, so a lost file fails the test as surely as a
// leftover one. The files have to be in place before the process starts, because the removal
// belongs to its start-up.
class MainTemporariesTest : public QObject {
    Q_OBJECT
private slots:
    void startUpRemovesStaleTemporaries();
};

void MainTemporariesTest::startUpRemovesStaleTemporaries()
{
    QVERIFY2(QFile::exists(BuiltProgram()), qPrintable(BuiltProgram()));
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const QString program = dir.filePath(u"kavalo"_s);
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    const std::string settings = CrLf({"[seaded]", "lastleft=210", "lasttop=220", "[kanalactive]", "0=2"});
    PutFile(folder / "data.ini", settings);
    PutFile(folder / ".data.ini.Ab12Cd", settings.substr(0, 20));
    PutFile(folder / ".timers.ini.Xy98Zw", "[timers]\r\n");
    PutFile(folder / "notes.txt", "mine");
    // Day files marked present, so nothing is fetched meanwhile.
    fs::create_directory(folder / "data");
    std::set<std::string> dayFiles;
    // Real dates, because the child process has its own clock and one set in this process cannot
    // reach it.
    for (const QDate day : {QDate::currentDate().addDays(-1), QDate::currentDate()}) {
        const std::string name = day.toString(u"yyyy-MM-dd").toStdString() + ".ini";
        PutFile(folder / "data" / name, CrLf({"[info]", "0=0", "olemas=1"}));
        dayFiles.insert(name);
        PutFile(folder / "data" / ("." + name + ".Qq11Rr"), "[info]\r\n0=");
    }

    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());

    const std::set<std::string> kept{"data", "data.ini", "kavalo", "notes.txt"};
    // The removal happens in another process at an unknown moment, so the listing is read again
    // until it matches or the wait runs out.
    QTRY_COMPARE(Names(folder), kept);
    QTRY_COMPARE(Names(folder / "data"), dayFiles);
    QCOMPARE(FileBytes(folder / "notes.txt").value_or(""), std::string("mine"));

    ::kill(static_cast<pid_t>(kavalo.processId()), SIGTERM);
    // QProcess notices the exit through the event loop, which this macro keeps running for up to
    // 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 20000);
}

QTEST_GUILESS_MAIN(MainTemporariesTest)
#include "main_temporaries.moc"
