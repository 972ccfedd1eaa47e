// The main window and its rows on the offscreen platform.

#include "app/mainwindow.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "schedule/dayschedulewindow.h"
#include "support/mainwindowfixture.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::FlushDeferredDeletes;
using kavalo::testing::TestProgramFolder;

namespace {

// Drives a real main window through its life (creation, layout, rebuilding of the rows, settings,
// moving, closing) and compares geometry, texts, stacking and stored values with exact numbers.
// Each test makes a Fixture with a fixed clock, writes settings and day files into its folder
// where it needs them, calls Create and then acts on the form. The rows are read through shared
// arrays such as RowImages and TitleLabels, whose slots count from 1, and what the program would
// tell the user is read from f.messages. Files that the start should see have to be written before
// Create; later changes show only after a rebuild or ApplyWindowSettings.
const QDate Today(2026, 3, 10);
// Later than every start time in the day files below (06:00 to 21:30), so the last well-formed
// entry of a channel is the one on air and its title is what a row has to show.
const QDateTime Evening(Today, QTime(21, 40));

// The settings section that lists the active channels: key 0 holds the count and keys 1 to count
// the channel names. For 2 it gives 0=2, 1=k1, 2=k2. A negative count is written as it is, with no
// channel keys after it.
std::string Channels(int count)
{
    std::string text = "[kanalactive]\r\n0=" + std::to_string(count) + "\r\n";
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i) + "=k" + std::to_string(i) + "\r\n";
    return text;
}

// One channel k<i> for each i, with one programme at 06:00.
std::string DayWithChannels(int count)
{
    std::string text;
    // Each section holds its own count under key 0 and one entry of the form
    // time|title|description. The channel number is repeated in title and description, so a text
    // in the wrong row is noticed.
    for (int i = 1; i <= count; ++i)
        text += "[k" + std::to_string(i) + "]\r\n0=1\r\n1=06:00|Saade " + std::to_string(i) + "|Kirjeldus " +
                std::to_string(i) + "\r\n";
    return text;
}

// Place of the widget among its parent's children. Qt draws later siblings over earlier ones, so a
// higher index means nearer the viewer. The widget must have a parent, and two results compare
// only between children of the same parent.
int StackIndex(const QWidget* widget) { return widget->parentWidget()->children().indexOf(widget); }

using Trigger = std::function<void(MainWindow&)>;

// Fixes the clock at Evening for every test. ShowAndWait hides the base method of that name and
// puts its result through QVERIFY, so a window that does not come up is recorded as a failure of
// the running test.
struct Fixture : kavalo::testing::MainWindowFixture {
    Fixture() : MainWindowFixture(Evening) {}
    void ShowAndWait() { QVERIFY(MainWindowFixture::ShowAndWait()); }
};

} // namespace

// QTest keeps table values in QVariant, which has to know the type. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Trigger)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartUsesTheDefaults();
    void buildsARowPerStoredChannel_data();
    void buildsARowPerStoredChannel();
    void laysOutTheRowsAndTheirTexts();
    void shrinksAfterAShorterList();
    void onlyF5RebuildsTheRows_data();
    void onlyF5RebuildsTheRows();
    void storesItsPlaceAtTheEnd();
    void failedStoreIsReported();
    void endStoresBothPlacesAtOnce_data();
    void endStoresBothPlacesAtOnce();
    void staysOnTopAsSet_data();
    void staysOnTopAsSet();
    void settingsMoveItBack();
    void startsMinimisedWithoutATray();
    void reportsAMalformedEntryAndKeepsTheRest_data();
    void reportsAMalformedEntryAndKeepsTheRest();
    void malformedEntryAtStartIsReported();
    void handlersReportTheirOwnErrors_data();
    void handlersReportTheirOwnErrors();
    void markupIsShownAsWritten();
    void stripsMoveTheWindow_data();
    void stripsMoveTheWindow();
    void stripsFollowTheWidth();
    void storedPlaceOffTheScreenMovesOntoIt();
};

