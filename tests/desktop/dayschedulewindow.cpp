// The day schedule window and the details balloon on a real X server with a
// window manager, driven by real pointer events (xdotool).
#include "app/mainwindow.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "desktop/xdesktop.h"
#include "schedule/dayschedulewindow.h"
#include "support/mainwindowfixture.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDate Today(2005, 2, 3);
const QColor Outline(0x40, 0x40, 0x40);

void MovePointer(QPoint to)
{
    Xdotool({u"mousemove"_s, u"--sync"_s, QString::number(to.x()), QString::number(to.y())});
}

void Click(QPoint at)
{
    MovePointer(at);
    Xdotool({u"click"_s, u"1"_s});
}

QColor ScreenPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

BalloonTip* OnlyBalloon()
{
    const auto open = BalloonTip::OpenBalloons();
    return open.size() == 1 ? open.front() : nullptr;
}

} // namespace

class DayScheduleWindowDesktopTest : public QObject {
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

    std::optional<MainWindowFixture> f_;
};

void DayScheduleWindowDesktopTest::init()
{
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    f_->folder.WriteSettings("[seaded]\r\nlastleft=40\r\nlasttop=40\r\nf2lastleft=600\r\nf2lasttop=300\r\n"
                             "[kanalactive]\r\n0=1\r\n1=etv\r\n");
    f_->folder.WriteDay(Today, "[etv]\r\n0=4\r\n1=06:00|Terevisioon|Hommikune saade\r\n"
                               "2=12:00|Lõunauudised|Päeva tähtsamad sündmused kodu- ja välismaalt\r\n"
                               "3=18:00|Õhtu|x\r\n4=21:00|Film|y\r\n");
    f_->Create();
    QVERIFY(f_->ShowAndWait());
    RenewDaySchedule();   // one left hidden by an earlier opening
    ShowDaySchedule(1, QStringLiteral("ETV"));
    QVERIFY(QTest::qWaitForWindowActive(TheDayScheduleWindow));
    QTRY_COMPARE(ActiveWindow(), TheDayScheduleWindow->winId());
}

void DayScheduleWindowDesktopTest::cleanup()
{
    f_->CloseWindows();
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

QPoint DayScheduleWindowDesktopTest::TitleCentre(int row) const
{
    const EllipsLabel* title = TheDayScheduleWindow->TitleLabel(row);
    return title->mapToGlobal(QPoint(40, title->height() / 2));
}

void DayScheduleWindowDesktopTest::titleClickShowsBalloonAtThePointer()
{
    const QPoint at = TitleCentre(2);
    Click(at);
    QTRY_VERIFY(OnlyBalloon());
    QPointer<BalloonTip> balloon = OnlyBalloon();
    QCOMPARE(balloon->Title(), QStringLiteral("Lõunauudised"));
    QVERIFY(QTest::qWaitForWindowExposed(balloon));
    QTRY_COMPARE(balloon->windowOpacity(), 1.0);

    // Its arrow tip is the pixel under the pointer, and its body covers the
    // window below it.
    QCOMPARE(QCursor::pos(), at);
    QCOMPARE(balloon->pos() + balloon->ArrowTip(), at);
    QTRY_COMPARE(ScreenPixel(at), Outline);
    QCOMPARE(ScreenPixel(balloon->pos() + balloon->Body().center() + QPoint(0, balloon->Body().height() / 2 - 4)),
             balloon->palette().color(QPalette::ToolTipBase));
    // The pixel beside the tip, outside the shape, shows what is below.
    QVERIFY(ScreenPixel(at + QPoint(-2, 0)) != Outline);

    // The focus stayed where it was, and the balloon has no taskbar entry,
    // once the window manager has dealt with the balloon's showing.
    QVERIFY(WindowManagerCaughtUp());
    QCOMPARE(QApplication::activeWindow(), TheDayScheduleWindow);
    QCOMPARE(ActiveWindow(), TheDayScheduleWindow->winId());
    QVERIFY(ClientList().contains(TheDayScheduleWindow->winId()));
    QVERIFY(!ClientList().contains(balloon->winId()));

    // A click on it closes it, still without moving the focus.
    Click(balloon->pos() + balloon->Body().center());
    QTRY_VERIFY(BalloonTip::OpenBalloons().empty());
    QTRY_VERIFY(balloon.isNull());
    QVERIFY(WindowManagerCaughtUp());
    QCOMPARE(ActiveWindow(), TheDayScheduleWindow->winId());
    QCOMPARE(QApplication::activeWindow(), TheDayScheduleWindow);
}

void DayScheduleWindowDesktopTest::switchingToAnotherApplicationClosesIt()
{
    Click(TitleCentre(3));
    QTRY_VERIFY(OnlyBalloon());
    QPointer<BalloonTip> balloon = OnlyBalloon();

    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {u"-geometry"_s, u"+60+700"_s, u"-name"_s, u"kavalotest"_s, u"Teine programm"_s});
    QVERIFY(other.waitForStarted());
    const QString otherWindow =
        Xdotool({u"search"_s, u"--sync"_s, u"--classname"_s, u"kavalotest"_s}).section(u'\n', 0, 0);
    QVERIFY(!otherWindow.isEmpty());
    Xdotool({u"windowactivate"_s, u"--sync"_s, otherWindow});
    QTRY_VERIFY(BalloonTip::OpenBalloons().empty());
    QTRY_VERIFY(balloon.isNull());
    other.kill();
    other.waitForFinished();
}

