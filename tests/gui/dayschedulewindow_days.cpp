// The day schedule window on other days: Ctrl+PageUp and Ctrl+PageDown and the two
// arrows of the top strip move it over the stored days, from the day files
// and the copies fetched ahead; its strip names the day shown, the on-air
// mark is only on the day under way, and a channel's day opens on a row.
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/storeddays.h"
#include "schedule/dayschedulewindow.h"
#include "support/mainwindowfixture.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skinpicture.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <filesystem>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::MainWindowFixture;

namespace {

const QDate Tuesday(2005, 2, 1);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

// ETV's programmes on that day: four, "Saade dd.MM i"; at 13:00 the second
// one is on air and red.
std::string DayText(QDate date, bool withEtv = true)
{
    std::string text = "[info]\r\nolemas=1\r\n[kanal2]\r\n0=1\r\n1=06:00|Muu|\r\n";
    if (!withEtv)
        return text;
    text += "[etv]\r\n0=4\r\n";
    const char* times[] = {"06:00", "12:00", "18:00", "22:00"};
    for (int i = 1; i <= 4; ++i)
        text += std::to_string(i) + "=" + times[i - 1] + "|Saade " + date.toString(u"dd.MM"_s).toStdString() +
                " " + std::to_string(i) + "|Kirjeldus\r\n";
    return text;
}

// Today's file and yesterday's in data/, the later days as copies fetched ahead.
void Store(QDate date, bool withEtv = true)
{
    const std::filesystem::path file = date > Tuesday ? AheadDayFile(date) : DayFile(date);
    std::filesystem::create_directories(file.parent_path());
    ReplaceFileAtomically(file, DayText(date, withEtv));
}

QColor TextColour(const QWidget* label) { return label->palette().color(QPalette::WindowText); }

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// A way of going to another day.
// Ctrl+PageUp and Ctrl+PageDown, or the arrows.
enum class Move { PageUp, PageDown, PreviousArrow, NextArrow };

} // namespace

Q_DECLARE_METATYPE(Move)

class DayScheduleWindowDaysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void movesOverTheStoredDays_data();
    void movesOverTheStoredDays();
    void markOnlyOnTheDayUnderWay();
    void daysWithoutTheChannelArePassedOver();
    void aDayWithoutTheChannelShowsNoWindow();
    void opensAChannelsDayOnARow_data();
    void opensAChannelsDayOnARow();
    void arrowsAreButtonsTabReaches();

private:
    // Whether the window came up, shown and active.
    [[nodiscard]] bool Open(QDate date, int entry = 0);
    void Go(Move move);
    std::optional<MainWindowFixture> f_;
};

