// The day schedule window from the keyboard and to a screen reader: its top
// strip names the channel and the day, Up and Down move over the programmes,
// Enter pre-fills a reminder as a click on the time, Space shows the balloon
// at the title, Tab reaches the close glyph; the window, the glyph and the
// programme on air as assistive technologies see them.
#include "app/windowcoordinator.h"
#include "data/clock.h"
#include "schedule/dayschedulewindow.h"
#include "settings/reminderpage.h"
#include "settings/settingsdialog.h"
#include "support/mainwindowfixture.h"
#include "support/textpictures.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::MainWindowFixture;
using kavalo::testing::Picture;

namespace {

// The expected captions, such as "teisipäev 01.02", and the day file init() writes both rest on
// this date; change them together.
const QDate Tuesday(2005, 2, 1);

// Sends the key to whatever holds the focus at that moment, so a second press after Tab goes to
// the newly reached control. It needs an active window, which Open() waits for.
void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so no row
// inherits a window, a clock time or settings from the one before.
class DayScheduleWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stripNamesTheChannelAndTheDay_data();
    void stripNamesTheChannelAndTheDay();
    void stripDrawsTheMarksOverCapitals();
    void arrowsMoveOverTheProgrammes();
    void enterPrefillsAReminderForTheMarkedProgramme();
    void spaceShowsTheBalloonAtTheTitle();
    void tabReachesTheCloseGlyph_data();
    void tabReachesTheCloseGlyph();
    void escStillCloses();
    void escClosesTheBalloonFirst();
    void readsAsAWindowNamedByItsChannel();
    void readsTheProgrammeOnAir_data();
    void readsTheProgrammeOnAir();

private:
    // Not a slot, so that Qt Test doesn't run it as a test of its own.
    void Open(const QString& channel, QTime now);
    // Optional because the test object outlives the single tests: init() builds a new fixture in
    // it and cleanup() destroys it.
    std::optional<MainWindowFixture> f_;
};

