// The main window's rows from the keyboard: Up and Down move a mark over the
// rows, Enter opens the marked channel's day schedule, Space its title's
// balloon at the title; Tab reaches the caption buttons; F5 stays the
// window's. The mark shows only once the keys are used.
#include "app/mainwindow.h"
#include "onair/onairrows.h"
#include "schedule/dayschedulewindow.h"
#include "settings/settingsdialog.h"
#include "support/mainwindowfixture.h"
#include "support/textpictures.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skinpicture.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::MainWindowFixture;
using kavalo::testing::Picture;

using KeyList = QList<int>;
// The key sequences travel through the test table as variants, so their type has to be known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(KeyList)

namespace {

// Date of both the fixed clock and the day file, so the rows have programmes for today.
const QDate Today(2005, 2, 3);

// A key as the keyboard gives it: to the focused control.
void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

// Pixels of a row's left edge, where the mark's bar goes and no text is.
QImage RowEdge(MainWindow& form, int row)
{
    // At ratio 1 a picture pixel is a window pixel, so the skin's row measures can be used as they
    // are. The strip is 4 pixels wide and starts at the row's top, which is why the tests can read
    // the mark at (1, 6) of it.
    return Picture(form, 1).copy(0, SkinRowTop(row), 4, SkinRowHeight);
}

} // namespace

// Each case starts from a fresh, active window with the keys' control focused and no row marked.
// The tests then send keys to whichever control has the focus, so a key that moves the focus also
// decides where the next one goes.
class OnAirRowsKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void arrowsMoveTheMark_data();
    void arrowsMoveTheMark();
    void enterOpensTheMarkedChannelsDay_data();
    void enterOpensTheMarkedChannelsDay();
    void spaceShowsTheTitlesBalloonAtTheTitle();
    void showsNoMarkUntilTheKeysAreUsed();
    void keepsTheMarkedRowThroughARebuild();
    void tabReachesTheCaptionButtonsLeftToRight();
    void spaceAndEnterPressACaptionButton_data();
    void spaceAndEnterPressACaptionButton();
    void f5StillRebuildsTheRows();
    void rowKeysWorkFromACaptionButton_data();
    void rowKeysWorkFromACaptionButton();
    void escClosesTheBalloonBeforeTheWindow();

private:
    // Looked up at each call and not kept; it needs the window that init() creates.
    RowFocus& Keys() { return *OnAirRowFocus(*f_->form); }
    // Filled by init() and emptied by cleanup(), so no mark, focus or file carries over to the
    // next case.
    std::optional<MainWindowFixture> f_;
};

void OnAirRowsKeysTest::init()
{
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    f_->folder.WriteSettings("[seaded]\r\n[kanalactive]\r\n0=3\r\n1=etv\r\n2=kanal2\r\n3=tv3\r\n"
                             "[kanalinimed]\r\netv=ETV\r\nkanal2=Kanal 2\r\ntv3=TV3\r\n");
    // At 13:00 row 2 is showing "Õnne 13" from 12:30, the title the balloon test expects.
    f_->folder.WriteDay(Today, "[etv]\r\n0=2\r\n1=06:00|Terevisioon|Hommik\r\n2=12:00|Lõuna|Uudised\r\n"
                               "[kanal2]\r\n0=2\r\n1=07:00|A|a\r\n2=12:30|Õnne 13|Sari\r\n"
                               "[tv3]\r\n0=1\r\n1=20:00|Õhtu|ilm\r\n");
    f_->Create();
    RenewDaySchedule();
    QVERIFY(f_->ShowAndWait());
    f_->form->activateWindow();
    // Without an active window there is no focus widget, and Press() would have nothing to send
    // its keys to.
    QVERIFY(QTest::qWaitForWindowActive(f_->form.get()));
}