void DayScheduleWindowDesktopTest::stripsMoveTheWindow_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("button");   // X button number
    QTest::newRow("top strip, left") << false << 1;
    QTest::newRow("top strip, middle") << false << 2;
    QTest::newRow("top strip, right") << false << 3;
    QTest::newRow("bottom strip, left") << true << 1;
    QTest::newRow("bottom strip, middle") << true << 2;
    QTest::newRow("bottom strip, right") << true << 3;
}

// The left button hands the move to the window manager, the others move the
// window by following the mouse.
void DayScheduleWindowDesktopTest::stripsMoveTheWindow()
{
    QFETCH(bool, bottom);
    QFETCH(int, button);
    const QPoint start = TheDayScheduleWindow->pos();
    QCOMPARE(start, QPoint(600, 300));
    SkinPicture* strip = bottom ? TheDayScheduleWindow->BottomStrip() : TheDayScheduleWindow->TopStrip();
    const QPoint grip = strip->mapToGlobal(QPoint(120, strip->height() / 2));
    QSignalSpy pressed(strip, &SkinPicture::mouseDown);

    MovePointer(grip);
    Xdotool({u"mousedown"_s, QString::number(button)});
    // The press has reached the window, and whatever move it started has
    // begun before the pointer goes on.
    QTRY_COMPARE(pressed.count(), 1);
    QVERIFY(WindowManagerCaughtUp());
    for (int step = 1; step <= 8; ++step)
        MovePointer(grip + QPoint(10 * step, 6 * step));
    Xdotool({u"mouseup"_s, QString::number(button)});
    QTRY_COMPARE(TheDayScheduleWindow->pos(), start + QPoint(80, 48));

    // Released, it stays put.
    MovePointer(grip + QPoint(200, 150));
    QVERIFY(WindowManagerCaughtUp());
    QCOMPARE(ScreenPosition(TheDayScheduleWindow->winId()), start + QPoint(80, 48));
    QCOMPARE(TheDayScheduleWindow->pos(), start + QPoint(80, 48));
    TheDayScheduleWindow->close();
    QCOMPARE(IniFile(SettingsFile()).ReadInteger("seaded", "f2lastleft", 0), 680);
    QCOMPARE(IniFile(SettingsFile()).ReadInteger("seaded", "f2lasttop", 0), 348);
}

// A plain application, without the last net of KavaloApplication: the
// handlers report their own errors.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DayScheduleWindowDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dayschedulewindow.moc"
