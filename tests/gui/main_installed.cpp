// The program itself, installed under a prefix: its files go to the user's
// data folder, made at its first start, the day comes from the server that
// data.ini names, and nothing is written beside the program file.

#include "support/builtprogram.h"
#include "support/plainfiles.h"
#include "support/scriptedhttpserver.h"

#include <QCoreApplication>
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
using namespace kavalo;
using namespace kavalo::testing;
namespace fs = std::filesystem;

class MainInstalledTest : public QObject {
    Q_OBJECT
private slots:
    void keepsTheUsersFilesInTheUsersFolder();
};

void MainInstalledTest::keepsTheUsersFilesInTheUsersFolder()
{
    QVERIFY2(QFile::exists(BuiltProgram()), qPrintable(BuiltProgram()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path root = dir.path().toStdString();
    const fs::path bin = root / "usr" / "bin";
    const fs::path share = root / "usr" / "share" / "kavalo";
    fs::create_directories(bin);
    fs::create_directories(share);
    fs::create_directories(root / "home");
    fs::create_directories(root / "run");
    const QString program = QString::fromStdString((bin / "kavalo").string());
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    PutFile(share / "installed", "mark");

    ScriptedHttpServer server;
    // Today's text, then nothing for the days after it, which ends the run
    // that fetches them ahead at its first.
    server.Answer({{ScriptedHttpServer::Response(200, "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=1\n1=06:00|Terevisioon|\n"),
                    false, {}},
                   {ScriptedHttpServer::Response(404, ""), false, {}}});
    // The user's data.ini, there before the first start: the server it names.
    const fs::path userFolder = root / "home" / ".local" / "share" / "Kavalo";
    fs::create_directories(userFolder);
    PutFile(userFolder / "data.ini", "[seaded]\r\nserveraddress=" + server.BaseAddress() + "kava/\r\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, QString::fromStdString((root / "home").string()));
    environment.remove(u"XDG_DATA_HOME"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, QString::fromStdString((root / "run").string()));
    for (const QString& name : {u"http_proxy"_s, u"all_proxy"_s, u"ALL_PROXY"_s})
        environment.remove(name);
    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessEnvironment(environment);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());

    // The start-up check finds no day and fetches it from data.ini's server.
    // Then the day after it, from the same server.
    QTRY_COMPARE_WITH_TIMEOUT(server.RequestCount(), std::size_t(2), 20000);
    QVERIFY(server.Requests().at(0).starts_with("GET /kava/"));
    QVERIFY(server.Requests().at(1).starts_with("GET /kava/"));
    QTRY_VERIFY_WITH_TIMEOUT(fs::is_directory(userFolder / "data") && !Names(userFolder / "data").empty(), 20000);

    ::kill(static_cast<pid_t>(kavalo.processId()), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 20000);
    QCOMPARE(kavalo.exitStatus(), QProcess::NormalExit);

    const auto dayFiles = Names(userFolder / "data");
    QCOMPARE(dayFiles.size(), std::size_t(1));
    QVERIFY(dayFiles.begin()->ends_with(".ini"));
    // The window's place went to the user's data.ini at the end.
    QVERIFY(FileBytes(userFolder / "data.ini").value_or("").find("lastleft=") != std::string::npos);
    QCOMPARE(Names(bin), std::set<std::string>{"kavalo"});
    QCOMPARE(Names(share), std::set<std::string>{"installed"});
    QCOMPARE(Names(root / "usr"), (std::set<std::string>{"bin", "share"}));
}

QTEST_GUILESS_MAIN(MainInstalledTest)
#include "main_installed.moc"
