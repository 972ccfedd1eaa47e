// The tray icon, its menu and the window commands on a real X server with a
// window manager and a real tray (trayer): what the desktop sees.

#include "app/aboutbox.h"
#include "data/inikeys.h"
#include "desktop/trayhost.h"
#include "desktop/xdesktop.h"
#include "support/mainwindowfixture.h"
#include "ui/desktop.h"
#include "ui/detailsballoon.h"
#include "ui/skinpicture.h"
#include "ui/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDateTime Evening(QDate(2026, 3, 10), QTime(21, 40));

// The value the window manager reads for an opaque window: Qt removes the
// property then, and a missing one means opaque.
constexpr quint32 Opaque = 0xffffffffU;

struct Fixture : MainWindowFixture {
    Fixture() : MainWindowFixture(Evening) {}

    quintptr Id() const { return form->windowHandle() ? form->windowHandle()->winId() : 0; }

    // The window's parts by their object names.
    TrayIcon* Tray() const { return form->findChild<TrayIcon*>(u"tray1"_s); }
    QMenu* TrayMenu() const { return form->findChild<QMenu*>(u"traymenu1"_s); }
    QAction* Command(const QString& name) const { return TrayMenu()->findChild<QAction*>(name); }

    bool ShowActive()
    {
        if (!ShowAndWait())
            return false;
        BringToForeground(form.get());
        return QTest::qWaitFor([this] { return ActiveWindow() == Id(); }, 5000);
    }

    // The window as the window manager has it: mapped and managed.
    bool Shown() const { return TrayHost::Viewable(Id()) && ClientList().contains(Id()); }
    // Out of sight and off every taskbar: not mapped, not managed.
    bool HiddenInTheTray() const
    {
        return !form->isVisible() && !ClientList().contains(Id()) && !TrayHost::Viewable(Id());
    }
};

bool SkipsTaskbar(quintptr window)
{
    return Property(window, "_NET_WM_STATE").contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s);
}

quint32 Opacity(quintptr window)
{
    const auto value = QRegularExpression(u"=\\s*(\\d+)"_s).match(Property(window, "_NET_WM_WINDOW_OPACITY"));
    return value.hasMatch() ? value.captured(1).toUInt() : Opaque;
}

// Lines of a table's cell as a file's, CR LF ended.
std::string SettingsText(QByteArray lines)
{
    return lines.replace("\n", "\r\n").append("\r\n").toStdString();
}

QPoint Centre(QRect rect) { return rect.center(); }

// Another program's window, made active: the program loses the focus.
class OtherProgram {
public:
    OtherProgram()
    {
        process_.start(u"xmessage"_s, {u"-geometry"_s, u"+700+600"_s, u"teine programm"_s});
    }
    ~OtherProgram()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool Activate()
    {
        if (!QTest::qWaitFor([this] { return (window_ = Window()) != 0; }, 10000))
            return false;
        Xdotool({u"windowactivate"_s, QString::number(window_)});
        return QTest::qWaitFor([this] { return ActiveWindow() == window_; }, 5000) &&
               QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5000);
    }

    quintptr Id() const { return window_; }

private:
    quintptr Window() const
    {
        // xmessage sets no _NET_WM_PID; it is the only one of its class.
        const QString found = Xdotool({u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"^xmessage$"_s});
        return found.section(QLatin1Char('\n'), 0, 0).toULongLong();
    }

    QProcess process_;
    quintptr window_ = 0;
};

// Gives the program the focus back by the window manager's activation.
bool ActivateAgain(Fixture& f)
{
    Xdotool({u"windowactivate"_s, QString::number(f.Id())});
    return QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 5000);
}

} // namespace

class MainWindowTrayTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void docksItsOwnIconInTheTray();
    void rightClickOpensTheMenu();
    void hidesIntoTheTrayAndComesBack_data();
    void hidesIntoTheTrayAndComesBack();
    void leftClickWhileShownBringsItToTheFront();
    void startsInTheTray();
    void startsOnTheTaskbarUntilATrayComes();
    void goesToTheTaskbarWhenTheTrayGoes();
    void programmistOpensAFreshAboutBox();
    void fadesWhileAnotherProgramHasTheFocus_data();
    void fadesWhileAnotherProgramHasTheFocus();
    void readsTheFadingAtEveryChange();
    void anotherProgramClosesTheBalloon_data();
    void anotherProgramClosesTheBalloon();
};

void MainWindowTrayTest::cleanup() { DestroyAboutBox(); }

void MainWindowTrayTest::docksItsOwnIconInTheTray()
{
    TrayHost tray;
    QVERIFY(tray.Ready());
    Fixture f;
    f.Create();

    QTRY_VERIFY_WITH_TIMEOUT(tray.DockedIconOf(QCoreApplication::applicationPid()) != 0, 10000);
    QCOMPARE(f.Tray()->toolTip(), u"kavalo"_s);
    QCOMPARE(f.Tray()->contextMenu(), f.TrayMenu());
    // Its own picture, not the window's icon.
    QVERIFY(f.Tray()->icon().pixmap(32).toImage() != f.form->windowIcon().pixmap(32).toImage());

    // The icon goes with the main window.
    f.CloseWindows();
    QTRY_COMPARE_WITH_TIMEOUT(tray.DockedIconOf(QCoreApplication::applicationPid()), quintptr(0), 10000);
}

void MainWindowTrayTest::rightClickOpensTheMenu()
{
    TrayHost tray;
    QVERIFY(tray.Ready());
    Fixture f;
    f.Create();
    quintptr icon = 0;
    QTRY_VERIFY_WITH_TIMEOUT((icon = tray.DockedIconOf(QCoreApplication::applicationPid())) != 0, 10000);

    ClickAt(Centre(ScreenRect(icon)), 3);
    QTRY_VERIFY(f.TrayMenu()->isVisible());
    QTRY_VERIFY(TrayHost::Viewable(f.TrayMenu()->winId()));
    QStringList captions;
    for (const QAction* action : f.TrayMenu()->actions())
        captions << action->text();
    QCOMPARE(captions, (QStringList{u"Uuenda"_s, u"Värskenda"_s, u"Suureks"_s, u"Programmist"_s, u"Seaded"_s, u"Välju"_s}));
    QCOMPARE(f.TrayMenu()->defaultAction(), nullptr);

    Xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY(!f.TrayMenu()->isVisible());
}

void MainWindowTrayTest::hidesIntoTheTrayAndComesBack_data()
{
    QTest::addColumn<QString>("hide");      // "Esc" or "button"
    QTest::addColumn<QString>("restore");   // "icon" (left click) or "Suureks"

    QTest::newRow("Esc, then the icon") << u"Esc"_s << u"icon"_s;
    QTest::newRow("Esc, then Suureks") << u"Esc"_s << u"Suureks"_s;
    QTest::newRow("hide button, then the icon") << u"button"_s << u"icon"_s;
    QTest::newRow("hide button, then Suureks") << u"button"_s << u"Suureks"_s;
}

