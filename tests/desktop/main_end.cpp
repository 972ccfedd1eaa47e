// The program itself, run from a folder of its own on a real X server: it
// ends the ordinary way, storing its window's place, however it is told to,
// and a signal ends it also while one of its message boxes is open.

#include "data/atomicfile.h"
#include "data/inifile.h"
#include "desktop/xdesktop.h"
#include "support/builtprogram.h"
#include "support/onairfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kavalo::testing;

namespace {

// The program's window of that name once the window manager has framed it,
// or 0; the main window by default, "^Kavalo$" for a message box.
quintptr FramedWindow(qint64 pid, const QString& name = u"^Hetkel eetris$"_s)
{
    const QString found =
        RunTool(QStringLiteral("xdotool"),
                {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid), u"--name"_s, name});
    const quintptr first = found.section(QLatin1Char('\n'), 0, 0).trimmed().toULongLong();
    return first && Property(first, "_NET_FRAME_EXTENTS").contains(QLatin1Char('=')) ? first : 0;
}

// Tells the running program to end, given its process and its main window.
using Ending = std::function<void(const QProcess& program, quintptr window)>;

void Signal(const QProcess& program, int signal) { ::kill(static_cast<pid_t>(program.processId()), signal); }

// Prepares the program folder so that a message box opens, and gives the
// window manager's part in it: nothing, or closing the main window.
using BoxOpening = std::function<void(const QString& folder)>;

void WriteFile(const QString& file, const std::string& content)
{
    kavalo::ReplaceFileAtomically(file.toStdString(), content);
}

// Day files of yesterday and today, marked present so nothing is fetched.
void WriteDays(const QString& folder, const std::string& channel)
{
    QDir(folder).mkdir(u"data"_s);
    for (const QDate day : {QDate::currentDate().addDays(-1), QDate::currentDate()})
        WriteFile(folder + u"/data/"_s + day.toString(u"yyyy-MM-dd") + u".ini"_s,
                  CrLf({"[info]", "0=1", "1=k1", "olemas=1"}) + channel);
}

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(BoxOpening)

class MainEndTest : public QObject {
    Q_OBJECT
private slots:
    void endsTheOrdinaryWay_data();
    void endsTheOrdinaryWay();
    void signalEndsItWhileABoxIsOpen_data();
    void signalEndsItWhileABoxIsOpen();
    void readOnlySettingsAreToldOnceAtTheEnd();
    void storesTheDayWindowsPlaceThoughNeverOpened_data();
    void storesTheDayWindowsPlaceThoughNeverOpened();
};

void MainEndTest::endsTheOrdinaryWay_data()
{
    QTest::addColumn<Ending>("end");

    QTest::newRow("closed by the window manager") << Ending([](const QProcess&, quintptr window) {
        RunTool(QStringLiteral("wmctrl"), {u"-i"_s, u"-c"_s, HexId(window)});
    });
    // The menu of the caption's menu picture is the tray icon's; its last
    // item is "Välju".
    QTest::newRow("Välju from the menu") << Ending([](const QProcess& program, quintptr window) {
        const auto shown = [&program] {
            return Xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(program.processId())})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .size();
        };
        const qsizetype before = shown();
        const QPoint picture = ScreenPosition(window) + QPoint(286, 6);
        Xdotool({u"mousemove"_s, u"--sync"_s, QString::number(picture.x()), QString::number(picture.y())});
        Xdotool({u"click"_s, u"1"_s});
        QVERIFY(QTest::qWaitFor([&] { return shown() > before; }, 10000));
        Xdotool({u"key"_s, u"Up"_s, u"Return"_s});
    });
    QTest::newRow("SIGTERM") << Ending([](const QProcess& program, quintptr) { Signal(program, SIGTERM); });
    QTest::newRow("SIGINT") << Ending([](const QProcess& program, quintptr) { Signal(program, SIGINT); });
}

