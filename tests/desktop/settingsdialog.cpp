// The settings dialog on a real X server with a window manager: its place,
// its keys and buttons as the window system delivers them, and the main
// window it leaves working and makes take the stored values.
#include "app/mainwindow.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "desktop/xdesktop.h"
#include "onair/onairrows.h"
#include "schedule/dayschedulewindow.h"
#include "settings/settingsdialog.h"
#include "settings/sourcepage.h"
#include "support/mainwindowfixture.h"
#include "support/plainfiles.h"
#include "support/scriptedhttpserver.h"
#include "support/xmltvdocuments.h"
#include "ui/desktop.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"
#include "update/scheduleupdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

// The fixture's clock, the day file from init() and the XMLTV programmes all fall on this date;
// changing it for one alone leaves nothing on air where the tests expect a title.
const QDate Today(2005, 2, 3);

// windowHandle() is null until the widget has a native window, so this is for windows that have
// already been shown.
quintptr Id(const QWidget* window) { return window->windowHandle()->winId(); }

// Left, right, top, bottom; nothing until the window manager has framed it.
std::optional<QList<int>> FrameExtents(quintptr window)
{
    const QString extents = Property(window, "_NET_FRAME_EXTENTS");
    // The numbers stand after the first '=': a text ending in "= 1, 1, 20, 4" gives 1, 1, 20, 4.
    if (!extents.contains(u'='))
        return std::nullopt;
    QList<int> sides;
    for (const QString& side : extents.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        sides << side.trimmed().toInt();
    // Callers index the sides 0 to 3 unchecked, so any other count passes for "not framed yet".
    if (sides.size() != 4)
        return std::nullopt;
    return sides;
}

// The whole window, frame included, as the X server has it.
QRect FrameOnScreen(quintptr window)
{
    const auto extents = FrameExtents(window);
    // A null rectangle has its centre by the screen's origin, so a retried comparison with the
    // screen's centre just tries again.
    if (!extents)
        return {};
    const QPoint client = ScreenPosition(window);
    // The client area is a fixed 427 by 397, not measured, so a new dialog size has to be entered
    // here too. With extents 1, 1, 20, 4 and the client at 100,100 the result starts at 99,80 and
    // is 429 wide and 421 high.
    return {client.x() - (*extents)[0], client.y() - (*extents)[2], 427 + (*extents)[0] + (*extents)[1],
            397 + (*extents)[2] + (*extents)[3]};
}

void ClickAt(QPoint at)
{
    // A synced move to where the pointer is already would wait for ever.
    if (QCursor::pos() != at)
        Xdotool({u"mousemove"_s, u"--sync"_s, QString::number(at.x()), QString::number(at.y())});
    // The click carries no position and lands where the pointer is, so the move has to come first.
    Xdotool({u"click"_s, u"1"_s});
}

// The centre of a control on the screen.
QPoint Centre(const QWidget* control) { return control->mapToGlobal(control->rect().center()); }

// The key goes to whichever window has the input focus, not to a given one, so the dialog must be
// active before this is called.
void Key(const QString& key) { Xdotool({u"key"_s, key}); }

// Gives the named control of the dialog the keyboard focus.
void Focus(SettingsDialog* dialog, const QString& name)
{
    // Built on every call because the pointers belong to the dialog passed in. A name that is not
    // in the map makes at() throw, so the names in keysWherever_data() must match these exactly.
    const std::map<QString, QWidget*> controls{{u"shown channels"_s, dialog->Channels().shownList},
                                               {u"rename"_s, dialog->Channels().renameEdit},
                                               {u"main line length"_s, dialog->AppearancePage().mainLineLength},
                                               {u"main corner"_s, dialog->AppearancePage().mainCorner},
                                               {u"always on top"_s, dialog->AppearancePage().alwaysOnTop},
                                               {u"server address"_s, dialog->SourceTab()->Controls().serverAddressEdit},
                                               {u"xmltv"_s, dialog->SourceTab()->Controls().xmltvChoice}};
    QWidget* control = controls.at(name);
    // A control on a hidden page cannot take the focus, so the caller first switches to its tab.
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
}

// Two channels with a morning and an afternoon each.
std::string XmltvDocument()
{
    const auto at = [](int hour, int minute) { return QDateTime(Today, QTime(hour, minute)); };
    // At the fixture's 13:00 the second programme of each channel is on: Päevauudised (12:00 to
    // 18:00) and Õhtune žürii (12:30 to 20:00). The accented letters also test that the text
    // survives the way from document to label.
    return XmltvTestDocument({u"uudised.ee=Uudised"_s, u"loodus.ee=Loodus"_s},
                             {{u"uudised.ee"_s, at(6, 0), at(12, 0), u"Hommik"_s},
                              {u"uudised.ee"_s, at(12, 0), at(18, 0), u"Päevauudised"_s},
                              {u"loodus.ee"_s, at(6, 0), at(12, 30), u"Metsad"_s},
                              {u"loodus.ee"_s, at(12, 30), at(20, 0), u"Õhtune žürii"_s}})
        .toStdString();
}

} // namespace