void MainWindowTrayTest::hidesIntoTheTrayAndComesBack()
{
    QFETCH(QString, hide);
    QFETCH(QString, restore);

    TrayHost tray;
    QVERIFY(tray.Ready());
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=300", "lasttop=250", "[kanalactive]", "0=3"}));
    f.Create();
    QVERIFY(f.ShowActive());
    quintptr icon = 0;
    QTRY_VERIFY_WITH_TIMEOUT((icon = tray.DockedIconOf(QCoreApplication::applicationPid())) != 0, 10000);
    QTRY_VERIFY(f.Shown());

    if (hide == u"Esc"_s) {
        Xdotool({u"key"_s, u"Escape"_s});
    } else {
        const QRect button = f.form->Buttons().hide->geometry();
        ClickAt(ScreenPosition(f.Id()) + button.center(), 1);
    }
    QTRY_VERIFY(f.HiddenInTheTray());
    QVERIFY(f.form->Minimised());
    QVERIFY(tray.DockedIconOf(QCoreApplication::applicationPid()) != 0);

    if (restore == u"icon"_s) {
        ClickAt(Centre(ScreenRect(icon)), 1);
    } else {
        ClickAt(Centre(ScreenRect(icon)), 3);
        QTRY_VERIFY(f.TrayMenu()->isVisible() && TrayHost::Viewable(f.TrayMenu()->winId()));
        QMenu* menu = f.TrayMenu();
        ClickAt(menu->mapToGlobal(menu->actionGeometry(f.Command(u"Suureks1"_s)).center()), 1);
    }
    QTRY_VERIFY(f.Shown());
    QTRY_COMPARE(ActiveWindow(), f.Id());
    QVERIFY(!f.form->Minimised());
    QTRY_VERIFY(SkipsTaskbar(f.Id()));
    QTRY_COMPARE(ScreenPosition(f.Id()), QPoint(300, 250));
}

void MainWindowTrayTest::leftClickWhileShownBringsItToTheFront()
{
    TrayHost tray;
    QVERIFY(tray.Ready());
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=100", "lasttop=100"}));
    f.Create();
    QVERIFY(f.ShowActive());
    quintptr icon = 0;
    QTRY_VERIFY_WITH_TIMEOUT((icon = tray.DockedIconOf(QCoreApplication::applicationPid())) != 0, 10000);

    OtherProgram other;
    QVERIFY(other.Activate());
    ClickAt(Centre(ScreenRect(icon)), 1);

    QTRY_COMPARE(ActiveWindow(), f.Id());
    // Above the other program's window (the tray's panel stays above all).
    QTRY_VERIFY(StackingOrder().indexOf(f.Id()) > StackingOrder().indexOf(other.Id()));
    QVERIFY(f.form->isVisible());
    QVERIFY(!f.form->Minimised());
    QCOMPARE(ScreenPosition(f.Id()), QPoint(100, 100));
}

void MainWindowTrayTest::startsInTheTray()
{
    TrayHost tray;
    QVERIFY(tray.Ready());
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "startmin=1", "lastleft=220", "lasttop=230"}));
    f.Create();
    quintptr icon = 0;
    QTRY_VERIFY_WITH_TIMEOUT((icon = tray.DockedIconOf(QCoreApplication::applicationPid())) != 0, 10000);
    QVERIFY(WindowManagerCaughtUp());
    QVERIFY(f.HiddenInTheTray());
    QVERIFY(f.form->Minimised());

    ClickAt(Centre(ScreenRect(icon)), 1);
    QTRY_VERIFY(f.Shown());
    QTRY_COMPARE(ActiveWindow(), f.Id());
    QTRY_VERIFY(SkipsTaskbar(f.Id()));
    QTRY_COMPARE(ScreenPosition(f.Id()), QPoint(220, 230));
}