// Runs with neither a settings file nor a day file written, so every value checked here is a
// built-in default.
void MainWindowTest::firstStartUsesTheDefaults()
{
    Fixture f;
    f.Create();
    MainWindow& form = *f.form;

    QCOMPARE(TheMainWindow, &form);
    QCOMPARE(form.pos(), QPoint(200, 200));
    // The default height is that of 28 rows: 12 for the top strip, 28 * 13 = 364 for the rows and
    // 6 for the bottom strip make 382, although 47 rows are built.
    QCOMPARE(form.size(), QSize(320, 382));
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.windowTitle(), QStringLiteral("Hetkel eetris"));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.font().pointSize(), 8);

    QCOMPARE(form.TopStrip()->geometry(), QRect(0, 0, 320, 12));
    QCOMPARE(form.BottomStrip()->geometry(), QRect(0, 376, 320, 6));
    QCOMPARE(form.Buttons().hide->geometry(), QRect(310, 2, 8, 8));
    QCOMPARE(form.Buttons().settings->geometry(), QRect(300, 2, 8, 8));
    QCOMPARE(form.Buttons().menu->geometry(), QRect(274, 2, 24, 8));
    // This picture is only the source that the row backgrounds share, so it must not show in the
    // window itself.
    QVERIFY(!form.RowBackground()->isVisibleTo(&form));

    // 47 rows of channel "100", which no day file has: backgrounds only.
    for (int row = 1; row <= 47; ++row) {
        QVERIFY(RowImages[row]);
        QVERIFY(ChannelNameLabels[row]->Text().isEmpty());
        QVERIFY(TimeLabels[row]->Text().isEmpty());
        QVERIFY(TitleLabels[row]->Text().isEmpty());
    }
    QVERIFY(!RowImages[48]);
    QVERIFY(!TitleLabels[53]);

    // The rows beyond the 28th lie under the bottom strip or below the edge.
    QVERIFY(StackIndex(form.BottomStrip()) > StackIndex(TitleLabels[29]));
    // The last child is drawn on top of all its siblings, so neither a strip nor a row can cover
    // the hide button.
    QCOMPARE(StackIndex(form.Buttons().hide), form.children().size() - 1);
    QVERIFY(f.messages.Shown().empty());
}

// The stored count is limited at both ends: 60 gives 53 rows and -2 gives none.
void MainWindowTest::buildsARowPerStoredChannel_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("built");

    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("53") << 53 << 53;
    QTest::newRow("more than 53") << 60 << 53;
    QTest::newRow("negative") << -2 << 0;
}

void MainWindowTest::buildsARowPerStoredChannel()
{
    QFETCH(int, stored);
    QFETCH(int, built);

    Fixture f;
    f.folder.WriteSettings(Channels(stored));
    f.folder.WriteDay(Today, DayWithChannels(std::max(stored, 0)));
    f.Create();
    MainWindow& form = *f.form;

    // 18 is the two strips together, 12 + 6. With no rows the window is just 18 high, with 53 rows
    // 13 * 53 + 18 = 707.
    QCOMPARE(form.size(), QSize(320, 13 * built + 18));
    QCOMPARE(form.BottomStrip()->geometry(), QRect(0, 13 * built + 12, 320, 6));
    for (int row = 1; row <= RowSlots; ++row)
        QCOMPARE(RowImages[row] != nullptr, row <= built);
    // The last built row is the telling one: with 60 channels stored it must read "Saade 53", so
    // the first 53 are taken. With no rows there is no label to ask.
    if (built > 0)
        QCOMPARE(TitleLabels[built]->Text(), QStringLiteral("Saade %1").arg(built));
}

