// The day schedule window and the details balloon on a real X server with a
// window manager, driven by real pointer events (xdotool).
#include "app/proov1.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "schedule/Unit2.h"
#include "schedule/detailsballoon.h"
#include "support/mainwindowfixture.h"
#include "ui/application.h"
#include "ui/ellipslabel.h"
#include "ui/messages.h"
#include "ui/skinpicture.h"

#include <QCursor>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <optional>

using namespace kavalo;
using kavalo::testing::MainWindowFixture;

namespace {

// Sets both the fixture's date and the day file that is written, so the schedule opened is that of
// the current day.
const QDate Today(2005, 2, 3);
const QColor Outline(0x40, 0x40, 0x40);

// Returns the trimmed standard output. A failure or a timeout of ten seconds only warns, so
// callers must check the result themselves; empty output makes ActiveWindow() 0.
QString Xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        qWarning() << "xdotool" << arguments << "failed:" << xdotool.readAllStandardError();
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

// With --sync xdotool returns once the pointer has moved, so a button event sent next happens at
// the new place.
void MovePointer(QPoint to)
{
    Xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y())});
}

void Click(QPoint at)
{
    MovePointer(at);
    Xdotool({"click", "1"});
}

// The window the window manager holds active.
WId ActiveWindow() { return Xdotool({"getactivewindow"}).toULongLong(); }

// xprop prints the ids in hexadecimal after a '#', separated by commas; base 16 accepts their 0x
// prefix. Without a '#' in the output the list is empty.
QList<WId> ManagedWindows()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST"});
    xprop.waitForFinished(10000);
    QList<WId> ids;
    const QString list = QString::fromLocal8Bit(xprop.readAllStandardOutput()).section(u'#', 1);
    for (const QString& id : list.split(u',', Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// Grabs from the root window rather than from a widget, so it sees what is really on the screen,
// overlapping windows included.
QColor ScreenPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Null when none is open and also when several are, so waiting on it waits for exactly one.
BalloonTip* OnlyBalloon()
{
    const auto open = BalloonTip::OpenBalloons();
    return open.size() == 1 ? open.front() : nullptr;
}

} // namespace

class DesktopDayScheduleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titleClickShowsBalloonAtThePointer();
    void switchingToAnotherApplicationClosesIt();
    void stripsMoveTheWindow_data();
    void stripsMoveTheWindow();

private:
    QPoint TitleCentre(int row) const;

    // Filled by init() and emptied by cleanup(), which Qt Test runs around each test function and
    // each data row.
    std::optional<MainWindowFixture> f_;
};

void DesktopDayScheduleTest::init()
{
    // A check that fails in cleanup() returns before its reset(); emplace then destroys the
    // fixture left behind.
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    // Settings and day file are written before the windows are made. The f2 values are the
    // position stripsMoveTheWindow() expects to start from.
    f_->folder.WriteSettings("[seaded]\r\nlastleft=40\r\nlasttop=40\r\nf2lastleft=600\r\nf2lasttop=300\r\n"
                             "[kanalactive]\r\n0=1\r\n1=etv\r\n");
    f_->folder.WriteDay(Today, "[etv]\r\n0=4\r\n1=06:00|Terevisioon|Hommikune saade\r\n"
                               "2=12:00|Lõunauudised|Päeva tähtsamad sündmused kodu- ja välismaalt\r\n"
                               "3=18:00|Õhtu|x\r\n4=21:00|Film|y\r\n");
    f_->form = std::make_unique<TForm1>();
    QVERIFY(f_->ShowAndWait());
    Form2 = new TForm2;
    ShowDaySchedule(1, QStringLiteral("ETV"));
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    // Qt's idea of the active window and the window manager's are separate, and the second may
    // lag; the tests compare both.
    QTRY_COMPARE(ActiveWindow(), Form2->winId());
}