void DayScheduleWindowDaysTest::init()
{
    f_.emplace(QDateTime(Tuesday, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    f_->folder.WriteSettings("[seaded]\r\nf2lastleft=150\r\nf2lasttop=120\r\n[kanalactive]\r\n0=1\r\n1=etv\r\n");
}

void DayScheduleWindowDaysTest::cleanup()
{
    f_->CloseWindows();
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

bool DayScheduleWindowDaysTest::Open(QDate date, int entry)
{
    ShowChannelDay("etv", u"ETV"_s, date, entry);
    if (!TheDayScheduleWindow || !QTest::qWaitForWindowExposed(TheDayScheduleWindow.data()))
        return false;
    TheDayScheduleWindow->activateWindow();
    return QTest::qWaitForWindowActive(TheDayScheduleWindow.data());
}

void DayScheduleWindowDaysTest::Go(Move move)
{
    switch (move) {
    case Move::PageUp:
    case Move::PageDown:
        QTest::keyClick(QApplication::focusWidget(), move == Move::PageUp ? Qt::Key_PageUp : Qt::Key_PageDown,
                        Qt::ControlModifier);
        break;
    case Move::PreviousArrow:
    case Move::NextArrow: {
        SkinPicture* arrow = move == Move::PreviousArrow ? TheDayScheduleWindow->Glyphs().previousDay
                                                         : TheDayScheduleWindow->Glyphs().nextDay;
        // Only a shown arrow can be clicked.
        if (arrow->isVisible())
            QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(4, 4));
        break;
    }
    }
}

void DayScheduleWindowDaysTest::movesOverTheStoredDays_data()
{
    QTest::addColumn<QList<int>>("stored");   // days from Tuesday with a file or a copy
    QTest::addColumn<int>("from");
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("previousArrow");
    QTest::addColumn<bool>("nextArrow");

    const QList<int> week{-1, 0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("PageDown to tomorrow's copy") << week << 0 << Move::PageDown << 1 << true << true;
    QTest::newRow("PageUp to yesterday, the first") << week << 0 << Move::PageUp << -1 << false << true;
    QTest::newRow("PageDown at the last day stays") << week << 6 << Move::PageDown << 6 << true << false;
    QTest::newRow("PageUp at the first day stays") << week << -1 << Move::PageUp << -1 << false << true;
    QTest::newRow("the next arrow over a missing day") << QList<int>{0, 3} << 0 << Move::NextArrow << 3 << true
                                                       << false;
    QTest::newRow("the previous arrow back to today") << QList<int>{0, 3} << 3 << Move::PreviousArrow << 0
                                                      << false << true;
    QTest::newRow("no arrow on the only day") << QList<int>{0} << 0 << Move::NextArrow << 0 << false << false;
}

void DayScheduleWindowDaysTest::movesOverTheStoredDays()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, from);
    QFETCH(Move, move);
    QFETCH(int, shown);
    QFETCH(bool, previousArrow);
    QFETCH(bool, nextArrow);
    for (int day : stored)
        Store(Tuesday.addDays(day));

    QVERIFY(Open(Tuesday.addDays(from)));
    const QPoint place = TheDayScheduleWindow->pos();
    QPointer<DayScheduleWindow> window = TheDayScheduleWindow.data();
    Go(move);

    const QDate date = Tuesday.addDays(shown);
    QCOMPARE(TheDayScheduleWindow.data(), window.data());
    QVERIFY(TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->ShownDay(), date);
    QCOMPARE(TheDayScheduleWindow->TitleLabel(1)->Text(), u"Saade "_s + date.toString(u"dd.MM"_s) + u" 1"_s);
    QCOMPARE(TheDayScheduleWindow->TitleLabel(4)->Text(), u"Saade "_s + date.toString(u"dd.MM"_s) + u" 4"_s);
    QCOMPARE(TheDayScheduleWindow->height(), 13 * 4 + 18);
    // The strip names the day shown, within its room left of the arrows.
    QCOMPARE(TheDayScheduleWindow->CaptionLabel()->Text(),
             DayCaption(u"ETV"_s, date, QFontMetrics(TheDayScheduleWindow->CaptionLabel()->font()),
                        TheDayScheduleWindow->CaptionLabel()->width()));
    QVERIFY(TheDayScheduleWindow->CaptionLabel()->Text().endsWith(date.toString(u"dd.MM"_s)));
    QVERIFY(TheDayScheduleWindow->CaptionLabel()->geometry().right() < TheDayScheduleWindow->Glyphs().previousDay->x());
    // The keys stay on the rows, which name the day for a screen reader.
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->RowFocusControl());
    QCOMPARE(Accessible(TheDayScheduleWindow->RowFocusControl())->text(QAccessible::Name),
             u"Saated, "_s + TheDayScheduleWindow->CaptionLabel()->Text().section(u" · "_s, 1));
    QCOMPARE(TheDayScheduleWindow->Glyphs().previousDay->isVisible(), previousArrow);
    QCOMPARE(TheDayScheduleWindow->Glyphs().nextDay->isVisible(), nextArrow);
    // It stays where it was, as wide as the skin.
    QCOMPARE(TheDayScheduleWindow->pos(), place);
    QCOMPARE(TheDayScheduleWindow->width(), 320);
}

void DayScheduleWindowDaysTest::markOnlyOnTheDayUnderWay()
{
    for (int day : {0, 1})
        Store(Tuesday.addDays(day));
    QVERIFY(Open(Tuesday));
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(2)), Red);
    QCOMPARE(TheDayScheduleWindow->TitleLabel(2)->SpokenNote(), u"eetris"_s);
    const QColor plain = TextColour(TheDayScheduleWindow->TitleLabel(1));

    Go(Move::PageDown);
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Tuesday.addDays(1));
    for (int row = 1; row <= 4; ++row) {
        QCOMPARE(TextColour(TheDayScheduleWindow->TimeLabel(row)), plain);
        QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(row)), plain);
        QVERIFY(TheDayScheduleWindow->TitleLabel(row)->SpokenNote().isEmpty());
    }

    Go(Move::PageUp);
    QCOMPARE(TextColour(TheDayScheduleWindow->TimeLabel(2)), Red);
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(2)), Red);
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(4)), plain);

    // Before 04:00 the day under way is still Monday's.
    f_->clock.Set(QDateTime(Tuesday, QTime(2, 30)));
    Store(Tuesday.addDays(-1));
    QVERIFY(Open(Tuesday.addDays(-1)));
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(4)), Green);
    Go(Move::PageDown);
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(4)), plain);
}