// Row 1 has texts that fit, row 2 a name and a title that are too long, so one window shows both
// ways of drawing. Texts with Estonian letters are written as Windows-1257 and must come back as
// the same letters.
void MainWindowTest::laysOutTheRowsAndTheirTexts()
{
    Fixture f;
    f.folder.WriteSettings(CrLf({"[kanalactive]", "0=2", "1=etv", "2=plt", "[kanalinimed]", "etv=ETV",
                                 EncodeWindows1257(QStringLiteral("plt=Pärnu Linnatelevisioon"))}));
    f.folder.WriteDay(Today, CrLf({"[etv]", "0=1", EncodeWindows1257(QStringLiteral("1=21:30|Õhtune film|Põnev")),
                                   "[plt]", "0=1",
                                   EncodeWindows1257(QStringLiteral(
                                       "1=19:00|Muusikaline suvi: Pärnu kontserdisaali galakontsert|Kontsert"))}));
    f.Create();

    QCOMPARE(ChannelNameLabels[1]->Text(), QStringLiteral("ETV"));
    QCOMPARE(TimeLabels[1]->Text(), QStringLiteral("21:30"));
    QCOMPARE(TitleLabels[1]->Text(), QStringLiteral("Õhtune film"));
    QCOMPARE(TitleLabels[1]->Hint(), QStringLiteral("Põnev"));
    QCOMPARE(TitleLabels[1]->DisplayedText(), QStringLiteral("Õhtune film"));

    // Over-long name and title: cut, ended with "...", full text for screen readers.
    QVERIFY(ChannelNameLabels[2]->DisplayedText().endsWith(QStringLiteral("...")));
    QVERIFY(TitleLabels[2]->DisplayedText().endsWith(QStringLiteral("...")));
    QCOMPARE(TitleLabels[2]->accessibleName(), TitleLabels[2]->Text());

    for (int row = 1; row <= 2; ++row) {
        // Row 1 starts right below the top strip at 12, row 2 at 12 + 13 = 25. Across, the columns
        // join without gaps: 6 + 70 = 76, 76 + 30 = 106, and 106 + 208 = 314 leaves 6 pixels at
        // the right edge.
        const int top = 12 + 13 * (row - 1);
        QCOMPARE(RowImages[row]->geometry(), QRect(0, top, 320, 13));
        QCOMPARE(ChannelNameLabels[row]->geometry(), QRect(6, top, 70, 13));
        QCOMPARE(TimeLabels[row]->geometry(), QRect(76, top, 30, 13));
        QCOMPARE(TitleLabels[row]->geometry(), QRect(106, top, 208, 13));
        // All four controls of a row carry the row number.
        QCOMPARE(RowImages[row]->Tag(), row);
        QCOMPARE(ChannelNameLabels[row]->Tag(), row);
        QCOMPARE(TimeLabels[row]->Tag(), row);
        QCOMPARE(TitleLabels[row]->Tag(), row);
        QVERIFY(ChannelNameLabels[row]->Clickable());
        QVERIFY(!TimeLabels[row]->Clickable());
        QVERIFY(TitleLabels[row]->Clickable());
        QCOMPARE(TitleLabels[row]->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(TimeLabels[row]->font().pointSize(), 8);
        QCOMPARE(TimeLabels[row]->font().family(), f.form->font().family());
        // The description is kept in Hint and must not also be set as Qt's own tooltip.
        QVERIFY(TitleLabels[row]->toolTip().isEmpty());
        // Background, name, time, title: each over the one before.
        QVERIFY(StackIndex(RowImages[row]) < StackIndex(ChannelNameLabels[row]));
        QVERIFY(StackIndex(ChannelNameLabels[row]) < StackIndex(TimeLabels[row]));
        QVERIFY(StackIndex(TimeLabels[row]) < StackIndex(TitleLabels[row]));
        // Equal cache keys mean that both pictures refer to the same image data, so a row shares
        // the background and does not hold a copy of its own.
        QCOMPARE(RowImages[row]->Picture().cacheKey(), f.form->RowBackground()->Picture().cacheKey());
    }
}

// Going from five channels to two makes the window smaller but leaves the controls of the dropped
// rows alive. What hides them is the smaller window and the stacking order, and both are checked.
void MainWindowTest::shrinksAfterAShorterList()
{
    Fixture f;
    f.folder.WriteSettings(Channels(5));
    f.folder.WriteDay(Today, DayWithChannels(5));
    f.Create();
    f.ShowAndWait();
    MainWindow& form = *f.form;
    QCOMPARE(form.height(), 13 * 5 + 18);
    // A QPointer turns null when its object is deleted, so the comparisons after the rebuild would
    // notice a control that was deleted or replaced.
    const QPointer<SkinPicture> oldBack3 = RowImages[3];
    const QPointer<EllipsLabel> oldTitle5 = TitleLabels[5];

    f.folder.WriteSettings(Channels(2));
    QTest::keyClick(&form, Qt::Key_F5);

    QCOMPARE(form.height(), 13 * 2 + 18);
    // The strip moves up to 12 + 13 * 2 = 38, which is also the top of the old row 3. Row 4 starts
    // at 51, beyond the new height of 44.
    QCOMPARE(form.BottomStrip()->geometry(), QRect(0, 38, 320, 6));
    // Rows 3 to 5 keep their controls, now out of sight: row 3 under the
    // bottom strip, the others below the edge.
    QCOMPARE(RowImages[3], oldBack3.data());
    QCOMPARE(TitleLabels[5], oldTitle5.data());
    QVERIFY(StackIndex(form.BottomStrip()) > StackIndex(TitleLabels[3]));
    QVERIFY(TitleLabels[4]->y() >= form.height());
    // Compares real pixels: the strip's area cut from a picture of the whole window must equal the
    // strip drawn alone, so nothing of row 3 shows over it. Both are brought to one format because
    // QImage also compares formats.
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage strip = form.BottomStrip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.copy(0, 38, 320, 6), strip);
}