void OnAirRowsKeysTest::cleanup()
{
    f_->CloseWindows();
    // No test here expects a message box, so one that was shown fails the case with its text.
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

void OnAirRowsKeysTest::arrowsMoveTheMark_data()
{
    QTest::addColumn<KeyList>("keys");
    QTest::addColumn<int>("row");

    QTest::newRow("down: the first") << KeyList{Qt::Key_Down} << 1;
    // With no mark yet, Up enters from the bottom and Down from the top.
    QTest::newRow("up: the last") << KeyList{Qt::Key_Up} << 3;
    QTest::newRow("down, down") << KeyList{Qt::Key_Down, Qt::Key_Down} << 2;
    // Four steps over three rows: the mark stops at row 3 and does not wrap round to row 1.
    QTest::newRow("held at the end") << KeyList{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 3;
    // End marks row 3, so one step up gives 2.
    QTest::newRow("back up") << KeyList{Qt::Key_End, Qt::Key_Up} << 2;
    QTest::newRow("home") << KeyList{Qt::Key_End, Qt::Key_Home} << 1;
}

void OnAirRowsKeysTest::arrowsMoveTheMark()
{
    QFETCH(KeyList, keys);
    QFETCH(int, row);
    // The rows have the focus from the start, without a Tab or a click.
    QCOMPARE(QApplication::focusWidget(), &Keys());
    for (int key : keys)
        Press(Qt::Key(key));
    QCOMPARE(Keys().CurrentRow(), row);
    QVERIFY(Keys().MarkShown());
    // Read aloud as one line.
    QVERIFY2(Keys().accessibleDescription().startsWith(ChannelNameLabels[row]->Text()),
             qPrintable(Keys().accessibleDescription()));
}

void OnAirRowsKeysTest::enterOpensTheMarkedChannelsDay_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("channel");

    QTest::newRow("Enter on the first") << 1 << Qt::Key_Return << u"ETV"_s;
    // The keypad's Enter has a key code of its own, so it needs its own case. Two steps down mark
    // row 2, whose title is the shown name "Kanal 2" and not the key kanal2.
    QTest::newRow("Enter on the keypad on the second") << 2 << Qt::Key_Enter << u"Kanal 2"_s;
}

void OnAirRowsKeysTest::enterOpensTheMarkedChannelsDay()
{
    QFETCH(int, downs);
    QFETCH(Qt::Key, key);
    QFETCH(QString, channel);
    for (int i = 0; i < downs; ++i)
        Press(Qt::Key_Down);
    Press(key);
    // Checked before it is used: the pointer is null while no day schedule window exists.
    QVERIFY(TheDayScheduleWindow);
    QVERIFY(TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->windowTitle(), channel);
}

void OnAirRowsKeysTest::spaceShowsTheTitlesBalloonAtTheTitle()
{
    QCursor::setPos(5, 5);   // far from the rows: the balloon must not go there
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);

    const std::vector<BalloonTip*> open = BalloonTip::OpenBalloons();
    // Exactly one balloon; the check also keeps front() below from being called on an empty list.
    QCOMPARE(open.size(), std::size_t(1));
    QCOMPARE(open.front()->Title(), u"Õnne 13"_s);
    // The arrow's tip is given relative to the balloon, so adding the balloon's position makes it
    // a screen point. The title's rectangle is mapped to the screen as well, and the two can be
    // compared.
    const QPoint tip = open.front()->pos() + open.front()->ArrowTip();
    const EllipsLabel* title = TitleLabels[2];
    QVERIFY2(QRect(title->mapToGlobal(QPoint(0, 0)), title->size()).contains(tip),
             qPrintable(u"tip at %1,%2"_s.arg(tip.x()).arg(tip.y())));
}

void OnAirRowsKeysTest::showsNoMarkUntilTheKeysAreUsed()
{
    // The window has the keys' control focused, as when it was brought to
    // the front, but no mark: it looks as it always does.
    const QImage before = RowEdge(*f_->form, 1);
    QVERIFY(!Keys().MarkShown());
    Press(Qt::Key_Down);
    QVERIFY(Keys().MarkShown());
    const QImage marked = RowEdge(*f_->form, 1);
    QVERIFY(marked != before);
    QCOMPARE(QColor(marked.pixel(1, 6)), KeyboardMarkColour());
    // The row not marked keeps its look.
    QCOMPARE(RowEdge(*f_->form, 2), Picture(*f_->form, 1).copy(0, SkinRowTop(2), 4, SkinRowHeight));
    Press(Qt::Key_Down);
    // Once the mark has moved to row 2, row 1 must match its first picture pixel for pixel, so
    // nothing of the bar is left behind.
    QCOMPARE(RowEdge(*f_->form, 1), before);
}

void OnAirRowsKeysTest::keepsTheMarkedRowThroughARebuild()
{
    Press(Qt::Key_End);
    // The files are unchanged here, so the same three rows come back and the mark stays on 3.
    f_->form->BuildOnAirRows();
    QCOMPARE(Keys().CurrentRow(), 3);
    QVERIFY(Keys().MarkShown());
    // Fewer channels: on the last that is left.
    f_->folder.WriteSettings("[seaded]\r\n[kanalactive]\r\n0=2\r\n1=etv\r\n2=kanal2\r\n");
    f_->form->BuildOnAirRows();
    // Row 3 is gone, so the mark falls back from 3 to 2 and is not dropped or sent to the top.
    QCOMPARE(Keys().CurrentRow(), 2);
    QCOMPARE(QColor(RowEdge(*f_->form, 2).pixel(1, 6)), KeyboardMarkColour());
}