void MainEndTest::endsTheOrdinaryWay()
{
    QFETCH(Ending, end);

    QVERIFY2(QFile::exists(BuiltProgram()), qPrintable(BuiltProgram()));
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("kavalo"));
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    kavalo::ReplaceFileAtomically((folder.path() + u"/data.ini"_s).toStdString(),
                                  CrLf({"[seaded]", "lastleft=210", "lasttop=220", "[kanalactive]", "0=2"}));
    // Day files marked present, so nothing is fetched meanwhile.
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    for (const QDate day : {QDate::currentDate().addDays(-1), QDate::currentDate()})
        kavalo::ReplaceFileAtomically(
            (folder.path() + u"/data/"_s + day.toString(u"yyyy-MM-dd") + u".ini"_s).toStdString(),
            CrLf({"[info]", "0=0", "olemas=1"}));

    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());
    quintptr window = 0;
    QVERIFY(QTest::qWaitFor([&] { return (window = FramedWindow(kavalo.processId())) != 0; }, 20000));
    QTRY_COMPARE(ScreenPosition(window), QPoint(210, 220));

    // Moved by the window manager, as a user may.
    Xdotool({u"windowmove"_s, QString::number(window), u"340"_s, u"360"_s});
    QTRY_COMPARE(ScreenPosition(window), QPoint(340, 360));

    end(kavalo, window);

    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 20000);
    QCOMPARE(kavalo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kavalo.exitCode(), 0);
    const kavalo::IniFile settings((folder.path() + u"/data.ini"_s).toStdString());
    QCOMPARE(settings.ReadInteger("seaded", "lastleft", 0), 340);
    QCOMPARE(settings.ReadInteger("seaded", "lasttop", 0), 360);
    QCOMPARE(settings.ReadInteger("seaded", "laius", 0), 320);
}

void MainEndTest::signalEndsItWhileABoxIsOpen_data()
{
    QTest::addColumn<BoxOpening>("opening");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("stores");   // the end could store the place

    // A malformed entry: the rows report it while the main window is made,
    // before the event loop runs.
    const BoxOpening atStart = [](const QString& folder) {
        WriteFile(folder + u"/data.ini"_s, CrLf({"[kanalactive]", "0=1", "1=k1"}));
        WriteDays(folder, CrLf({"[k1]", "0=1", "1=2l:00|Film|f"}));
    };
    // A settings file that cannot be replaced: the end reports it after the
    // event loop has ended.
    const BoxOpening atEnd = [](const QString& folder) {
        QDir(folder).mkdir(u"data.ini"_s);
        WriteDays(folder, CrLf({"[k1]", "0=0"}));
    };
    QTest::newRow("error at start, SIGTERM") << atStart << int(SIGTERM) << true;
    QTest::newRow("error at start, SIGINT") << atStart << int(SIGINT) << true;
    QTest::newRow("failed store at the end, SIGTERM") << atEnd << int(SIGTERM) << false;
}

void MainEndTest::signalEndsItWhileABoxIsOpen()
{
    QFETCH(BoxOpening, opening);
    QFETCH(int, signal);
    QFETCH(bool, stores);

    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("kavalo"));
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    opening(folder.path());

    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());
    if (!stores) {
        quintptr window = 0;
        QVERIFY(QTest::qWaitFor([&] { return (window = FramedWindow(kavalo.processId())) != 0; }, 20000));
        RunTool(QStringLiteral("wmctrl"), {u"-i"_s, u"-c"_s, HexId(window)});
    }
    QVERIFY(QTest::qWaitFor([&] { return FramedWindow(kavalo.processId(), u"^Kavalo$"_s) != 0; }, 20000));

    Signal(kavalo, signal);

    // Two seconds at the most, and some for a loaded machine to notice.
    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 4000);
    QCOMPARE(kavalo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kavalo.exitCode(), 0);   // ended the ordinary way, not by the deadline
    if (stores) {
        const kavalo::IniFile settings((folder.path() + u"/data.ini"_s).toStdString());
        QCOMPARE(settings.ReadInteger("seaded", "laius", 0), 320);
    }
}