void MainWindowTest::onlyF5RebuildsTheRows_data()
{
    // The key is kept as a plain int and cast back to Qt::Key when it is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("rebuilds");

    QTest::newRow("F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers() << true;
    // Modifiers make no difference to F5: with Shift, Ctrl or Ctrl+Alt held it still rebuilds.
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Alt+F5") << int(Qt::Key_F5) << (Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
}

void MainWindowTest::onlyF5RebuildsTheRows()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, rebuilds);

    Fixture f;
    f.folder.WriteSettings(Channels(1));
    f.folder.WriteDay(Today, DayWithChannels(1));
    f.Create();
    // Watches the label object itself, since a rebuild of a row that stays in the list makes a new
    // label. The old one turning null tells a rebuild from a mere change of text.
    const QPointer<EllipsLabel> before = TitleLabels[1];
    // What F5 shows comes from the files as they are now.
    f.folder.WriteDay(Today, CrLf({"[k1]", "0=1", "1=21:00|Uus saade|u"}));

    QTest::keyClick(f.form.get(), Qt::Key(key), modifiers);
    FlushDeferredDeletes();   // the old controls go once the event loop is back

    // Both signs must agree with the table: after F5 the old label is gone and the new file is
    // shown, after another key the label lives on with "Saade 1" although the file has changed.
    QCOMPARE(before.isNull(), rebuilds);
    QCOMPARE(TitleLabels[1]->Text(), rebuilds ? QStringLiteral("Uus saade") : QStringLiteral("Saade 1"));
}

void MainWindowTest::storesItsPlaceAtTheEnd()
{
    Fixture f;
    f.Create();
    f.form->move(123, 456);
    // Destroying the window is what stores its place, so the file can be read only after this.
    f.form.reset();

    // The whole file is compared, not single keys: no settings existed before, so these three keys
    // in this order are all that the end of the window may write.
    QCOMPARE(QString::fromStdString(f.folder.Settings()),
             QStringLiteral("[seaded]\r\nlasttop=456\r\nlastleft=123\r\nlaius=320\r\n"));
    QVERIFY(f.messages.Shown().empty());
}

// A store that fails while the window is being destroyed must end in one message that names the
// file, and the destruction must still run to its end, clearing TheMainWindow.
void MainWindowTest::failedStoreIsReported()
{
    Fixture f;
    f.Create();
    // A program folder that is gone: the settings file cannot be written.
    ScopedProgramFolderForTests gone(f.folder.Path() / "gone");
    f.form.reset();

    QCOMPARE(f.messages.Shown().size(), std::size_t(1));
    QCOMPARE(f.messages.Shown()[0].kind, MessageKind::ErrorReport);
    QVERIFY2(f.messages.Shown()[0].text.contains(QStringLiteral("data.ini")), qPrintable(f.messages.Shown()[0].text));
    QCOMPARE(TheMainWindow, nullptr);
}

void MainWindowTest::endStoresBothPlacesAtOnce_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("stored") << true;
    QTest::newRow("refused: one report") << false;
}

