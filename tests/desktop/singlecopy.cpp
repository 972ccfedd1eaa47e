// One running Kavalo a program folder, with the built program on a real X
// server: a second start brings the first one's window forward and ends
// without touching a file; a copy that was killed leaves nothing in the way;
// a copy of another folder runs on its own.

#include "data/atomicfile.h"
#include "desktop/trayhost.h"
#include "desktop/xdesktop.h"
#include "support/builtprogram.h"
#include "support/onairfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kavalo::testing;

namespace {

// A program folder of its own with a copy of the built program, settings
// and day files marked present, so nothing is fetched.
class ProgramFolder {
public:
    // Takes the lines to put under [seaded]; an empty list leaves that section bare.
    explicit ProgramFolder(const std::vector<std::string>& seaded)
    {
        QFile::copy(BuiltProgram(), Program());
        QFile::setPermissions(Program(), QFile::permissions(BuiltProgram()));
        std::string settings = CrLf({"[seaded]"});
        // These lines must come straight after the [seaded] header, since an ini line belongs to
        // the last section named above it. With "startmin=1" the order is [seaded], startmin=1,
        // [kanalactive], 0=2.
        for (const std::string& line : seaded)
            settings += CrLf({line});
        settings += CrLf({"[kanalactive]", "0=2"});
        kavalo::ReplaceFileAtomically(folder_.filePath(u"data.ini"_s).toStdString(), settings);
        QDir(folder_.path()).mkdir(u"data"_s);
        // The program runs as a separate process on the real clock, so the days are taken from
        // today's date and not from a fixed one.
        for (const QDate day : {QDate::currentDate().addDays(-1), QDate::currentDate()})
            kavalo::ReplaceFileAtomically(
                folder_.filePath(u"data/"_s + day.toString(u"yyyy-MM-dd") + u".ini"_s).toStdString(),
                CrLf({"[info]", "0=0", "olemas=1"}));
    }

    QString Program() const { return folder_.filePath(u"kavalo"_s); }

    // Every file under the folder with a digest of its content and its
    // modification time.
    QMap<QString, QString> Files() const
    {
        // Two of these maps are equal only if no file was added, removed, altered or touched. The
        // time catches a file rewritten with the same bytes, which the digest alone would miss.
        QMap<QString, QString> files;
        QDirIterator it(folder_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            files.insert(path, QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()) +
                                   u' ' + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch()));
        }
        return files;
    }

private:
    // Removes the folder when destroyed. Tests declare the ProgramFolder before its processes, so
    // these are gone before the files they run from.
    QTemporaryDir folder_;
};

// Returns without waiting for the start; callers do that themselves. If a check ends a test early,
// destroying the QProcess kills the program.
std::unique_ptr<QProcess> Start(const ProgramFolder& folder)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(folder.Program());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    return process;
}

// The program's main window, mapped, or 0.
quintptr MainWindowOf(const QProcess& process)
{
    const QString found = RunTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                 QString::number(process.processId()), u"--name"_s, u"^Hetkel eetris$"_s});
    // The search may print several lines, of which the first is used. Empty output converts to 0,
    // so callers can poll until the number is not 0.
    return found.section(QLatin1Char('\n'), 0, 0).trimmed().toULongLong();
}

// Any of the program's main windows, mapped or not, or 0.
quintptr AnyMainWindowOf(const QProcess& process)
{
    // Leaves out --onlyvisible, because a window hidden in the tray or minimised is not mapped and
    // MainWindowOf would give 0 for it.
    const QString found = RunTool(u"xdotool"_s, {u"search"_s, u"--pid"_s, QString::number(process.processId()),
                                                 u"--name"_s, u"^Hetkel eetris$"_s});
    return found.section(QLatin1Char('\n'), 0, 0).trimmed().toULongLong();
}

void End(QProcess& process)
{
    // This return also guards the signal below: a process that is not running has the number 0,
    // and kill with 0 would signal the test's own process group.
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // Gives the program ten seconds to end by itself after SIGTERM before it is forced.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

// The tests share no members: each makes its own folders and processes and works on the built
// program only from outside, through signals, exit codes, files and what the X server reports.
class SingleCopyTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartBringsTheFirstForward_data();
    void aSecondStartBringsTheFirstForward();
    void aKilledCopyLeavesNothingInTheWay();
    void anotherFolderRunsOnItsOwn();
};

void SingleCopyTest::aSecondStartBringsTheFirstForward_data()
{
    QTest::addColumn<QString>("where");   // where the first copy's window is: "behind", "tray", "taskbar"

    QTest::newRow("behind another window") << u"behind"_s;
    QTest::newRow("in the tray") << u"tray"_s;
    QTest::newRow("minimised to the taskbar, no tray") << u"taskbar"_s;
}

