// The main window on a real X server with a window manager: what only a
// desktop shows.

#include "desktop/xdesktop.h"
#include "onair/onairrows.h"
#include "support/mainwindowfixture.h"
#include "ui/skinpicture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDateTime Evening(QDate(2026, 3, 10), QTime(21, 40));

struct Fixture : MainWindowFixture {
    Fixture() : MainWindowFixture(Evening) {}

    // Shown and taken in by the window manager, which sets the frame's extents.
    bool ShowAndWaitForManager()
    {
        return ShowAndWait() &&
               QTest::qWaitFor([this] { return Property(Id(), "_NET_FRAME_EXTENTS").contains(QLatin1Char('=')); }, 5000);
    }

    // The X window as it is now: a change of the stay-on-top flag replaces it.
    quintptr Id() const { return form->windowHandle()->winId(); }
};

bool SkipsTaskbar(quintptr window)
{
    return Property(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
}

} // namespace

class MainWindowDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void showsWithoutFrameOrTaskbarEntryAtTheStoredPlace();
    void staysOffTheTaskbarWhenShownAgain();
    void stripsMoveTheWindow_data();
    void stripsMoveTheWindow();
    void staysAboveOtherWindowsAsSet_data();
    void staysAboveOtherWindowsAsSet();
};

void MainWindowDesktopTest::showsWithoutFrameOrTaskbarEntryAtTheStoredPlace()
{
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=150", "lasttop=170", "[kanalactive]", "0=3"}));
    f.Create();
    QVERIFY(f.ShowAndWaitForManager());

    QCOMPARE(Property(f.Id(), "_NET_FRAME_EXTENTS").trimmed(),
             QStringLiteral("_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0"));
    QTRY_VERIFY(SkipsTaskbar(f.Id()));
    QTRY_COMPARE(ScreenPosition(f.Id()), QPoint(150, 170));
    // A plain window of its own kind, not a tool or a dialog.
    QVERIFY(Property(f.Id(), "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")));
    QVERIFY(Property(f.Id(), "WM_NAME").contains(QStringLiteral("Hetkel eetris")));
}

void MainWindowDesktopTest::staysOffTheTaskbarWhenShownAgain()
{
    Fixture f;
    f.Create();
    QVERIFY(f.ShowAndWaitForManager());
    QTRY_VERIFY(SkipsTaskbar(f.Id()));

    // As the tray does: hidden, then shown again.
    const quintptr shown = f.Id();
    f.form->hide();
    QTRY_VERIFY(!f.form->isVisible());
    // Shown again only once the window manager has let it go.
    QTRY_VERIFY(!ClientList().contains(shown));
    QVERIFY(f.ShowAndWaitForManager());
    QTRY_VERIFY(SkipsTaskbar(f.Id()));

    // A change of "aontop" makes the window anew.
    f.folder.WriteSettings(CrLf({"[seaded]", "aontop=1"}));
    f.form->ApplyWindowSettings();
    QVERIFY(f.ShowAndWaitForManager());
    QTRY_VERIFY(SkipsTaskbar(f.Id()));
    QTRY_COMPARE(ScreenPosition(f.Id()), QPoint(200, 200));
}

void MainWindowDesktopTest::stripsMoveTheWindow_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("button");   // X button number

    QTest::newRow("top strip, left button") << false << 1;
    QTest::newRow("top strip, right button") << false << 3;
    QTest::newRow("bottom strip, left button") << true << 1;
    QTest::newRow("bottom strip, right button") << true << 3;
}

// The left button hands the move to the window manager, the right one moves
// the window by following the mouse.
void MainWindowDesktopTest::stripsMoveTheWindow()
{
    QFETCH(bool, bottom);
    QFETCH(int, button);

    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=300", "lasttop=250", "[kanalactive]", "0=4"}));
    f.Create();
    QVERIFY(f.ShowAndWaitForManager());
    QTRY_COMPARE(ScreenPosition(f.Id()), QPoint(300, 250));

    SkinPicture* strip = bottom ? f.form->BottomStrip() : f.form->TopStrip();
    const int stripY = bottom ? f.form->height() - 3 : 5;
    const QPoint grab(300 + 120, 250 + stripY);
    const auto movePointer = [](QPoint to) {
        Xdotool({u"mousemove"_s, u"--sync"_s, QString::number(to.x()), QString::number(to.y())});
    };
    const QString number = QString::number(button);
    QSignalSpy pressed(strip, &SkinPicture::mouseDown);
    movePointer(grab);
    Xdotool({u"mousedown"_s, number});
    // The press has reached the window, and whatever move it started has
    // begun before the pointer goes on.
    QTRY_COMPARE(pressed.count(), 1);
    QVERIFY(WindowManagerCaughtUp());
    // In steps, as a hand moves it.
    for (int step = 1; step <= 8; ++step)
        movePointer(grab + QPoint(10 * step, 5 * step));
    Xdotool({u"mouseup"_s, number});

    QTRY_COMPARE(ScreenPosition(f.Id()), QPoint(380, 290));
    QTRY_COMPARE(f.form->pos(), QPoint(380, 290));

    // Released: the mouse goes on along the strip alone.
    movePointer(grab + QPoint(80 + 30, 40));
    QVERIFY(WindowManagerCaughtUp());
    QCOMPARE(ScreenPosition(f.Id()), QPoint(380, 290));
    QCOMPARE(f.form->pos(), QPoint(380, 290));
}

void MainWindowDesktopTest::staysAboveOtherWindowsAsSet_data()
{
    QTest::addColumn<QString>("aontop");
    QTest::addColumn<bool>("above");

    QTest::newRow("1 stays above") << "1" << true;
    QTest::newRow("0 goes under") << "0" << false;
}

void MainWindowDesktopTest::staysAboveOtherWindowsAsSet()
{
    QFETCH(QString, aontop);
    QFETCH(bool, above);

    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "aontop=" + aontop.toStdString(), "lastleft=100", "lasttop=100"}));
    f.Create();
    QVERIFY(f.ShowAndWaitForManager());

    // Another program's window over the same place, shown later and active.
    QWidget other;
    other.setWindowTitle(QStringLiteral("teine aken"));
    other.setGeometry(50, 50, 600, 500);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    other.raise();
    const quintptr otherId = other.winId();
    QTRY_VERIFY(StackingOrder().contains(otherId) && StackingOrder().contains(f.Id()));
    // The raise and the activation are done with.
    QVERIFY(WindowManagerCaughtUp());

    const QList<quintptr> stack = StackingOrder();
    QCOMPARE(stack.indexOf(f.Id()) > stack.indexOf(otherId), above);
    QCOMPARE(Property(f.Id(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")), above);
}

// A plain application, without the last net of KavaloApplication: the
// handlers report their own errors.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MainWindowDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mainwindow.moc"