// At the end the main window and the day schedule window store their places
// in one replacement of the settings file: both or neither, and one report
// when it fails.
void MainWindowTest::endStoresBothPlacesAtOnce()
{
    QFETCH(bool, writable);
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "f2lastleft=31", "f2lasttop=42"}));
    f.Create();
    // Makes the day schedule window, which has to exist before it can be moved and have its place
    // stored.
    RenewDaySchedule();
    f.form->move(123, 456);
    TheDayScheduleWindow->move(77, 88);
    // Optional, so that the folder is swapped only in the refused case and can be put back before
    // the file is read.
    std::optional<ScopedProgramFolderForTests> gone;
    if (!writable)
        gone.emplace(f.folder.Path() / "gone");

    // Neither window's end may be left out: the outcome is looked at only after both are gone,
    // which is also when a second report would have shown up.
    f.form.reset();
    DestroyDaySchedule();

    // Puts the real program folder back first, because SettingsFile has to lead to the file
    // written at the start and not into the missing folder.
    gone.reset();
    const IniFile settings(SettingsFile());
    if (writable) {
        QVERIFY(f.messages.Shown().empty());
        QCOMPARE(settings.ReadInteger("seaded", "lastleft", 0), 123);
        QCOMPARE(settings.ReadInteger("seaded", "lasttop", 0), 456);
        QCOMPARE(settings.ReadInteger("seaded", "f2lastleft", 0), 77);
        QCOMPARE(settings.ReadInteger("seaded", "f2lasttop", 0), 88);
    } else {
        QCOMPARE(f.messages.Shown().size(), std::size_t(1));
        QCOMPARE(f.messages.Shown()[0].kind, MessageKind::ErrorReport);
        // The old value 31 is still there, so the refused store has left the earlier settings as
        // they were.
        QCOMPARE(settings.ReadInteger("seaded", "f2lastleft", 0), 31);
    }
    QVERIFY(!TheDayScheduleWindow);
}

// Only 0 and 1 decide. With 2 or a word the window keeps the state it has, which is why the rows
// for 2 start once from topmost and once from ordinary.
void MainWindowTest::staysOnTopAsSet_data()
{
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("onTop");

    QTest::newRow("1 makes it topmost") << "0" << "1" << true;
    QTest::newRow("0 makes it ordinary") << "1" << "0" << false;
    QTest::newRow("2 leaves it topmost") << "1" << "2" << true;
    QTest::newRow("2 leaves it ordinary") << "0" << "2" << false;
    QTest::newRow("not a number leaves it ordinary") << "0" << "kaks" << false;
}

void MainWindowTest::staysOnTopAsSet()
{
    QFETCH(QString, atStart);
    QFETCH(QString, stored);
    QFETCH(bool, onTop);

    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=40", "lasttop=50", "aontop=" + atStart.toStdString(),
                                 "[kanalactive]", "0=1", "1=k1"}));
    f.Create();
    f.ShowAndWait();
    // Only aontop differs from the first file. The place stays 40, 50, so the position check below
    // fails if the change of flag moves the window.
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=40", "lasttop=50", "aontop=" + stored.toStdString(),
                                 "[kanalactive]", "0=1", "1=k1"}));

    // Reads the settings file again; writing the file alone changes nothing in the open window.
    f.form->ApplyWindowSettings();

    QCOMPARE(f.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    QVERIFY(f.form->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(f.form->isVisible());   // a flag change must not hide it
    QCOMPARE(f.form->pos(), QPoint(40, 50));
}

// The stored place and width win over where the window has been dragged, but the width only for a
// moment: laius=500 is taken by ApplyWindowSettings and LayoutCaptionButtons brings it back to
// 320.
void MainWindowTest::settingsMoveItBack()
{
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=300", "lasttop=20", "laius=500"}));
    f.Create();
    f.ShowAndWait();
    f.form->move(10, 10);

    f.form->ApplyWindowSettings();
    QCOMPARE(f.form->pos(), QPoint(300, 20));
    QCOMPARE(f.form->width(), 500);   // until the rows set it again
    f.form->LayoutCaptionButtons();
    QCOMPARE(f.form->width(), 320);
}

// The offscreen platform has no tray: the window starts minimised to the
// taskbar, where it can be reached (the tray itself: tests/desktop).
void MainWindowTest::startsMinimisedWithoutATray()
{
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "startmin=1"}));
    // Create alone has to show the window here: there is no ShowAndWait, yet below the window must
    // count as visible and minimised.
    f.Create();
    QVERIFY(f.form->Minimised());
    QVERIFY(f.form->isMinimized());
    QVERIFY(f.form->isVisible());
    QVERIFY(RowImages[1]);   // the rows are built while minimised too
}