void DayScheduleWindowDaysTest::daysWithoutTheChannelArePassedOver()
{
    Store(Tuesday);
    Store(Tuesday.addDays(1), false);
    Store(Tuesday.addDays(2));
    Store(Tuesday.addDays(3), false);
    QVERIFY(Open(Tuesday));
    Go(Move::PageDown);
    QVERIFY(TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Tuesday.addDays(2));
    // Nothing of the channel lies further on: no arrow, and the key stays.
    QVERIFY(!TheDayScheduleWindow->Glyphs().nextDay->isVisible());
    Go(Move::PageDown);
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Tuesday.addDays(2));
    Go(Move::PageUp);
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Tuesday);
}

void DayScheduleWindowDaysTest::aDayWithoutTheChannelShowsNoWindow()
{
    // Opened on such a day (a search result gone stale), it is as a click on
    // a channel without programmes today: nothing is shown.
    Store(Tuesday);
    Store(Tuesday.addDays(1), false);
    ShowChannelDay("etv", u"ETV"_s, Tuesday.addDays(1), 0);
    QVERIFY(TheDayScheduleWindow);
    QVERIFY(!TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->TitleLabel(1), nullptr);
}

void DayScheduleWindowDaysTest::opensAChannelsDayOnARow_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("marked");   // the row the keys are on, 0 none

    QTest::newRow("tomorrow's third programme") << 1 << 3 << 3;
    QTest::newRow("today's last") << 0 << 4 << 4;
    QTest::newRow("no row") << 1 << 0 << 0;
    QTest::newRow("a row past the last") << 1 << 7 << 0;
}

void DayScheduleWindowDaysTest::opensAChannelsDayOnARow()
{
    QFETCH(int, day);
    QFETCH(int, entry);
    QFETCH(int, marked);
    for (int stored : {0, 1})
        Store(Tuesday.addDays(stored));
    QVERIFY(Open(Tuesday.addDays(day), entry));

    QCOMPARE(TheDayScheduleWindow->windowTitle(), u"ETV"_s);
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Tuesday.addDays(day));
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->RowFocusControl());
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->CurrentRow(), marked);
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->MarkShown(), marked > 0);
    if (marked)
        QVERIFY(TheDayScheduleWindow->RowFocusControl()->accessibleDescription().contains(
            TheDayScheduleWindow->TitleLabel(marked)->Text()));
}

void DayScheduleWindowDaysTest::arrowsAreButtonsTabReaches()
{
    for (int day : {-1, 0, 1})
        Store(Tuesday.addDays(day));
    QVERIFY(Open(Tuesday));
    for (auto [arrow, name] : {std::pair{TheDayScheduleWindow->Glyphs().previousDay, u"Eelmine päev"_s},
                               std::pair{TheDayScheduleWindow->Glyphs().nextDay, u"Järgmine päev"_s}}) {
        QAccessibleInterface* button = Accessible(arrow);
        QCOMPARE(button->role(), QAccessible::PushButton);
        QCOMPARE(button->text(QAccessible::Name), name);
    }
    // From the rows over the arrows, left to right, to the close glyph.
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->RowFocusControl());
    QTest::keyClick(TheDayScheduleWindow->RowFocusControl(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->Glyphs().previousDay);
    QTest::keyClick(TheDayScheduleWindow->Glyphs().previousDay, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->Glyphs().nextDay);
    QTest::keyClick(TheDayScheduleWindow->Glyphs().nextDay, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->Glyphs().close);

    // Space on the next arrow moves on; at the last day it hides, and the
    // keys go on from the rows.
    QTest::keyClick(TheDayScheduleWindow->Glyphs().close, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), TheDayScheduleWindow->Glyphs().nextDay);
    QTest::keyClick(TheDayScheduleWindow->Glyphs().nextDay, Qt::Key_Space);
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Tuesday.addDays(1));
    QVERIFY(!TheDayScheduleWindow->Glyphs().nextDay->isVisible());
    QVERIFY(QApplication::focusWidget());
    QVERIFY(QApplication::focusWidget()->isVisible());
    QCOMPARE(QApplication::focusWidget()->window(), TheDayScheduleWindow.data());

    // The screen reader's press goes back a day.
    Accessible(TheDayScheduleWindow->Glyphs().previousDay)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Tuesday);
}

QTEST_MAIN(DayScheduleWindowDaysTest)
#include "dayschedulewindow_days.moc"
