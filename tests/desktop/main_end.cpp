// The program itself, run from a folder of its own on a real X server: it
// ends the ordinary way, storing its window's place, however it is told to.

#include "data/atomicfile.h"
#include "data/inifile.h"
#include "desktop/xdesktop.h"
#include "support/onairfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace kavalo::testing;

namespace {

// The build puts the program beside the tests' folder.
QString BuiltProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../program/kavalo"));
}

quintptr WaitForWindow(qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        const QString found = RunTool(QStringLiteral("xdotool"),
                                      {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "Hetkel eetris"});
        const QString first = found.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!first.isEmpty() && Property(first.toULongLong(), "_NET_FRAME_EXTENTS").contains(QLatin1Char('=')))
            return first.toULongLong();
        QTest::qWait(50);
    }
    return 0;
}

} // namespace

class ProgramEndTest : public QObject {
    Q_OBJECT
private slots:
    void EndsTheOrdinaryWay_data();
    void EndsTheOrdinaryWay();
};

void ProgramEndTest::EndsTheOrdinaryWay_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("closed by the window manager") << "close";
    QTest::newRow("SIGTERM") << "term";
    QTest::newRow("SIGINT") << "int";
}

void ProgramEndTest::EndsTheOrdinaryWay()
{
    QFETCH(QString, how);

    QVERIFY2(QFile::exists(BuiltProgram()), qPrintable(BuiltProgram()));
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("kavalo"));
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    kavalo::ReplaceFileAtomically((folder.path() + "/data.ini").toStdString(),
                                  CrLf({"[seaded]", "lastleft=210", "lasttop=220", "[kanalactive]", "0=2"}));
    // Day files marked present, so nothing is fetched meanwhile.
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    for (const QDate day : {QDate::currentDate().addDays(-1), QDate::currentDate()})
        kavalo::ReplaceFileAtomically(
            (folder.path() + "/data/" + day.toString(u"yyyy-MM-dd") + ".ini").toStdString(),
            CrLf({"[info]", "0=0", "olemas=1"}));

    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());
    const quintptr window = WaitForWindow(kavalo.processId());
    QVERIFY(window);
    QTRY_COMPARE(ScreenPosition(window), QPoint(210, 220));

    // Moved by the window manager, as a user may.
    Xdotool({"windowmove", QString::number(window), "340", "360"});
    QTRY_COMPARE(ScreenPosition(window), QPoint(340, 360));
    QTest::qWait(200);

    if (how == "close")
        RunTool(QStringLiteral("wmctrl"), {"-i", "-c", HexId(window)});
    else
        ::kill(static_cast<pid_t>(kavalo.processId()), how == "term" ? SIGTERM : SIGINT);

    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 20000);
    QCOMPARE(kavalo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kavalo.exitCode(), 0);
    const kavalo::IniFile settings((folder.path() + "/data.ini").toStdString());
    QCOMPARE(settings.ReadInteger("seaded", "lastleft", 0), 340);
    QCOMPARE(settings.ReadInteger("seaded", "lasttop", 0), 360);
    QCOMPARE(settings.ReadInteger("seaded", "laius", 0), 320);
}

QTEST_MAIN(ProgramEndTest)
#include "main_end.moc"