// Four ways for one entry to be unreadable: no colon in the time, a letter among the digits, one
// field too few, and a key that is missing although the count says 3.
void MainWindowTest::reportsAMalformedEntryAndKeepsTheRest_data()
{
    QTest::addColumn<QByteArray>("entry");   // entry 2 of row 2's channel, between two good ones

    QTest::newRow("time with a full stop") << QByteArray("2=9.25|Film|f");
    QTest::newRow("time not a whole number") << QByteArray("2=2l:00|Film|f");
    QTest::newRow("no description") << QByteArray("2=20:00|Film");
    QTest::newRow("no key within the count") << QByteArray("; entry 2 missing");
}

void MainWindowTest::reportsAMalformedEntryAndKeepsTheRest()
{
    QFETCH(QByteArray, entry);

    Fixture f;
    f.folder.WriteSettings(Channels(4) + CrLf({"[kanalinimed]", "k2=ETV"}));
    f.folder.WriteDay(Today, DayWithChannels(4));
    f.Create();
    f.ShowAndWait();

    // Builds the whole day file around the entry under test. The title of k4 is a parameter, so
    // that the file can later be changed in a place that has nothing to do with the fault.
    const auto day = [&](const std::string& lastTitle) {
        return CrLf({"[k1]", "0=1", "1=21:00|Uus 1|u1", "[k2]", "0=3", "1=06:00|Hommik|h", entry.toStdString(),
                     "3=21:00|Uus 2|u2", "[k3]", "0=1", "1=21:00|Uus 3|u3", "[k4]", "0=1"}) +
               "1=21:30|" + lastTitle + "|u4\r\n";
    };
    f.folder.WriteDay(Today, day("Uus 4"));
    QTest::keyClick(f.form.get(), Qt::Key_F5);
    FlushDeferredDeletes();

    // The message uses the channel's display name ETV, not its key k2, and the entry's own number
    // within the channel, here 2.
    const QString told = u"Kava fail on vigane: ETV, saade 2\nSeda saadet ei näidata. Fail: "_s +
                         QString::fromStdString(DayFile(Today).string());
    QCOMPARE(f.messages.Texts(), QStringList{told});
    QCOMPARE(f.messages.Shown()[0].kind, MessageKind::ErrorReport);
    // Every row is built, the malformed entry skipped as if it were not there.
    const QStringList titles{u"Uus 1"_s, u"Uus 2"_s, u"Uus 3"_s, u"Uus 4"_s};
    // Row 2 must show entry 3, "Uus 2" from 21:00, which proves that reading goes on after the bad
    // entry; rows 3 and 4 prove that it also goes on to the later channels.
    for (int row = 1; row <= 4; ++row) {
        QCOMPARE(TitleLabels[row]->Text(), titles[row - 1]);
        QCOMPARE(TitleLabels[row]->Hint(), u"u%1"_s.arg(row));
    }
    QCOMPARE(ChannelNameLabels[2]->Text(), u"ETV"_s);
    QCOMPARE(TimeLabels[2]->Text(), u"21:00"_s);

    // Told once for this content of the file: not at the next rebuilds.
    f.messages.Clear();
    QTest::keyClick(f.form.get(), Qt::Key_F5);
    // The minute tick is a second way into the rebuild, and it too must keep quiet about a fault
    // already told.
    f.form->OnMinuteTick();
    QVERIFY2(f.messages.Shown().empty(), qPrintable(f.messages.Texts().join(u'\n')));
    QCOMPARE(TitleLabels[2]->Text(), u"Uus 2"_s);

    // A changed file is looked at afresh.
    f.folder.WriteDay(Today, day("Teine 4"));
    QTest::keyClick(f.form.get(), Qt::Key_F5);
    QCOMPARE(f.messages.Texts(), QStringList{told});
    QCOMPARE(TitleLabels[4]->Text(), u"Teine 4"_s);
}