// Without a tray the window waits minimised on the taskbar, its button
// shown; a tray that comes takes it in.
void MainWindowTrayTest::startsOnTheTaskbarUntilATrayComes()
{
    QCOMPARE(TraySelectionOwner(), quintptr(0));
    QTRY_VERIFY(!TrayIcon::Available());   // Qt too has seen the last test's tray go
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "startmin=1"}));
    f.Create();
    QTRY_VERIFY(f.Id() && ClientList().contains(f.Id()));
    QVERIFY(WindowManagerCaughtUp());
    QTRY_VERIFY(Property(f.Id(), "WM_STATE").contains(u"Iconic"_s));
    QVERIFY(!SkipsTaskbar(f.Id()));
    QVERIFY(f.form->Minimised());

    // Rows of another height (a download's, say) leave it there.
    int height = f.form->height();
    f.folder.WriteSettings(CrLf({"[seaded]", "startmin=1", "[kanalactive]", "0=3"}));
    f.form->BuildOnAirRows();
    QVERIFY(f.form->height() != height);
    QVERIFY(WindowManagerCaughtUp());
    QVERIFY(Property(f.Id(), "WM_STATE").contains(u"Iconic"_s));

    TrayHost tray;
    QVERIFY(tray.Ready());
    QTRY_VERIFY_WITH_TIMEOUT(tray.DockedIconOf(QCoreApplication::applicationPid()) != 0, 10000);
    QTRY_VERIFY(f.HiddenInTheTray());

    // Rows of another height while in the tray: it stays there.
    height = f.form->height();
    f.folder.WriteSettings(CrLf({"[seaded]", "startmin=1"}));
    f.Command(u"Vrskenda1"_s)->trigger();
    QVERIFY(f.form->height() != height);
    QVERIFY(WindowManagerCaughtUp());
    QVERIFY(f.HiddenInTheTray());

    ClickAt(Centre(ScreenRect(tray.DockedIconOf(QCoreApplication::applicationPid()))), 1);
    QTRY_VERIFY(f.Shown());
    QTRY_COMPARE(ActiveWindow(), f.Id());
    QTRY_VERIFY(SkipsTaskbar(f.Id()));
}

void MainWindowTrayTest::goesToTheTaskbarWhenTheTrayGoes()
{
    auto tray = std::make_unique<TrayHost>();
    QVERIFY(tray->Ready());
    Fixture f;
    f.Create();
    QVERIFY(f.ShowActive());
    QTRY_VERIFY_WITH_TIMEOUT(tray->DockedIconOf(QCoreApplication::applicationPid()) != 0, 10000);
    f.form->HideToTray();
    QTRY_VERIFY(f.HiddenInTheTray());

    tray.reset();
    QTRY_VERIFY(f.Id() && ClientList().contains(f.Id()));
    QTRY_VERIFY(Property(f.Id(), "WM_STATE").contains(u"Iconic"_s));
    QTRY_VERIFY(!SkipsTaskbar(f.Id()));
}

void MainWindowTrayTest::programmistOpensAFreshAboutBox()
{
    Fixture f;
    f.Create();
    QVERIFY(f.ShowActive());
    RenewAboutBox();   // one left hidden by an earlier opening
    QPointer<AboutBox> first = TheAboutBox.data();
    QVERIFY(!first->isVisible());

    f.Command(u"Programmist3"_s)->trigger();
    QVERIFY(!first);   // the old one is gone
    QVERIFY(TheAboutBox);
    QVERIFY(!TheAboutBox->isModal());
    QVERIFY(QTest::qWaitForWindowExposed(TheAboutBox.data()));
    QTRY_COMPARE(ActiveWindow(), TheAboutBox->windowHandle()->winId());
    // Centred on the screen, as the window manager shows it: the frame's
    // title bar, unknown until it is shown, may push it down by its height.
    const quintptr about = TheAboutBox->windowHandle()->winId();
    QTRY_VERIFY(Property(about, "_NET_FRAME_EXTENTS").contains(QLatin1Char('=')));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint off = ScreenRect(about).center() - screen.center();
    const QStringList extents = Property(about, "_NET_FRAME_EXTENTS").section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QCOMPARE(extents.size(), 4);
    QVERIFY2(qAbs(off.x()) <= 2 && off.y() >= -2 && off.y() <= extents[2].trimmed().toInt() + 2,
             qPrintable(u"%1,%2"_s.arg(off.x()).arg(off.y())));

    // Return presses the default button, which only hides it.
    Xdotool({u"key"_s, u"Return"_s});
    QTRY_VERIFY(!TheAboutBox->isVisible());
    QVERIFY(TheAboutBox);
}

