// The main window's row clicks: a channel name opens its day schedule, a
// title its details balloon; losing the focus closes every balloon.
#include "app/mainwindow.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "schedule/dayschedulewindow.h"
#include "support/mainwindowfixture.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"

#include <QCursor>
#include <QPointer>
#include <QTest>
#include <optional>

using namespace kavalo;
using kavalo::testing::MainWindowFixture;

// Calls the main window's click handlers directly with labels of known content and looks at the
// day schedule window and the open balloons that result. For each test, init builds a fresh
// fixture with fixed settings, day file and clock, and cleanup closes the windows and fails the
// test if any message was shown. PutRow replaces the labels of a row, so a test decides what is
// clicked. The day schedule window and the list of open balloons are shared by the whole program,
// hence the renewal in init and the closing in cleanup.
Q_DECLARE_METATYPE(kavalo::TBalloonPosition)

namespace {

const QDate Today(2005, 2, 3);

} // namespace

class MainWindowClicksTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void channelNameOpensItsDay();
    void channelWithoutProgrammesClosesTheWindow();
    void titleShowsItsDetails();
    void titleClickInEitherWindowClosesTheOther();
    void balloonCornerFromSettings_data();
    void balloonCornerFromSettings();
    void deactivationClosesEveryBalloon();

private:
    // A row of the main window as the on-air rows make it.
    void PutRow(int row, const QString& name, const QString& title, const QString& description);

    // Optional, so that init and cleanup can make and destroy the fixture around each test and
    // each row of a table.
    std::optional<MainWindowFixture> f_;
};

void MainWindowClicksTest::init()
{
    // At 13:00 the programme on air is entry 2 on both channels: 12:00 on etv, and 12:30 on
    // kanal2, where the next begins at 14:00.
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    // The two line lengths, 12 and 500, are far apart, so a balloon that took the other window's
    // value would break its lines visibly differently. The channel tv3 has neither a display name
    // nor a section in the day file.
    f_->folder.WriteSettings("[seaded]\r\nb1reapikkus=12\r\nb2reapikkus=500\r\n"
                             "[kanalactive]\r\n0=3\r\n1=etv\r\n2=kanal2\r\n3=tv3\r\n"
                             "[kanalinimed]\r\netv=ETV\r\nkanal2=Kanal 2\r\n");
    f_->folder.WriteDay(Today, "[etv]\r\n0=2\r\n1=06:00|Terevisioon|Hommik\r\n2=12:00|Lõuna|Uudised\r\n"
                               "[kanal2]\r\n0=4\r\n1=07:00|A|a\r\n2=12:30|B|b\r\n3=14:00|C|c\r\n4=20:00|D|d\r\n");
    f_->Create();
    RenewDaySchedule();   // one left hidden by an earlier opening
}