// The fault is already there when the window is created, so the report comes from within Create.
// The entry has no hour before the colon, and with no display name stored the message falls back
// to the key k2.
void MainWindowTest::malformedEntryAtStartIsReported()
{
    Fixture f;
    f.folder.WriteSettings(Channels(2));
    f.folder.WriteDay(Today, CrLf({"[k1]", "0=1", "1=06:00|Hommik|h", "[k2]", "0=1", "1=:30|Vigane|v"}));
    f.Create();

    QCOMPARE(f.messages.Texts(), QStringList{u"Kava fail on vigane: k2, saade 1\nSeda saadet ei näidata. Fail: "_s +
                                             QString::fromStdString(DayFile(Today).string())});
    // The window is made all the same; a channel of malformed entries only
    // shows nothing, like one without programmes.
    QCOMPARE(f.form->size(), QSize(320, 13 * 2 + 18));
    QCOMPARE(TitleLabels[1]->Text(), QStringLiteral("Hommik"));
    QVERIFY(ChannelNameLabels[2]->Text().isEmpty());
    QVERIFY(TitleLabels[2]->Text().isEmpty());
    // Both timers must have their intervals, one minute and two seconds in milliseconds, so a
    // fault in the day file does not cut the set-up short.
    QVERIFY(f.form->ScheduleCheckTimer().interval() == 60000 && f.form->StartupCheckTimer().interval() == 2000);
}

void MainWindowTest::handlersReportTheirOwnErrors_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::newRow("F5") << Trigger([](MainWindow& form) { QTest::keyClick(&form, Qt::Key_F5); });
    QTest::newRow("minute timer") << Trigger([](MainWindow& form) {
        // Uses the window's own timer, so the handler connected to it is what runs. It is made to
        // fire once, at the next turn of the event loop, instead of after a minute.
        QTimer& timer = kavalo::testing::Driven(form.ScheduleCheckTimer());
        timer.setSingleShot(true);
        timer.start(0);
    });
    QTest::newRow("start-up timer") << Trigger([](MainWindow& form) {
        kavalo::testing::Driven(form.StartupCheckTimer()).start(0);
    });
}

// Each handler that rebuilds the rows tells a fault of the day file that has
// come since the last rebuild.
void MainWindowTest::handlersReportTheirOwnErrors()
{
    QFETCH(Trigger, trigger);
    Fixture f;
    f.folder.WriteSettings(Channels(1));
    f.folder.WriteDay(Today, CrLf({"[info]", "olemas=1", "[k1]", "0=1", "1=20:00|Film|f"}));
    f.Create();
    f.ShowAndWait();
    QVERIFY(f.messages.Shown().empty());
    // Differs from the first file in one character, the letter l in place of the 0 in 20:00, so
    // the fault is new since the rebuild in Create.
    f.folder.WriteDay(Today, CrLf({"[info]", "olemas=1", "[k1]", "0=1", "1=2l:00|Film|f"}));

    trigger(*f.form);

    // Waits with the event loop running, which the two timer cases need before their handler is
    // called at all; for F5 the key press has already done the work.
    QTRY_COMPARE(f.messages.Shown().size(), std::size_t{1});
    QVERIFY2(f.messages.Texts()[0].startsWith(u"Kava fail on vigane: k1, saade 1\n"_s), qPrintable(f.messages.Texts()[0]));
    QCOMPARE(f.messages.Shown()[0].kind, MessageKind::ErrorReport);
}

// Texts from the files are plain text even when they look like HTML. The stored strings are
// checked first, then the pixels, since a label could hold the right text and still draw it as
// markup.
void MainWindowTest::markupIsShownAsWritten()
{
    Fixture f;
    f.folder.WriteSettings(CrLf({"[kanalactive]", "0=1", "1=k1", "[kanalinimed]", "k1=<i>ETV</i>"}));
    f.folder.WriteDay(Today, CrLf({"[k1]", "0=1", "1=06:00|<b>x</b>|<img src=x>"}));
    f.Create();
    f.ShowAndWait();
    EllipsLabel* title = TitleLabels[1];
    QCOMPARE(title->Text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(title->DisplayedText(), QStringLiteral("<b>x</b>"));
    QCOMPARE(title->Hint(), QStringLiteral("<img src=x>"));
    QCOMPARE(ChannelNameLabels[1]->DisplayedText(), QStringLiteral("<i>ETV</i>"));

    // Drawn as written: the ink reaches as far as the eight characters do,
    // not just one bold x.
    const QImage image = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The top right corner serves as the background colour, as the short text does not reach
    // there.
    const QRgb paper = image.pixel(image.width() - 1, 0);
    int inkRight = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != paper && qGray(image.pixel(x, y)) < 128)
                inkRight = std::max(inkRight, x);
    const QFontMetrics metrics(title->font());
    // The limit is the width of the first six characters of eight, which leaves some play for the
    // shape of the last two. A single bold x would end far short of it.
    QVERIFY2(inkRight > metrics.horizontalAdvance(QStringLiteral("<b>x</")),
             qPrintable(QStringLiteral("ink ends at %1").arg(inkRight)));
}