void MainWindowTrayTest::fadesWhileAnotherProgramHasTheFocus_data()
{
    QTest::addColumn<QByteArray>("settings");   // lines of [seaded]
    QTest::addColumn<quint32>("inactive");      // _NET_WM_WINDOW_OPACITY while another has the focus

    QTest::newRow("ontopalpha 1, alpha 128: half") << QByteArray("ontopalpha=1\nalpha=128") << quint32(0x80808080U);
    QTest::newRow("ontopalpha 1, alpha 256: transparent") << QByteArray("ontopalpha=1\nalpha=256") << quint32(0);
    QTest::newRow("ontopalpha 1, alpha 200") << QByteArray("ontopalpha=1\nalpha=200") << quint32(0xc8c8c8c8U);
    QTest::newRow("ontopalpha 1, alpha missing: opaque") << QByteArray("ontopalpha=1") << Opaque;
    QTest::newRow("ontopalpha 0: unchanged") << QByteArray("ontopalpha=0\nalpha=128") << Opaque;
    QTest::newRow("ontopalpha missing: unchanged") << QByteArray("alpha=128") << Opaque;
    QTest::newRow("ontopalpha 2: unchanged") << QByteArray("ontopalpha=2\nalpha=128") << Opaque;
}

void MainWindowTrayTest::fadesWhileAnotherProgramHasTheFocus()
{
    QFETCH(QByteArray, settings);
    QFETCH(quint32, inactive);

    Fixture f;
    f.folder.WriteSettings(SettingsText("[seaded]\n" + settings));
    f.Create();
    QVERIFY(f.ShowActive());
    QCOMPARE(Opacity(f.Id()), Opaque);

    OtherProgram other;
    QVERIFY(other.Activate());
    QVERIFY(WindowManagerCaughtUp());
    QTRY_COMPARE(Opacity(f.Id()), inactive);

    QVERIFY(ActivateAgain(f));
    QTRY_COMPARE(Opacity(f.Id()), Opaque);
}

// The settings file is read at each change of the focus: fading set while
// the program runs counts from the next time it loses the focus.
void MainWindowTrayTest::readsTheFadingAtEveryChange()
{
    Fixture f;
    f.folder.WriteSettings(SettingsText("[seaded]"));
    f.Create();
    QVERIFY(f.ShowActive());
    {
        OtherProgram other;
        QVERIFY(other.Activate());
        QVERIFY(WindowManagerCaughtUp());
        QCOMPARE(Opacity(f.Id()), Opaque);
        QVERIFY(ActivateAgain(f));
    }

    f.folder.WriteSettings(SettingsText("[seaded]\nontopalpha=1\nalpha=128"));
    OtherProgram other;
    QVERIFY(other.Activate());
    QTRY_COMPARE(Opacity(f.Id()), quint32(0x80808080U));
    QVERIFY(ActivateAgain(f));
    QTRY_COMPARE(Opacity(f.Id()), Opaque);
}

void MainWindowTrayTest::anotherProgramClosesTheBalloon_data()
{
    QTest::addColumn<QByteArray>("settings");

    QTest::newRow("no fading") << QByteArray("[seaded]");
    QTest::newRow("fading") << QByteArray("[seaded]\nontopalpha=1\nalpha=128");
}

void MainWindowTrayTest::anotherProgramClosesTheBalloon()
{
    QFETCH(QByteArray, settings);

    Fixture f;
    f.folder.WriteSettings(SettingsText(settings));
    f.Create();
    QVERIFY(f.ShowActive());
    // A title's balloon, as the main window shows it.
    BalloonControl titles = f.form->TitleBalloon();
    QPointer<BalloonTip> balloon = ShowDetailsBalloon(titles, MainBalloonLineLengthKey, u"Film"_s, u"Kirjeldus"_s);
    QVERIFY(balloon);
    QTRY_VERIFY(balloon->isVisible());

    OtherProgram other;
    QVERIFY(other.Activate());
    QTRY_VERIFY(!balloon || !balloon->isVisible());
    f.CloseWindows();
}

// A plain application, without the last net of KavaloApplication: the
// handlers report their own errors.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    MainWindowTrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mainwindow_tray.moc"