void DesktopDayScheduleTest::cleanup()
{
    f_->CloseWindows();
    // Any message shown during a test fails it. The messages belong to the fixture, so they are
    // read before it goes.
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

QPoint DesktopDayScheduleTest::TitleCentre(int row) const
{
    // The index matches the numbers in the day file: label 2 is the 12:00 programme,
    // "Lõunauudised". Only the height is halved; the point lies 40 pixels from the left edge.
    const EllipsLabel* title = ScheduleTitleLabels[static_cast<std::size_t>(row)];
    return title->mapToGlobal(QPoint(40, title->height() / 2));
}

void DesktopDayScheduleTest::titleClickShowsBalloonAtThePointer()
{
    const QPoint at = TitleCentre(2);
    Click(at);
    QTRY_VERIFY(OnlyBalloon());
    // Becomes null when the balloon is deleted, which lets the end of the test tell deletion from
    // mere hiding.
    QPointer<BalloonTip> balloon = OnlyBalloon();
    QCOMPARE(balloon->Title(), QStringLiteral("Lõunauudised"));
    QVERIFY(QTest::qWaitForWindowExposed(balloon));
    // The pixel colours below are exact only at full opacity; before that they could be blended
    // with what lies underneath.
    QTRY_COMPARE(balloon->windowOpacity(), 1.0);

    // Its arrow tip is the pixel under the pointer, and its body covers the
    // window below it.
    QCOMPARE(QCursor::pos(), at);
    QCOMPARE(balloon->pos() + balloon->ArrowTip(), at);
    QTRY_COMPARE(ScreenPixel(at), Outline);
    // A point on the body's middle column, about four pixels above its lower edge.
    QCOMPARE(ScreenPixel(balloon->pos() + balloon->Body().center() + QPoint(0, balloon->Body().height() / 2 - 4)),
             balloon->palette().color(QPalette::ToolTipBase));
    // The pixel beside the tip, outside the shape, shows what is below.
    QVERIFY(ScreenPixel(at + QPoint(-2, 0)) != Outline);

    // The focus stayed where it was, and the balloon has no taskbar entry.
    QTest::qWait(200);
    QCOMPARE(QApplication::activeWindow(), Form2);
    QCOMPARE(ActiveWindow(), Form2->winId());
    // Shows that the list was really read: an empty one would satisfy the next check without
    // proving anything.
    QVERIFY(ManagedWindows().contains(Form2->winId()));
    QVERIFY(!ManagedWindows().contains(balloon->winId()));

    // A click on it closes it, still without moving the focus.
    Click(balloon->pos() + balloon->Body().center());
    QTRY_VERIFY(BalloonTip::OpenBalloons().empty());
    QTRY_VERIFY(balloon.isNull());
    // The balloon must be gone first, so that a focus change caused by its closing would be
    // noticed.
    QCOMPARE(ActiveWindow(), Form2->winId());
    QCOMPARE(QApplication::activeWindow(), Form2);
}

void DesktopDayScheduleTest::switchingToAnotherApplicationClosesIt()
{
    Click(TitleCentre(3));
    QTRY_VERIFY(OnlyBalloon());
    QPointer<BalloonTip> balloon = OnlyBalloon();

    // A separate process, because activating another window of this one would not be a switch
    // between applications.
    QProcess other;
    other.start(QStringLiteral("xmessage"), {"-geometry", "+60+700", "-name", "kavalotest", "Teine programm"});
    QVERIFY(other.waitForStarted());
    // --sync waits until the window exists, and --classname matches the name given with -name.
    // Should several ids come back, the first line is used.
    const QString otherWindow = Xdotool({"search", "--sync", "--classname", "kavalotest"}).section(u'\n', 0, 0);
    QVERIFY(!otherWindow.isEmpty());
    Xdotool({"windowactivate", "--sync", otherWindow});
    QTRY_VERIFY(BalloonTip::OpenBalloons().empty());
    QTRY_VERIFY(balloon.isNull());
    // Waiting for the end keeps this process from running on into the next test. On an earlier
    // failed check the QProcess destructor kills it.
    other.kill();
    other.waitForFinished();
}

void DesktopDayScheduleTest::stripsMoveTheWindow_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("button");   // X button number
    // Two strips with three buttons each make six rows, and each starts with a window freshly
    // placed by init().
    for (const bool bottom : {false, true}) {
        const QByteArray strip = bottom ? "bottom strip, " : "top strip, ";
        QTest::newRow(strip + "left") << bottom << 1;
        QTest::newRow(strip + "middle") << bottom << 2;
        QTest::newRow(strip + "right") << bottom << 3;
    }
}

void DesktopDayScheduleTest::stripsMoveTheWindow()
{
    QFETCH(bool, bottom);
    QFETCH(int, button);
    const QPoint start = Form2->pos();
    // The saved position at the end is checked in absolute numbers, so the start must be exactly
    // the one from the settings.
    QCOMPARE(start, QPoint(600, 300));
    const SkinPicture* strip = bottom ? Form2->Image2 : Form2->Image1;
    const QPoint grip = strip->mapToGlobal(QPoint(120, strip->height() / 2));

    MovePointer(grip);
    Xdotool({"mousedown", QString::number(button)});
    // Leaves time for the press to be handled before the pointer moves on.
    QTest::qWait(100);
    // Moves in small steps, as a hand would, instead of one jump; the last step is 8 * (10, 6) =
    // (80, 48) from the grip.
    for (int step = 1; step <= 8; ++step) {
        MovePointer(grip + QPoint(10 * step, 6 * step));
        QTest::qWait(20);
    }
    Xdotool({"mouseup", QString::number(button)});
    QTRY_COMPARE(Form2->pos(), start + QPoint(80, 48));

    // Released, it stays put.
    MovePointer(grip + QPoint(200, 150));
    // Gives a drag that had not ended time to show itself before the position is compared.
    QTest::qWait(300);
    QCOMPARE(Form2->pos(), start + QPoint(80, 48));
    Form2->close();
    // Read back from the file after closing: 600 + 80 = 680 and 300 + 48 = 348.
    QCOMPARE(IniFile(SettingsFile()).ReadInteger("seaded", "f2lastleft", 0), 680);
    QCOMPARE(IniFile(SettingsFile()).ReadInteger("seaded", "f2lasttop", 0), 348);
}

// Written out instead of QTEST_MAIN so that the windows run under KavaloApplication, which must
// exist before any of them.
int main(int argc, char** argv)
{
    KavaloApplication app(argc, argv);
    DesktopDayScheduleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "Unit2.moc"