void DayScheduleWindowKeysTest::init()
{
    f_.emplace(QDateTime(Tuesday, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    // Enter opens "Timerid" as the main window's wiring has it.
    ConnectWindows();
    // Channel 1 is etv, the one channel given programmes below; Open() asks for number 1.
    f_->folder.WriteSettings("[seaded]\r\n[kanalactive]\r\n0=2\r\n1=etv\r\n2=kanal2\r\n");
    // Three programmes make rows 1 to 3. At 13:00 the second, begun at 12:00, is on air until
    // 18:00.
    f_->folder.WriteDay(Tuesday, "[etv]\r\n0=3\r\n1=06:00|Terevisioon|Hommik\r\n2=12:00|Õnne 13|Sari\r\n"
                                 "3=18:00|Ülle ja Õie|Film\r\n");
}

void DayScheduleWindowKeysTest::cleanup()
{
    // Enter may have left the settings dialog open; it goes while the fixture still exists.
    DestroySettingsDialog();
    f_->CloseWindows();
    // A message no test expected fails the test here. The messages belong to the fixture, so they
    // are read before the reset.
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

// Shows channel 1 under the name given, so a test can try any name over the same three rows. The
// clock is set first, because the mark on air depends on the time.
void DayScheduleWindowKeysTest::Open(const QString& channel, QTime now)
{
    f_->clock.Set(QDateTime(Tuesday, now));
    ShowDaySchedule(1, channel);
    QVERIFY(TheDayScheduleWindow);
    QVERIFY(QTest::qWaitForWindowExposed(TheDayScheduleWindow.data()));
    TheDayScheduleWindow->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and Press() would have no
    // target.
    QVERIFY(QTest::qWaitForWindowActive(TheDayScheduleWindow.data()));
}

void DayScheduleWindowKeysTest::stripNamesTheChannelAndTheDay_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");

    QTest::newRow("short") << u"ETV"_s << Tuesday << 297 << u"ETV · teisipäev 01.02"_s;
    QTest::newRow("Sunday") << u"Kanal 2"_s << QDate(2005, 2, 6) << 297 << u"Kanal 2 · pühapäev 06.02"_s;
    // "DAY" and "SHORT" are not captions but choose looser checks in the test: where the name is
    // cut depends on the font's measures, so only the ends of the text are compared.
    QTest::newRow("a long name gives way to the day")
        << u"Eesti Rahvusringhäälingu teine kanal, kultuur ja sport ööpäev läbi"_s << Tuesday << 200
        << u"DAY"_s;
    QTest::newRow("no room for the weekday") << u"Kanal 2"_s << Tuesday << 80 << u"SHORT"_s;
    // A null date leaves the channel's name alone, without the separating dot.
    QTest::newRow("no date") << u"ETV"_s << QDate() << 297 << u"ETV"_s;
}

void DayScheduleWindowKeysTest::stripNamesTheChannelAndTheDay()
{
    QFETCH(QString, channel);
    QFETCH(QDate, date);
    QFETCH(int, width);
    QFETCH(QString, caption);
    QFont font = ProgramFont();
    font.setPixelSize(9);
    const QFontMetrics metrics(font);
    const QString made = DayCaption(channel, date, metrics, width);
    // Holds for each row, whatever the caption: the text may never be wider than the room it was
    // made for.
    QVERIFY2(metrics.horizontalAdvance(made) <= width, qPrintable(made));
    if (caption == u"DAY"_s) {
        QVERIFY2(made.endsWith(u"... · teisipäev 01.02"_s), qPrintable(made));
        QVERIFY(made.startsWith(u"Eesti"_s));
    } else if (caption == u"SHORT"_s) {
        QVERIFY2(made.endsWith(u" · 01.02"_s), qPrintable(made));
    } else {
        QCOMPARE(made, caption);
    }
}

void DayScheduleWindowKeysTest::stripDrawsTheMarksOverCapitals()
{
    // The caption sits in a 12-pixel strip: the marks of "Õ" must be drawn,
    // so its picture differs from that of "O".
    Open(u"ÕÄÖÜŠŽ"_s, QTime(13, 0));
    QVERIFY(TheDayScheduleWindow->CaptionLabel()->isVisible());
    QCOMPARE(TheDayScheduleWindow->CaptionLabel()->Text(), u"ÕÄÖÜŠŽ · teisipäev 01.02"_s);
    QVERIFY(TheDayScheduleWindow->CaptionLabel()->geometry().right() < TheDayScheduleWindow->Glyphs().close->x());
    const QImage marked = Picture(*TheDayScheduleWindow, 1).copy(0, 0, 300, 12);
    // Only the text changes in the same window, so the two pictures can differ only through the
    // caption.
    TheDayScheduleWindow->CaptionLabel()->SetText(u"OAOUSZ · teisipäev 01.02"_s);
    const QImage plain = Picture(*TheDayScheduleWindow, 1).copy(0, 0, 300, 12);
    QVERIFY(marked != plain);
    // The marks lie above the plain capitals' tops: some row above them differs.
    int firstDiffering = -1;
    // Goes down row by row. The break leaves the inner loop only; the outer one then ends because
    // firstDiffering is no longer negative.
    for (int y = 0; y < 12 && firstDiffering < 0; ++y)
        for (int x = 0; x < 300; ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y)) {
                firstDiffering = y;
                break;
            }
    // -1 would mean equal pictures, and 4 or more that the top four pixel rows are alike, with no
    // marks drawn there.
    QVERIFY2(firstDiffering >= 0 && firstDiffering <= 3, qPrintable(QString::number(firstDiffering)));
}

void DayScheduleWindowKeysTest::arrowsMoveOverTheProgrammes()
{
    Open(u"ETV"_s, QTime(13, 0));
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->RowFocusControl());
    // The rows have the focus from the start, but no mark is drawn until a key moves it.
    QVERIFY(!TheDayScheduleWindow->RowFocusControl()->MarkShown());
    Press(Qt::Key_Down);
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->CurrentRow(), 1);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    // Four presses of Down end on row 3: the mark stops at the last programme and doesn't wrap
    // round.
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->CurrentRow(), 3);
    Press(Qt::Key_Up);
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->CurrentRow(), 2);
    QVERIFY(TheDayScheduleWindow->RowFocusControl()->MarkShown());
    // Samples one pixel near the left edge, six below the top of row 2, where the mark's colour
    // must show.
    QCOMPARE(QColor(Picture(*TheDayScheduleWindow, 1).pixel(1, SkinRowTop(2) + 6)), KeyboardMarkColour());
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->accessibleDescription(), u"12:00, Õnne 13, eetris"_s);
}

void DayScheduleWindowKeysTest::enterPrefillsAReminderForTheMarkedProgramme()
{
    Open(u"ETV"_s, QTime(13, 0));
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    QVERIFY(TheSettingsDialog);
    QCOMPARE(TheSettingsDialog->Tabs()->currentWidget(), TheSettingsDialog->RemindersTab());
    // The fields are found by object name, so these must match the names on the page. Row 2 starts
    // at 12:00, which gives "12".
    QCOMPARE(TheSettingsDialog->RemindersTab()->findChild<QLineEdit*>(u"Edit4"_s)->text(), u"12"_s);
    QCOMPARE(TheSettingsDialog->RemindersTab()->findChild<QLineEdit*>(u"Edit9"_s)->text(), u"Õnne 13"_s);
}