// A settings file the user may not write: the end tells it in one box;
// closing that box ends the program, with no second box behind it. The day
// schedule window, renewed by a click, has nothing new to store until then.
void MainEndTest::readOnlySettingsAreToldOnceAtTheEnd()
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("kavalo"));
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    const QString settings = folder.filePath(u"data.ini"_s);
    WriteFile(settings, CrLf({"[seaded]", "lastleft=210", "lasttop=220", "[kanalactive]", "0=1", "1=k1", "[kanalinimed]",
                              "k1=ETV"}));
    WriteDays(folder.path(), CrLf({"[k1]", "0=1", "1=06:00|Hommik|h"}));
    QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());
    quintptr window = 0;
    QVERIFY(QTest::qWaitFor([&] { return (window = FramedWindow(kavalo.processId())) != 0; }, 20000));
    // The day schedule window open too: its place goes into the same store.
    QTRY_COMPARE(ScreenPosition(window), QPoint(210, 220));
    Xdotool({u"mousemove"_s, u"220"_s, u"238"_s, u"click"_s, u"1"_s});
    QVERIFY(QTest::qWaitFor([&] { return FramedWindow(kavalo.processId(), u"^ETV$"_s) != 0; }, 20000));
    RunTool(QStringLiteral("wmctrl"), {u"-i"_s, u"-c"_s, HexId(window)});

    // The search matches the program's windows by their class "kavalo" too.
    const auto boxes = [&] {
        QList<quintptr> found;
        const QString ids = RunTool(QStringLiteral("xdotool"), {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                               QString::number(kavalo.processId()), u"--name"_s,
                                                               u"^Kavalo$"_s});
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (const quintptr box = id.trimmed().toULongLong();
                box && RunTool(QStringLiteral("xdotool"), {u"getwindowname"_s, id.trimmed()}).trimmed() == u"Kavalo"_s)
                found << box;
        return found;
    };
    QVERIFY(QTest::qWaitFor([&] { return boxes().size() == 1; }, 20000));
    const quintptr box = boxes().front();
    // Its text is the offscreen tests' part (tests/gui/mainwindow.cpp); here
    // the real end shows it once.
    Xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(box)});
    Xdotool({u"key"_s, u"Return"_s});
    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 10000);
    QCOMPARE(kavalo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kavalo.exitCode(), 0);
    QCOMPARE(kavalo::IniFile(settings.toStdString()).ReadInteger("seaded", "lastleft", 0), 210);
}

void MainEndTest::storesTheDayWindowsPlaceThoughNeverOpened_data()
{
    QTest::addColumn<QStringList>("stored");   // its lines of [seaded] before the start
    QTest::addColumn<QList<int>>("place");     // f2lastleft, f2lasttop, f2laius at the end

    // A window never placed stores no place: its first opening goes beside
    // the main window.
    QTest::newRow("none stored: none stored") << QStringList{} << QList<int>{-1, -1, -1};
    QTest::newRow("a stored place") << QStringList{u"f2lastleft=30"_s, u"f2lasttop=40"_s, u"f2laius=250"_s}
                                    << QList<int>{30, 40, 250};
    QTest::newRow("no whole numbers: the defaults")
        << QStringList{u"f2lastleft=x"_s, u"f2lasttop=4.5"_s, u"f2laius="_s} << QList<int>{-1, -1, -1};
}

// The day schedule window is made only when a channel is clicked; the end
// stores its place as if it had been made at the start.
void MainEndTest::storesTheDayWindowsPlaceThoughNeverOpened()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, place);

    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("kavalo"));
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    std::vector<std::string> lines{"[seaded]", "lastleft=210", "lasttop=220"};
    for (const QString& line : stored)
        lines.push_back(line.toStdString());
    lines.insert(lines.end(), {"[kanalactive]", "0=1", "1=k1", "[kanalinimed]", "k1=ETV"});
    const QString settings = folder.filePath(u"data.ini"_s);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    WriteFile(settings, text);
    WriteDays(folder.path(), CrLf({"[k1]", "0=1", "1=06:00|Hommik|h"}));

    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return FramedWindow(kavalo.processId()) != 0; }, 20000));
    Signal(kavalo, SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 20000);
    QCOMPARE(kavalo.exitCode(), 0);

    const kavalo::IniFile file(settings.toStdString());
    QCOMPARE((QList<int>{file.ReadInteger("seaded", "f2lastleft", -1), file.ReadInteger("seaded", "f2lasttop", -1),
                         file.ReadInteger("seaded", "f2laius", -1)}),
             place);
    QCOMPARE(file.ReadInteger("seaded", "lastleft", 0), 210);
}

QTEST_MAIN(MainEndTest)
#include "main_end.moc"