void MainWindowClicksTest::cleanup()
{
    // The windows are closed before the messages are checked, so a report made while closing
    // counts too. If the check fails, the reset is skipped, and the next emplace destroys the old
    // fixture before making a new one.
    f_->CloseWindows();
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

void MainWindowClicksTest::PutRow(int row, const QString& name, const QString& title, const QString& description)
{
    auto* nameLabel = new EllipsLabel(f_->form.get());
    nameLabel->SetTag(row);
    nameLabel->SetText(name);
    auto* titleLabel = new EllipsLabel(f_->form.get());
    titleLabel->SetTag(row);
    titleLabel->SetText(title);
    titleLabel->SetHint(description);
    // The new labels belong to the form as its children, but the old ones would stay in the window
    // until it goes, so they are deleted before the slots are overwritten. Deleting an empty slot
    // does nothing.
    delete ChannelNameLabels[row];
    delete TitleLabels[row];
    ChannelNameLabels.Slot(row) = nameLabel;
    TitleLabels.Slot(row) = titleLabel;
}

void MainWindowClicksTest::channelNameOpensItsDay()
{
    PutRow(2, QStringLiteral("Kanal 2"), QStringLiteral("B"), QStringLiteral("b"));
    f_->form->ShowChannelDay(ChannelNameLabels[2]);
    QVERIFY(TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->windowTitle(), QStringLiteral("Kanal 2"));
    // Four programmes make four rows of 13 and 18 for the strips, 70 in all.
    QCOMPARE(TheDayScheduleWindow->height(), 4 * 13 + 18);
    QCOMPARE(TheDayScheduleWindow->TitleLabel(3)->Text(), QStringLiteral("C"));
    // Red marks the programme on air, the second one at 13:00.
    QCOMPARE(TheDayScheduleWindow->TitleLabel(2)->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Another channel replaces it at the same place.
    PutRow(1, QStringLiteral("ETV"), QStringLiteral("Lõuna"), QStringLiteral("Uudised"));
    TheDayScheduleWindow->move(260, 170);
    // Must be null afterwards: the window for the first channel is destroyed and a new one made,
    // which then takes over its place.
    QPointer<DayScheduleWindow> first = TheDayScheduleWindow;
    f_->form->ShowChannelDay(ChannelNameLabels[1]);
    QVERIFY(first.isNull());
    QVERIFY(TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->windowTitle(), QStringLiteral("ETV"));
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(260, 170));
    QCOMPARE(TheDayScheduleWindow->TitleLabel(1)->Text(), QStringLiteral("Terevisioon"));
    // The etv section holds two programmes, so no third label may be left over from the channel
    // before.
    QVERIFY(!TheDayScheduleWindow->TitleLabel(3));
}

void MainWindowClicksTest::channelWithoutProgrammesClosesTheWindow()
{
    PutRow(2, QStringLiteral("Kanal 2"), QString(), QString());
    PutRow(3, QStringLiteral("tv3"), QString(), QString());
    f_->form->ShowChannelDay(ChannelNameLabels[2]);
    QPointer<DayScheduleWindow> shown = TheDayScheduleWindow;
    // For tv3 the day file has nothing to show. The open window is destroyed all the same, and the
    // one that takes its place stays hidden.
    f_->form->ShowChannelDay(ChannelNameLabels[3]);
    QVERIFY(shown.isNull());
    QVERIFY(!TheDayScheduleWindow->isVisible());
}

void MainWindowClicksTest::titleShowsItsDetails()
{
    const QString title = QStringLiteral("Väga pikk pealkiri, mis ei mahu reale ära ja lõpeb punktidega");
    PutRow(1, QStringLiteral("ETV"), title, QStringLiteral("Kaks sõna ja veel teised"));
    // The balloon points at the mouse, so the cursor is put at a known place first; the arrow tip
    // is compared with it below.
    QCursor::setPos(450, 380);
    f_->form->ShowTitleDetails(TitleLabels[1]);

    const std::vector<BalloonTip*> open = BalloonTip::OpenBalloons();
    QCOMPARE(open.size(), std::size_t(1));
    QCOMPARE(open.front()->Title(), title);
    // "b1reapikkus" = 12, not the day schedule's 500.
    QCOMPARE(open.front()->Text(), QStringLiteral("Kaks sõna ja\nveel teised"));
    QCOMPARE(open.front()->pos() + open.front()->ArrowTip(), QPoint(450, 380));
    QCOMPARE(open.front()->Position(), blnArrowTopLeft);
}

void MainWindowClicksTest::titleClickInEitherWindowClosesTheOther()
{
    PutRow(2, QStringLiteral("Kanal 2"), QStringLiteral("B"), QStringLiteral("b"));
    f_->form->ShowTitleDetails(TitleLabels[2]);
    // Held weakly, because a closed balloon may be deleted at any time. The checks below accept
    // either a deleted or a hidden one.
    QPointer<BalloonTip> fromMain = BalloonTip::OpenBalloons().front();

    f_->form->ShowChannelDay(ChannelNameLabels[2]);
    QVERIFY(fromMain && fromMain->isVisible());   // opening the day leaves it
    // The fourth label is programme D, so the title of the balloon tells which window it came
    // from.
    TheDayScheduleWindow->TitleLabel(4)->Click();
    QVERIFY(!fromMain || !fromMain->isVisible());
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    QPointer<BalloonTip> fromDay = BalloonTip::OpenBalloons().front();
    QCOMPARE(fromDay->Title(), QStringLiteral("D"));

    // The same in the other direction: a title of the main window closes the balloon of the day
    // schedule.
    f_->form->ShowTitleDetails(TitleLabels[2]);
    QVERIFY(!fromDay || !fromDay->isVisible());
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    QCOMPARE(BalloonTip::OpenBalloons().front()->Title(), QStringLiteral("B"));
}

// An empty value writes no b1tyyp key at all, which must give the same corner as the default, top
// left.
void MainWindowClicksTest::balloonCornerFromSettings_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<TBalloonPosition>("position");
    QTest::newRow("missing") << std::string() << blnArrowTopLeft;
    QTest::newRow("2") << std::string("b1tyyp=2\r\n") << blnArrowBottomLeft;
    QTest::newRow("3") << std::string("b1tyyp=3\r\n") << blnArrowTopRight;
    QTest::newRow("4") << std::string("b1tyyp=4\r\n") << blnArrowBottomRight;
}

void MainWindowClicksTest::balloonCornerFromSettings()
{
    QFETCH(std::string, value);
    QFETCH(TBalloonPosition, position);
    f_->folder.WriteSettings("[seaded]\r\n" + value);
    f_->form->ApplyWindowSettings();
    QCOMPARE(f_->form->TitleBalloon().Position, position);

    // A value out of range leaves the corner as it was.
    f_->folder.WriteSettings("[seaded]\r\nb1tyyp=9\r\n");
    f_->form->ApplyWindowSettings();
    QCOMPARE(f_->form->TitleBalloon().Position, position);
}

void MainWindowClicksTest::deactivationClosesEveryBalloon()
{
    PutRow(1, QStringLiteral("ETV"), QStringLiteral("Lõuna"), QStringLiteral("Uudised"));
    f_->form->ShowTitleDetails(TitleLabels[1]);
    // A balloon that belongs to neither window, to show that the main window closes all that are
    // open and not just its own.
    BalloonControl another;
    another.ShowBalloon();
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(2));
    f_->form->FadeAndCloseBalloons();
    // Checked at once, without running the event loop, so the list must be empty by the time the
    // call returns.
    QVERIFY(BalloonTip::OpenBalloons().empty());
}

QTEST_MAIN(MainWindowClicksTest)
#include "mainwindow_clicks.moc"