void MainWindowTest::stripsMoveTheWindow_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("top strip, left button") << false << Qt::LeftButton;
    QTest::newRow("top strip, right button") << false << Qt::RightButton;
    QTest::newRow("bottom strip, left button") << true << Qt::LeftButton;
    QTest::newRow("bottom strip, right button") << true << Qt::RightButton;
}

void MainWindowTest::stripsMoveTheWindow()
{
    QFETCH(bool, bottom);
    QFETCH(Qt::MouseButton, button);

    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=100", "lasttop=100", "[kanalactive]", "0=2"}));
    f.Create();
    f.ShowAndWait();
    SkinPicture* strip = bottom ? f.form->BottomStrip() : f.form->TopStrip();
    // The point lies inside either strip, 3 being less than both heights 12 and 6, and well left
    // of the caption buttons, which begin at 274.
    const QPoint start = strip->mapToGlobal(QPoint(150, 3));

    // The offscreen platform refuses the system move, so the window follows the mouse.
    QTest::mousePress(strip, button, {}, strip->mapFromGlobal(start));
    // The target is fixed on the screen and turned into strip coordinates anew for each event,
    // because the strip moves along with the window.
    QTest::mouseMove(strip, strip->mapFromGlobal(start + QPoint(30, 20)));
    QTRY_COMPARE(f.form->pos(), QPoint(130, 120));
    // Offsets count from the press, not from the last position: 100 - 40 = 60 and 100 + 5 = 105.
    // Adding to the previous place would give 90 and 125.
    QTest::mouseMove(strip, strip->mapFromGlobal(start + QPoint(-40, 5)));
    QTRY_COMPARE(f.form->pos(), QPoint(60, 105));
    QTest::mouseRelease(strip, button, {}, strip->mapFromGlobal(start + QPoint(-40, 5)));

    // Released: moving on does nothing, once the move has been handled.
    QTest::mouseMove(strip, strip->mapFromGlobal(start + QPoint(100, 100)));
    // Without this the comparison could pass merely because the mouse move had not been handled
    // yet.
    QVERIFY(kavalo::testing::EventLoopCaughtUp());
    QCOMPARE(f.form->pos(), QPoint(60, 105));
}

void MainWindowTest::stripsFollowTheWidth()
{
    Fixture f;
    f.Create();
    f.ShowAndWait();
    // Changes the width from outside; the strips have to follow through the window's own resizing,
    // in width only.
    f.form->setFixedWidth(250);
    QCOMPARE(f.form->TopStrip()->width(), 250);
    QCOMPARE(f.form->BottomStrip()->width(), 250);
    QCOMPARE(f.form->TopStrip()->height(), 12);
}

// A place stored on a monitor that has gone: the window opens on the
// screen, at its edge nearest the place.
void MainWindowTest::storedPlaceOffTheScreenMovesOntoIt()
{
    Fixture f;
    f.folder.WriteSettings(CrLf({"[seaded]", "lastleft=-2500", "lasttop=300", "[kanalactive]", "0=2"}));
    f.Create();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the direction that is off the screen is corrected: left becomes the screen's left edge,
    // while top stays at 300. Two rows give the height 2 * 13 + 18 = 44.
    QCOMPARE(f.form->geometry(), QRect(screen.left(), 300, 320, 2 * 13 + 18));
}

// A plain application, without the last net of KavaloApplication: a handler
// that let an error escape into Qt would fail the test instead of being
// reported there.
int main(int argc, char** argv)
{
    // Has to exist before the first widget, and so before any Fixture is made.
    QApplication app(argc, argv);
    // Fixes the resolution, so that the 8 point font has the same size in pixels whatever the
    // platform reports. The checks for cut and uncut texts depend on that.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MainWindowTest test;
    // The result is the number of failed tests, so the exit code is 0 only when all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "mainwindow.moc"