void OnAirRowsKeysTest::tabReachesTheCaptionButtonsLeftToRight()
{
    // The focus starts on the rows, so four Tabs make a full circle: the three pictures from left
    // to right, then the rows again.
    const QList<QWidget*> order{f_->form->Buttons().menu, f_->form->Buttons().settings, f_->form->Buttons().hide, &Keys()};
    for (QWidget* next : order) {
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The loop ended on the rows, so one step back lands on the last picture.
    Press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f_->form->Buttons().hide);
    // Its mark: the ring round the glyph.
    auto* button = f_->form->Buttons().hide;
    QVERIFY(button->MarkShown());
    const QImage marked = Picture(*button, 1);
    QCOMPARE(QColor(marked.pixel(0, 0)), KeyboardMarkColour());
    // The ring is one pixel wide: the corner has the mark's colour and the next pixel inwards is
    // already white.
    QCOMPARE(QColor(marked.pixel(1, 1)), QColor(Qt::white));
}

void OnAirRowsKeysTest::spaceAndEnterPressACaptionButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Enter") << Qt::Key_Return;
}

void OnAirRowsKeysTest::spaceAndEnterPressACaptionButton()
{
    QFETCH(Qt::Key, key);
    Press(Qt::Key_Tab);   // the menu picture
    Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f_->form->Buttons().settings);
    // The dialog pointer is global; it must be null before the key, or the check after it would
    // prove nothing.
    QVERIFY(!TheSettingsDialog);
    QTest::keyClick(f_->form->Buttons().settings, key);
    QVERIFY(TheSettingsDialog);
    QVERIFY(TheSettingsDialog->isVisible());
    // Otherwise the dialog would still be there for the next row of the table, which begins by
    // expecting none.
    DestroySettingsDialog();
}

void OnAirRowsKeysTest::f5StillRebuildsTheRows()
{
    Press(Qt::Key_Down);
    // A guarded pointer, because the rebuild may delete the old label. It then turns null, whereas
    // a plain address could be reused by the new label and compare equal.
    const QPointer<EllipsLabel> before = ChannelNameLabels[1];
    Press(Qt::Key_F5);
    QVERIFY(ChannelNameLabels[1] != before.data());
    QCOMPARE(ChannelNameLabels[1]->Text(), u"ETV"_s);
}

// The rows expected are those the same keys give from the rows themselves when nothing is marked
// yet.
void OnAirRowsKeysTest::rowKeysWorkFromACaptionButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("row");

    QTest::newRow("Down") << Qt::Key_Down << 1;
    QTest::newRow("Up") << Qt::Key_Up << 3;
    QTest::newRow("Home") << Qt::Key_Home << 1;
    QTest::newRow("End") << Qt::Key_End << 3;
}

void OnAirRowsKeysTest::rowKeysWorkFromACaptionButton()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, row);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f_->form->Buttons().settings);
    // One key does both: it takes the focus back to the rows and moves the mark, so no second
    // press is needed.
    Press(key);
    // The keys are back on the rows: the mark moved, and Enter acts on its
    // row instead of pressing the button again.
    QCOMPARE(QApplication::focusWidget(), &Keys());
    QCOMPARE(Keys().CurrentRow(), row);
    QVERIFY(Keys().MarkShown());
    Press(Qt::Key_Return);
    // If the focus had stayed on the button, Enter would have opened the settings dialog, as
    // spaceAndEnterPressACaptionButton() shows.
    QVERIFY(!TheSettingsDialog);
    QVERIFY(TheDayScheduleWindow);
    QCOMPARE(TheDayScheduleWindow->windowTitle(), ChannelNameLabels[row]->Text());
}

void OnAirRowsKeysTest::escClosesTheBalloonBeforeTheWindow()
{
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    Press(Qt::Key_Escape);
    QVERIFY(BalloonTip::OpenBalloons().empty());
    // The first Esc is used up by the balloon and must not reach the window as well.
    QVERIFY(f_->form->isVisible());
}

QTEST_MAIN(OnAirRowsKeysTest)
#include "onairrows_keys.moc"