// Each test row gets a new main window with two channels from init(), opens the dialog with a real
// click, and then checks the settings file, the labels or the window manager's view. Input from
// xdotool arrives through the X server, so its effects are waited for rather than checked at once.
class SettingsDialogDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensCentredOnTheScreen();
    void leavesTheMainWindowAnswering();
    void escSavesAndStaysOpen_data();
    void escSavesAndStaysOpen();
    void enterSavesAndCloses_data();
    void enterSavesAndCloses();
    void closingWithoutSavingStoresNothing_data();
    void closingWithoutSavingStoresNothing();
    void opensAFreshDialogEachTime();
    void storingPutsTheMainWindowBackWithTheNewRows();
    void triedXmltvSourceFillsTheMainWindow();

private:
    // Not a slot itself: the Escape and Enter tests fill their tables from it, so both keys are
    // tried from the same places.
    void keysWherever_data();
    // Opens the dialog by the options image and waits until the window
    // manager has framed it and given it the focus.
    SettingsDialog* OpenByTheOptionsImage();

    // Optional, so that init() can build it anew for each row and cleanup() can destroy it while
    // the application still exists.
    std::optional<MainWindowFixture> f_;
};

void SettingsDialogDesktopTest::init()
{
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    // Both files are in place before Create(), so the window starts at 40,40 with ETV in row 1 and
    // Kanal 2 in row 2.
    f_->folder.WriteSettings(CrLf({"[seaded]", "lastleft=40", "lasttop=40", "[kanalactive]", "0=2", "1=etv", "2=k2",
                                   "[kanalinimed]", "etv=ETV", "k2=Kanal 2"}));
    // Each channel has a single programme, at 06:00 or 07:00, with none after it, so it still
    // counts as on air at 13:00.
    f_->folder.WriteDay(Today, CrLf({"[info]", "olemas=1", "0=2", "1=etv", "2=k2", "[etv]", "0=1",
                                     "1=06:00|Terevisioon|Hommik", "[k2]", "0=1", "1=07:00|Reporter|Uudised"}));
    f_->Create();
    RenewDaySchedule();
    QVERIFY(f_->ShowAndWait());
    QTRY_COMPARE(ScreenPosition(Id(f_->form.get())), QPoint(40, 40));
    // Clicks aim by Qt's idea of the place, which may lag behind the window manager's.
    SyncWindowPosition(f_->form.get());
    QCOMPARE(f_->form->pos(), QPoint(40, 40));
}