void SingleCopyTest::aSecondStartBringsTheFirstForward()
{
    QFETCH(QString, where);

    std::unique_ptr<TrayHost> tray;
    // The tray must own its selection before the program starts. In the "taskbar" row no tray is
    // started, so the same startmin=1 leads to a minimised window instead of a docked icon.
    if (where == u"tray"_s) {
        tray = std::make_unique<TrayHost>();
        QVERIFY(tray->Ready());
    }
    const ProgramFolder folder(where == u"behind"_s ? std::vector<std::string>{}
                                                     : std::vector<std::string>{"startmin=1"});
    const std::unique_ptr<QProcess> first = Start(folder);
    QVERIFY(first->waitForStarted());
    // Kept from before the second start, so that the window found active at the end is known to be
    // the first copy's own.
    quintptr window = 0;
    QProcess other;
    if (where == u"behind"_s) {
        QVERIFY(QTest::qWaitFor([&] { return (window = MainWindowOf(*first)) != 0; }, 20000));
        other.start(u"xmessage"_s, {u"-geometry"_s, u"+100+100"_s, u"teine programm"_s});
        quintptr otherWindow = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                otherWindow = Xdotool({u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"^xmessage$"_s})
                                  .section(QLatin1Char('\n'), 0, 0)
                                  .toULongLong();
                return otherWindow != 0;
            },
            10000));
        // Activated explicitly, so the first copy's window is surely not the active one when the
        // second start comes.
        Xdotool({u"windowactivate"_s, QString::number(otherWindow)});
        QTRY_COMPARE(ActiveWindow(), otherWindow);
    } else if (where == u"tray"_s) {
        QVERIFY(QTest::qWaitFor([&] { return tray->DockedIconOf(first->processId()) != 0; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return (window = AnyMainWindowOf(*first)) != 0; }, 20000));
        // Lets a pending mapping or unmapping take effect before the window is checked to be
        // hidden.
        QVERIFY(WindowManagerCaughtUp());
        QVERIFY(!TrayHost::Viewable(window));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return (window = AnyMainWindowOf(*first)) != 0; }, 20000));
        QTRY_VERIFY_WITH_TIMEOUT(Property(window, "WM_STATE").contains(u"Iconic"_s), 20000);
    }
    // Things have to settle before the snapshot, since any file touched after it counts against
    // the second start.
    QVERIFY(WindowManagerCaughtUp());
    const QMap<QString, QString> before = folder.Files();

    const std::unique_ptr<QProcess> second = Start(folder);
    QVERIFY(second->waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // The clock runs from the moment the process has started. Waiting up to five seconds for a
    // limit of one lets a slow end, say 1800 ms, be reported with its figure instead of as a bare
    // timeout.
    QVERIFY(second->waitForFinished(5000));
    const qint64 took = clock.elapsed();
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(took < 1000, qPrintable(u"%1 ms"_s.arg(took)));

    QTRY_VERIFY(TrayHost::Viewable(window));
    QTRY_COMPARE(ActiveWindow(), window);
    // WM_STATE must have gone from Iconic to Normal in the minimised row; being viewable and
    // active is checked for all three.
    QVERIFY(Property(window, "WM_STATE").contains(u"Normal"_s));
    QCOMPARE(folder.Files(), before);
    QCOMPARE(first->state(), QProcess::Running);

    End(*first);
    // Started only in the "behind" row; for a QProcess that never ran both calls do nothing.
    other.kill();
    other.waitForFinished(5000);
}

void SingleCopyTest::aKilledCopyLeavesNothingInTheWay()
{
    const ProgramFolder folder({});
    const std::unique_ptr<QProcess> killed = Start(folder);
    QVERIFY(killed->waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return MainWindowOf(*killed) != 0; }, 20000));
    // SIGKILL cannot be caught, so the program gets no chance to tidy up and whatever it keeps
    // while running is left behind.
    killed->kill();
    QVERIFY(killed->waitForFinished(5000));

    const std::unique_ptr<QProcess> next = Start(folder);
    QVERIFY(next->waitForStarted());
    // A visible window shows that this copy took over, where one that found another running would
    // have ended.
    QVERIFY(QTest::qWaitFor([&] { return MainWindowOf(*next) != 0; }, 20000));
    // It listens in its turn: a further start hands over to it.
    const std::unique_ptr<QProcess> further = Start(folder);
    QVERIFY(further->waitForFinished(5000));
    QCOMPARE(further->exitCode(), 0);
    QCOMPARE(next->state(), QProcess::Running);
    End(*next);
}

void SingleCopyTest::anotherFolderRunsOnItsOwn()
{
    const ProgramFolder one({});
    const ProgramFolder two({});
    // Both are started before either is waited for, so their starts overlap.
    const std::unique_ptr<QProcess> first = Start(one);
    const std::unique_ptr<QProcess> second = Start(two);
    QVERIFY(first->waitForStarted() && second->waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return MainWindowOf(*first) != 0; }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return MainWindowOf(*second) != 0; }, 20000));
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(second->state(), QProcess::Running);
    End(*first);
    End(*second);
    // End sends SIGTERM, so a code of 0 expects the program to turn that signal into an ordinary
    // exit.
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);
}

QTEST_MAIN(SingleCopyTest)
#include "singlecopy.moc"