void DayScheduleWindowKeysTest::spaceShowsTheBalloonAtTheTitle()
{
    Open(u"ETV"_s, QTime(13, 0));
    // Parks the pointer away from the title, so a balloon placed at the mouse would fail the check
    // below.
    QCursor::setPos(3, 3);
    Press(Qt::Key_End);
    Press(Qt::Key_Space);
    const std::vector<BalloonTip*> open = BalloonTip::OpenBalloons();
    QCOMPARE(open.size(), std::size_t(1));
    QCOMPARE(open.front()->Title(), u"Ülle ja Õie"_s);
    // ArrowTip() is relative to the balloon; adding its position gives a screen point to compare
    // with the title's screen rectangle.
    const QPoint tip = open.front()->pos() + open.front()->ArrowTip();
    const EllipsLabel* title = TheDayScheduleWindow->TitleLabel(3);
    QVERIFY(QRect(title->mapToGlobal(QPoint(0, 0)), title->size()).contains(tip));
}

void DayScheduleWindowKeysTest::tabReachesTheCloseGlyph_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Enter") << Qt::Key_Return;
}

// With a single stored day there are no day arrows to stop at, so Tab goes between the rows and
// the close glyph, and Backtab from the rows wraps back to it.
void DayScheduleWindowKeysTest::tabReachesTheCloseGlyph()
{
    QFETCH(Qt::Key, key);
    Open(u"ETV"_s, QTime(13, 0));
    Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->Glyphs().close);
    QVERIFY(TheDayScheduleWindow->Glyphs().close->MarkShown());
    Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->RowFocusControl());
    Press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->Glyphs().close);
    Press(key);
    // Closing hides the window and leaves the object in place, so it can still be asked.
    QVERIFY(!TheDayScheduleWindow->isVisible());
}

void DayScheduleWindowKeysTest::escStillCloses()
{
    Open(u"ETV"_s, QTime(13, 0));
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    QVERIFY(!TheDayScheduleWindow->isVisible());
}

// Esc works in two steps: the first press takes only the balloon, the second the window.
void DayScheduleWindowKeysTest::escClosesTheBalloonFirst()
{
    Open(u"ETV"_s, QTime(13, 0));
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    Press(Qt::Key_Escape);
    QVERIFY(BalloonTip::OpenBalloons().empty());
    QVERIFY(TheDayScheduleWindow->isVisible());
    Press(Qt::Key_Escape);
    QVERIFY(!TheDayScheduleWindow->isVisible());
}

void DayScheduleWindowKeysTest::readsAsAWindowNamedByItsChannel()
{
    Open(u"Kanal Õ"_s, QTime(13, 0));
    QAccessibleInterface* window = Accessible(TheDayScheduleWindow.data());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), u"Kanal Õ"_s);
    QAccessibleInterface* close = Accessible(TheDayScheduleWindow->Glyphs().close);
    QCOMPARE(close->role(), QAccessible::PushButton);
    QCOMPARE(close->text(QAccessible::Name), u"Sulge"_s);
    QVERIFY(close->actionInterface());
    // The press action of a screen reader must close the window just as a key does.
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!TheDayScheduleWindow->isVisible());
}

void DayScheduleWindowKeysTest::readsTheProgrammeOnAir_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("onAir");

    QTest::newRow("the red one") << QTime(13, 0) << 2;
    QTest::newRow("the second while the last is green") << QTime(15, 0) << 2;
    // 18:00 has passed, so row 3 is on air.
    QTest::newRow("the last, green and on air") << QTime(21, 0) << 3;
    // 05:30 is before the first programme at 06:00. The 0 matches no row, so all three must lack
    // the note.
    QTest::newRow("none yet") << QTime(5, 30) << 0;
}

void DayScheduleWindowKeysTest::readsTheProgrammeOnAir()
{
    QFETCH(QTime, now);
    QFETCH(int, onAir);
    Open(u"ETV"_s, now);
    for (int row = 1; row <= 3; ++row) {
        const QString description = Accessible(TheDayScheduleWindow->TitleLabel(row))->text(QAccessible::Description);
        // Compares both ways: the row on air must begin with the note, and the others must not.
        QCOMPARE(description.startsWith(u"eetris, "_s), row == onAir);
        QVERIFY(description.endsWith(TheDayScheduleWindow->TitleLabel(row)->Hint()));
    }
    QCOMPARE(Accessible(TheDayScheduleWindow->TimeLabel(1))->role(), QAccessible::StaticText);
}

// Supplies main() with a QApplication; the moc file is included below because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(DayScheduleWindowKeysTest)
#include "dayschedulewindow_keys.moc"