void SettingsDialogDesktopTest::cleanup()
{
    // The dialog goes first, while the main window it works on is still there.
    DestroySettingsDialog();
    f_->CloseWindows();
    // A message shown during the test fails it, with the texts as the reason. The check needs the
    // fixture, so it stands before reset(); if it fails, reset() is skipped and the next emplace()
    // replaces the old fixture.
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

// Returns null when either wait runs out, so every caller verifies the result before using it.
SettingsDialog* SettingsDialogDesktopTest::OpenByTheOptionsImage()
{
    ClickAt(Centre(f_->form->Buttons().settings));
    if (!QTest::qWaitFor([] { return TheSettingsDialog && TheSettingsDialog->isVisible(); }, 5000))
        return nullptr;
    SettingsDialog* dialog = TheSettingsDialog;
    // Framed, so that positions on the screen are final; active, so that the keys sent next reach
    // the dialog.
    if (!QTest::qWaitFor([dialog] { return FrameExtents(Id(dialog)).has_value() && ActiveWindow() == Id(dialog); },
                         5000))
        return nullptr;
    return dialog;
}

void SettingsDialogDesktopTest::opensCentredOnTheScreen()
{
    SettingsDialog* dialog = OpenByTheOptionsImage();
    QVERIFY(dialog);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centres are rounded to whole pixels, so a difference of one each way, 2 in all, is
    // allowed.
    QTRY_VERIFY((FrameOnScreen(Id(dialog)).center() - screen.center()).manhattanLength() <= 2);
    QVERIFY(Property(Id(dialog), "WM_NAME").contains(u"Seaded"_s));
    QVERIFY(Property(Id(dialog), "_NET_WM_WINDOW_TYPE").contains(u"_NET_WM_WINDOW_TYPE_DIALOG"_s));
    // Not to be resized, minimised or maximised; closed by its close button.
    const QString actions = Property(Id(dialog), "_NET_WM_ALLOWED_ACTIONS");
    QVERIFY(actions.contains(u"_NET_WM_ACTION_CLOSE"_s));
    QVERIFY(!actions.contains(u"_NET_WM_ACTION_RESIZE"_s));
    QVERIFY(!actions.contains(u"_NET_WM_ACTION_MAXIMIZE"_s));
}

void SettingsDialogDesktopTest::leavesTheMainWindowAnswering()
{
    SettingsDialog* dialog = OpenByTheOptionsImage();
    QVERIFY(dialog);
    // Row 2 is k2, named "Kanal 2" in the settings, which is the title expected below. A modal
    // dialog would have swallowed this click.
    ClickAt(Centre(ChannelNameLabels[2]));
    QTRY_VERIFY(TheDayScheduleWindow && TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->windowTitle(), u"Kanal 2"_s);
    QVERIFY(dialog->isVisible());
}

// Where the focus is when the key comes: a list, a line, an editable box, a
// check box, on their pages.
void SettingsDialogDesktopTest::keysWherever_data()
{
    // The tab's index: 0 for the channels, 1 for the appearance, 3 for the source. It must be the
    // page that holds the row's control.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");

    QTest::newRow("in a list") << 0 << u"shown channels"_s;
    QTest::newRow("in the rename box") << 0 << u"rename"_s;
    QTest::newRow("in a line length") << 1 << u"main line length"_s;
    QTest::newRow("in a position box") << 1 << u"main corner"_s;
    QTest::newRow("on a check box") << 1 << u"always on top"_s;
    QTest::newRow("in the server's address") << 3 << u"server address"_s;
    QTest::newRow("on a choice of source") << 3 << u"xmltv"_s;
}

void SettingsDialogDesktopTest::escSavesAndStaysOpen_data() { keysWherever_data(); }

void SettingsDialogDesktopTest::escSavesAndStaysOpen()
{
    QFETCH(int, page);
    QFETCH(QString, control);
    SettingsDialog* dialog = OpenByTheOptionsImage();
    QVERIFY(dialog);
    dialog->Tabs()->setCurrentIndex(page);
    Focus(dialog, control);
    // setChecked() does not move the focus, so Escape still goes to the control under test.
    dialog->AppearancePage().updatePrompt->setChecked(true);
    Key(u"Escape"_s);
    // The default "-" differs from both stored values, so a missing key cannot pass for a saved
    // one.
    QTRY_COMPARE(IniFile(SettingsFile()).ReadString("seaded", "updateprompt", "-"), std::string("1"));
    // Staying open is something that must not change, so the window manager is first given time to
    // carry out a wrongful close.
    QVERIFY(WindowManagerCaughtUp());
    QVERIFY(dialog->isVisible());
    QCOMPARE(TheSettingsDialog.data(), dialog);
    QTRY_COMPARE(ActiveWindow(), Id(dialog));

    // And again.
    dialog->AppearancePage().updatePrompt->setChecked(false);
    // The opposite value shows that this second Escape saved as well; the first one's "1" would
    // still be in the file otherwise.
    Key(u"Escape"_s);
    QTRY_COMPARE(IniFile(SettingsFile()).ReadString("seaded", "updateprompt", "-"), std::string("0"));
    QVERIFY(dialog->isVisible());
}

void SettingsDialogDesktopTest::enterSavesAndCloses_data() { keysWherever_data(); }

void SettingsDialogDesktopTest::enterSavesAndCloses()
{
    QFETCH(int, page);
    QFETCH(QString, control);
    SettingsDialog* dialog = OpenByTheOptionsImage();
    QVERIFY(dialog);
    dialog->Tabs()->setCurrentIndex(page);
    Focus(dialog, control);
    dialog->AppearancePage().alwaysOnTop->setChecked(true);
    Key(u"Return"_s);
    QTRY_VERIFY(!dialog->isVisible());
    // Read once, without retrying: the values must be stored by the time the dialog is out of
    // sight.
    QCOMPARE(IniFile(SettingsFile()).ReadString("seaded", "aontop", "-"), std::string("1"));
    // The typed corner list keeps its four texts.
    QCOMPARE(dialog->AppearancePage().mainCorner->count(), 4);
}

void SettingsDialogDesktopTest::closingWithoutSavingStoresNothing_data()
{
    QTest::addColumn<bool>("byTheFrame");

    QTest::newRow("Katkesta") << false;
    QTest::newRow("the frame's close button") << true;
}

void SettingsDialogDesktopTest::closingWithoutSavingStoresNothing()
{
    QFETCH(bool, byTheFrame);
    SettingsDialog* dialog = OpenByTheOptionsImage();
    QVERIFY(dialog);
    // The whole file is compared, so even a rewrite with the same values in another layout fails.
    const std::optional<std::string> before = FileBytes(SettingsFile());
    dialog->AppearancePage().alwaysOnTop->setChecked(true);
    // Row 0 is ETV. Together with the tick this gives the dialog two unsaved changes to drop.
    dialog->Channels().shownList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    dialog->RemoveChannel();

    // wmctrl asks the window manager to close the window, as the frame's button does, so the
    // dialog gets a normal close request.
    if (byTheFrame)
        RunTool(u"wmctrl"_s, {u"-i"_s, u"-c"_s, HexId(Id(dialog))});
    else
        ClickAt(Centre(dialog->CancelButton()));
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(WindowManagerCaughtUp());
    QCOMPARE(FileBytes(SettingsFile()), before);
    QCOMPARE(ChannelNameLabels[1]->Text(), u"ETV"_s);
}

void SettingsDialogDesktopTest::opensAFreshDialogEachTime()
{
    SettingsDialog* first = OpenByTheOptionsImage();
    QVERIFY(first);
    // The raw pointer would dangle once the first dialog is deleted; QPointer turns null and can
    // be tested.
    QPointer<SettingsDialog> old = first;
    // The tick and the changed tab mark the old dialog; the new one must show neither.
    first->AppearancePage().startInTray->setChecked(true);
    first->Tabs()->setCurrentIndex(1);
    SettingsDialog* second = OpenByTheOptionsImage();
    QVERIFY(second);
    QVERIFY(old.isNull());
    QVERIFY(!second->AppearancePage().startInTray->isChecked());
    QCOMPARE(second->Tabs()->currentWidget(), second->ChannelsTab());
}

void SettingsDialogDesktopTest::storingPutsTheMainWindowBackWithTheNewRows()
{
    SettingsDialog* dialog = OpenByTheOptionsImage();
    QVERIFY(dialog);
    // Moved away from the stored 40,40, so that the return after storing can be seen.
    f_->form->move(500, 600);
    QTRY_COMPARE(ScreenPosition(Id(f_->form.get())), QPoint(500, 600));

    // Row 1 is k2; one step up puts it before etv, so after Apply the main window's first row
    // reads Kanal 2 with Reporter.
    dialog->Channels().shownList->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    ClickAt(Centre(dialog->Channels().upButton));
    QTRY_COMPARE(dialog->ShownChannelCodes().front(), std::string("k2"));
    ClickAt(Centre(dialog->ApplyButton()));

    QTRY_COMPARE(ScreenPosition(Id(f_->form.get())), QPoint(40, 40));
    QTRY_COMPARE(ChannelNameLabels[1]->Text(), u"Kanal 2"_s);
    QCOMPARE(ChannelNameLabels[2]->Text(), u"ETV"_s);
    QCOMPARE(TitleLabels[1]->Text(), u"Reporter"_s);
    QVERIFY(dialog->isVisible());
    QTRY_COMPARE(ActiveWindow(), Id(dialog));
}

void SettingsDialogDesktopTest::triedXmltvSourceFillsTheMainWindow()
{
    // A new user's file: no channel chosen, the listings from the document.
    f_->folder.WriteSettings(CrLf({"[seaded]", "lastleft=40", "lasttop=40"}));
    ScriptedHttpServer web;
    web.Answer({ScriptedHttpServer::Response(200, XmltvDocument(), "Content-Type: application/xml\r\n"), false, {}});
    const QString address = QString::fromStdString(web.BaseAddress()) + u"tv.xml"_s;

    SettingsDialog* dialog = OpenByTheOptionsImage();
    QVERIFY(dialog);
    SourcePage* page = dialog->SourceTab();
    QTabBar* tabs = dialog->Tabs()->tabBar();
    ClickAt(tabs->mapToGlobal(tabs->tabRect(3).center()));
    QTRY_COMPARE(dialog->Tabs()->currentWidget(), page);
    // A radio button answers only on its circle and text, and its widget may be wider than both,
    // so the click aims 6 pixels in from the left edge instead of at the centre.
    ClickAt(page->Controls().xmltvChoice->mapToGlobal(QPoint(6, page->Controls().xmltvChoice->height() / 2)));
    QTRY_VERIFY(page->Controls().xmltvAddressEdit->isEnabled());
    ClickAt(Centre(page->Controls().xmltvAddressEdit));
    QTRY_VERIFY(page->Controls().xmltvAddressEdit->hasFocus());
    Xdotool({u"type"_s, u"--delay"_s, u"5"_s, address});
    // Typing arrives key by key; the trial must not start before the whole address is in the box.
    QTRY_COMPARE(page->Controls().xmltvAddressEdit->text(), address);

    ClickAt(Centre(page->Controls().tryButton));
    // The two channels are the ones in XmltvDocument(). The longer limit leaves time for fetching
    // and reading the document.
    QTRY_VERIFY2_WITH_TIMEOUT(page->Controls().trialResult->text().startsWith(u"Allikas sobib: 2 kanalit"_s),
                              qPrintable(page->Controls().trialResult->text()), 20000);
    QVERIFY(page->Controls().tryButton->isEnabled());
    QVERIFY(web.RequestCount() >= 1);

    ClickAt(Centre(dialog->OkButton()));
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(IniFile(SettingsFile()).ReadString("seaded", "xmltvaddress", "-"), address.toStdString());
    // The rows are rebuilt while this waits and the label may not exist yet, so the pointer is
    // tested on each try.
    QTRY_VERIFY_WITH_TIMEOUT(ChannelNameLabels[1] && ChannelNameLabels[1]->Text() == u"Uudised"_s, 20000);
    QTRY_COMPARE(TitleLabels[1]->Text(), u"Päevauudised"_s);
    QCOMPARE(ChannelNameLabels[2]->Text(), u"Loodus"_s);
    QCOMPARE(TitleLabels[2]->Text(), u"Õhtune žürii"_s);
    // The update must be over before the local server and, in cleanup(), the windows are
    // destroyed.
    QTRY_VERIFY(!UpdateInProgress);
}

QTEST_MAIN(SettingsDialogDesktopTest)
#include "settingsdialog.moc"
