// The day schedule window: building it for a channel, its size, its rows and
// their mark, its geometry in the settings file, closing, moving, and the
// balloons of its titles.
#include "data/clock.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "schedule/dayschedulewindow.h"
#include "support/darkpalette.h"
#include "support/mainwindowfixture.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skinpicture.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::FlushDeferredDeletes;
using kavalo::testing::MainWindowFixture;

namespace {

// The fixture's clock is set to this day, so neither the day file's name nor the marked row
// depends on when the tests run.
const QDate Today(2005, 2, 3);

// A channel section with programmes at the given times, titled "Saade i"
// and described "Kirjeldus i".
std::string Channel(const std::string& code, const QStringList& times)
{
    // Key 0 holds the count and the entries are numbered from 1. One programme at 06:00 for etv
    // gives the section [etv] with 0=1 and 1=06:00|Saade 1|Kirjeldus 1.
    std::string text = "[" + code + "]\r\n0=" + std::to_string(times.size()) + "\r\n";
    for (int i = 1; i <= times.size(); ++i)
        text += std::to_string(i) + "=" + times[i - 1].toStdString() + "|Saade " + std::to_string(i) +
                "|Kirjeldus " + std::to_string(i) + "\r\n";
    return text;
}

// Starts at 06:00 and steps ten minutes, so ten entries end at 07:30. QTime wraps at midnight: the
// 109th entry is 00:00, and long lists run on into the night.
QStringList Times(int count)
{
    QStringList times;
    for (int i = 0; i < count; ++i)
        times << QTime(6, 0).addSecs(i * 600).toString(u"hh:mm");
    return times;
}

// The extra lines land inside [seaded], ahead of the next section, so each must end with its own
// line break. The row number that tests pass to Open picks from kanalactive: 1 is etv, 2 is
// kanal2, 3 is tv3.
std::string Settings(const std::string& seaded = {})
{
    return "[seaded]\r\n" + seaded + "[kanalactive]\r\n0=4\r\n1=etv\r\n2=kanal2\r\n3=tv3\r\n4=pbk\r\n";
}

// Goes through a new IniFile on each call, to compare what is in the settings file with what the
// window holds. A key that is not there gives -1 unless the caller says otherwise.
int Stored(const char* key, int def = -1)
{
    return IniFile(SettingsFile()).ReadInteger("seaded", key, def);
}

// The on-air and last-row marks are set through this palette role, so it tells a label's state
// without drawing it.
QColor TextColour(const QWidget* label) { return label->palette().color(QPalette::WindowText); }

// A way of closing the window.
using Closing = std::function<void(DayScheduleWindow&)>;

} // namespace

// These let the types travel as cells in the data tables below. A type containing a comma would
// need an alias first, since the macro takes one argument.
Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(kavalo::TBalloonPosition)
Q_DECLARE_METATYPE(std::optional<std::string>)

class DayScheduleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void widthIs320WhateverStored_data();
    void widthIs320WhateverStored();
    void heightFollowsTheProgrammes_data();
    void heightFollowsTheProgrammes();
    void rowsHoldTheDayFile();
    void onAirRowIsRedLastRowGreen();
    void rowsKeepTheSkinsColoursUnderADarkTheme_data();
    void rowsKeepTheSkinsColoursUnderADarkTheme();
    void noProgrammesNoWindow_data();
    void noProgrammesNoWindow();
    void readsTheBroadcastDaysFile_data();
    void readsTheBroadcastDaysFile();
    void skipsMalformedEntriesAndTellsThemOnce();
    void renewingDoesNotWriteAnUnchangedPlace();
    void geometryStoredAndReadBack();
    void storedPlaceOffTheScreenMovesOntoIt();
    void destructionStoresGeometry();
    void balloonPlacementFromSettings_data();
    void balloonPlacementFromSettings();
    void closingClosesBalloons_data();
    void closingClosesBalloons();
    void otherKeysDoNotClose_data();
    void otherKeysDoNotClose();
    void balloonOutlivesRebuilding();
    void titleClickShowsDetails();
    void secondTitleClickClosesTheFirstBalloon();
    void stripsMoveTheWindow_data();
    void stripsMoveTheWindow();

private:
    void Open(int row = 1, const QString& caption = QStringLiteral("ETV"));
    void Restart(const std::string& seaded);

    // Held as an optional so that each row can build its own fixture in init and drop it in
    // cleanup, while the test object itself lives through the whole run.
    std::optional<MainWindowFixture> f_;
};

// Runs before each row. The clock, settings and day file have to be in place before the hidden
// window is renewed, because that window takes its place, width and balloon position from the
// settings when it is created.
void DayScheduleWindowTest::init()
{
    f_.emplace(QDateTime(Today, QTime(9, 0)));
    QVERIFY(f_->folder.IsValid());
    f_->folder.WriteSettings(Settings());
    // Ten programmes for etv and three for kanal2; tv3 and pbk get no section, so a row pointing
    // to them has nothing to show.
    f_->folder.WriteDay(Today, "[info]\r\nolemas=1\r\n" + Channel("etv", Times(10)) +
                                   Channel("kanal2", {u"06:00"_s, u"12:00"_s, u"18:00"_s}));
    RenewDaySchedule();   // one left hidden by an earlier opening
}

void DayScheduleWindowTest::cleanup()
{
    // The windows close before the messages are checked, as closing stores the geometry and may
    // itself report a failure.
    f_->CloseWindows();
    // A message nobody expected fails the test. A test that provokes one must therefore clear it
    // before it ends. If this check returns early, the next emplace in init replaces the fixture
    // that was not reset.
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    f_.reset();
}

// Each call replaces the window: TheDayScheduleWindow points to a new object afterwards and the
// old one is destroyed. Tests that need the old one hold it in a QPointer.
void DayScheduleWindowTest::Open(int row, const QString& caption) { ShowDaySchedule(row, caption); }

// As at program start: the settings file as given, then the hidden window.
void DayScheduleWindowTest::Restart(const std::string& seaded)
{
    // The old window goes first because destroying it writes its geometry. Done after
    // WriteSettings, that could overwrite the values the test has just put in the file.
    DestroyDaySchedule();
    f_->folder.WriteSettings(Settings(seaded));
    RenewDaySchedule();
}

// The stored width affects only the hidden window. A negative one ends as 0 and an unreadable one
// falls back to 200, the default.
void DayScheduleWindowTest::widthIs320WhateverStored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("created");   // the width read at creation
    QTest::newRow("default") << QString() << 200;
    QTest::newRow("narrow") << "f2laius=150\r\n" << 150;
    QTest::newRow("wide") << "f2laius=900\r\n" << 900;
    QTest::newRow("negative") << "f2laius=-40\r\n" << 0;
    QTest::newRow("not a number") << "f2laius=lai\r\n" << 200;
}

void DayScheduleWindowTest::widthIs320WhateverStored()
{
    QFETCH(QString, stored);
    QFETCH(int, created);
    Restart(stored.toStdString());
    // Before it is opened the window has the width from the file; opening then forces 320 whatever
    // that was.
    QCOMPARE(TheDayScheduleWindow->width(), created);
    Open();
    QVERIFY(TheDayScheduleWindow->isVisible());
    QCOMPARE(TheDayScheduleWindow->width(), 320);
    QCOMPARE(TheDayScheduleWindow->TopStrip()->geometry(), QRect(0, 0, 320, 12));
    QCOMPARE(TheDayScheduleWindow->BottomStrip()->width(), 320);
    TheDayScheduleWindow->close();
    // Closing writes the width that was really used, so the odd stored value is gone after one
    // showing.
    QCOMPARE(Stored("f2laius"), 320);
}

void DayScheduleWindowTest::heightFollowsTheProgrammes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("ten") << 10 << 10;
    // More than the screen has room for: the rows that fit, the rest
    // scrolled to.
    const int fit = (QGuiApplication::primaryScreen()->availableGeometry().height() - 18) / 13;
    // The 18 pixels are the two strips, 12 and 6 high, and each row takes 13. With 768 pixels
    // available, (768 - 18) / 13 gives 57 rows and a window 759 high; a 58th row would need 772.
    QTest::newRow("a screenful") << fit << fit;
    QTest::newRow("more than a screenful") << fit + 1 << fit;
    QTest::newRow("341") << 341 << fit;
}

void DayScheduleWindowTest::heightFollowsTheProgrammes()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    f_->folder.WriteDay(Today, Channel("etv", Times(count)));
    Open();
    QCOMPARE(TheDayScheduleWindow->height(), 13 * rows + 18);
    // For ten rows the bottom strip starts at 142, right under the last row, and its 6 pixels end
    // the window at 148.
    QCOMPARE(TheDayScheduleWindow->BottomStrip()->geometry(), QRect(0, 13 * rows + 12, 320, 6));
    QVERIFY(TheDayScheduleWindow->TitleLabel(rows));
    // Titles start at 36, where the time column ends, and run to 314. The tenth row's top is 12 +
    // 13 * 9 = 129.
    QCOMPARE(TheDayScheduleWindow->TitleLabel(rows)->geometry(), QRect(36, 12 + 13 * (rows - 1), 278, 13));
    // Labels exist only for the rows on screen, numbered from 1; any other number gives null, not
    // an error.
    QVERIFY(!TheDayScheduleWindow->TitleLabel(rows + 1));
    QVERIFY(!TheDayScheduleWindow->TitleLabel(0));
    // RowCount covers all programmes and ShownRows those with labels. With one more than a
    // screenful they differ by 1.
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->RowCount(), count);
    QCOMPARE(TheDayScheduleWindow->RowFocusControl()->ShownRows(), rows);
}

void DayScheduleWindowTest::rowsHoldTheDayFile()
{
    // Windows-1257 bytes as the server sends them: "Õhtu" and "Pärl".
    f_->folder.WriteDay(Today, "[etv]\r\n0=2\r\n1=06:00|\xD5htu uudised|P\xE4rl <b>x</b>\r\n"
                               "2=7:05|" + std::string(80, 'W') + "|\r\n");
    // The window's title is the caption as passed in and does not come from the day file.
    Open(1, QStringLiteral("Eesti Televisioon"));
    QCOMPARE(TheDayScheduleWindow->windowTitle(), QStringLiteral("Eesti Televisioon"));

    EllipsLabel* time = TheDayScheduleWindow->TimeLabel(1);
    EllipsLabel* title = TheDayScheduleWindow->TitleLabel(1);
    QCOMPARE(time->Text(), QStringLiteral("06:00"));
    QCOMPARE(time->geometry(), QRect(6, 12, 30, 13));
    QCOMPARE(title->Text(), QStringLiteral("Õhtu uudised"));
    // The markup in the description has to arrive in the hint unchanged, as text.
    QCOMPARE(title->Hint(), QStringLiteral("Pärl <b>x</b>"));
    QCOMPARE(title->DisplayedText(), QStringLiteral("Õhtu uudised"));
    // The time is shown as the file spells it, with no leading zero added.
    QCOMPARE(TheDayScheduleWindow->TimeLabel(2)->Text(), QStringLiteral("7:05"));
    QCOMPARE(TheDayScheduleWindow->TitleLabel(2)->Text(), QString(80, u'W'));   // kept whole, cut only on screen
    QVERIFY(TheDayScheduleWindow->TitleLabel(2)->DisplayedText().endsWith(QStringLiteral("...")));
    // The row picture lies behind the second row, drawn pixel for pixel.
    QCOMPARE(TheDayScheduleWindow->RowPicturePlace(2), QRect(0, 25, 320, 13));
    // The file holds two programmes, so a third row has no picture and its place is a null
    // rectangle.
    QCOMPARE(TheDayScheduleWindow->RowPicturePlace(3), QRect());
    // The second row's top is 12 + 13 = 25. Both pictures are brought to RGB32 before comparing,
    // so a difference in their alpha or pixel format cannot decide the result.
    const QImage drawn = TheDayScheduleWindow->grab(QRect(0, 25, 320, 13)).toImage().convertToFormat(QImage::Format_RGB32);
    // The two sampled columns, 2 and 317, lie outside the labels, which cover 6 to 313, so no text
    // can hide the picture there.
    QCOMPARE(drawn.pixel(2, 6), RowPicture().toImage().convertToFormat(QImage::Format_RGB32).pixel(2, 6));
    QCOMPARE(drawn.pixel(317, 1), RowPicture().toImage().convertToFormat(QImage::Format_RGB32).pixel(317, 1));
    // Each label carries its row number, counted from 1.
    for (std::size_t i = 1; i <= 2; ++i) {
        QCOMPARE(TheDayScheduleWindow->TimeLabel(i)->Tag(), int(i));
        QCOMPARE(TheDayScheduleWindow->TitleLabel(i)->Tag(), int(i));
        QCOMPARE(TheDayScheduleWindow->TitleLabel(i)->parentWidget(), TheDayScheduleWindow);
        QCOMPARE(TheDayScheduleWindow->TitleLabel(i)->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(TheDayScheduleWindow->TitleLabel(i)->font().pointSize(), 8);
    }
    // The close glyph stays in front of everything.
    QCOMPARE(TheDayScheduleWindow->childAt(309, 6), TheDayScheduleWindow->Glyphs().close);
}

void DayScheduleWindowTest::onAirRowIsRedLastRowGreen()
{
    // The mark is found through the next start. At 09:00 that is 12:00 in row 2, so the row before
    // it, 06:00, is on air and turns red.
    f_->clock.Set(QDateTime(Today, QTime(9, 0)));
    f_->folder.WriteDay(Today, Channel("kanal2", {u"06:00"_s, u"12:00"_s, u"18:00"_s}));
    Open(2, QStringLiteral("Kanal 2"));
    const QColor normal = TheDayScheduleWindow->palette().color(QPalette::WindowText);
    QCOMPARE(TextColour(TheDayScheduleWindow->TimeLabel(1)), QColor(255, 0, 0));
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(1)), QColor(255, 0, 0));
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(2)), normal);
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(3)), normal);

    // At 15:00 the next start is 18:00, the last row, and that row itself turns green with no red
    // anywhere. The window must be opened again, as the mark is worked out while it is built.
    f_->clock.Set(QDateTime(Today, QTime(15, 0)));
    Open(2, QStringLiteral("Kanal 2"));
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(1)), normal);
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(2)), normal);
    QCOMPARE(TextColour(TheDayScheduleWindow->TimeLabel(3)), QColor(0, 128, 0));
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(3)), QColor(0, 128, 0));
}

void DayScheduleWindowTest::rowsKeepTheSkinsColoursUnderADarkTheme_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("markedRow");
    QTest::addColumn<QColor>("mark");
    QTest::addColumn<QString>("sheet");   // the application's style sheet
    QTest::newRow("on air in red") << QTime(9, 0) << 1 << QColor(255, 0, 0) << QString();
    // At 20:00 all three starts lie behind, and the last row takes the green mark then too.
    QTest::newRow("last row in green") << QTime(20, 0) << 3 << QColor(0, 128, 0) << QString();
    // A style sheet has Qt give controls the application's palette, not the window's.
    QTest::newRow("under a style sheet") << QTime(9, 0) << 1 << QColor(255, 0, 0)
                                         << u"QMenu, QDialog { background: #2b2d30; color: #e6e6e6; }"_s;
}

// The rows lie on the light skin: under a dark theme their texts stay black,
// and the mark keeps its red or green.
void DayScheduleWindowTest::rowsKeepTheSkinsColoursUnderADarkTheme()
{
    using namespace kavalo::testing;
    QFETCH(QTime, now);
    QFETCH(int, markedRow);
    QFETCH(QColor, mark);
    QFETCH(QString, sheet);
    // The dark palette and the style sheet both come before Open, so the window is built under
    // them; the palette is put back when this object goes out of scope.
    ScopedDarkPalette dark;
    qApp->setStyleSheet(sheet);
    // The style sheet belongs to the whole application. The guard clears it even when a QVERIFY
    // below returns early, so it cannot colour the tests that follow.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    f_->clock.Set(QDateTime(Today, now));
    f_->folder.WriteDay(Today, Channel("kanal2", {u"06:00"_s, u"12:00"_s, u"18:00"_s}));
    Open(2, QStringLiteral("Kanal 2"));

    // The drawn picture is examined, not the labels' palettes, because a style sheet can make what
    // is drawn differ from what a palette says.
    const QImage picture = TheDayScheduleWindow->grab().toImage();
    for (int row = 1; row <= 3; ++row)
        for (const EllipsLabel* label : {TheDayScheduleWindow->TimeLabel(row), TheDayScheduleWindow->TitleLabel(row)}) {
            // The marked row must hold its exact colour somewhere. For the rest it is enough that
            // their darkest pixel is nearly black, which light text on the light skin would not
            // give.
            if (row == markedRow)
                QVERIFY(HoldsColour(picture, label->geometry(), mark));
            else
                QVERIFY(DarkestGrey(picture, label->geometry()) < 60);
        }
}

void DayScheduleWindowTest::noProgrammesNoWindow_data()
{
    using Day = std::optional<std::string>;
    QTest::addColumn<int>("row");
    QTest::addColumn<Day>("day");   // none: no day file
    // An entry exists here, but the count decides: with 0, a negative number or no count key, no
    // entry is read.
    QTest::newRow("count 0") << 1 << Day("[etv]\r\n0=0\r\n1=06:00|a|b\r\n");
    QTest::newRow("negative count") << 1 << Day("[etv]\r\n0=-3\r\n1=06:00|a|b\r\n");
    QTest::newRow("no count key") << 1 << Day("[etv]\r\n1=06:00|a|b\r\n");
    // Row 3 is tv3, which this day file has no section for.
    QTest::newRow("no section") << 3 << Day("[etv]\r\n0=1\r\n1=06:00|a|b\r\n");
    // kanalactive lists four channels, so row 9 leads to no code at all.
    QTest::newRow("row not in kanalactive") << 9 << Day("[etv]\r\n0=1\r\n1=06:00|a|b\r\n");
    QTest::newRow("no day file") << 1 << Day();
}

void DayScheduleWindowTest::noProgrammesNoWindow()
{
    QFETCH(int, row);
    QFETCH(std::optional<std::string>, day);
    // A window is shown first, so that the opening that finds nothing has one to take down.
    Open();
    QPointer<DayScheduleWindow> shown = TheDayScheduleWindow;
    QVERIFY(shown->isVisible());

    if (day)
        f_->folder.WriteDay(Today, *day);
    else
        std::filesystem::remove(DayFile(Today));
    Open(row, QStringLiteral("TV3"));
    // The earlier window does not stay up with another channel's rows. It is destroyed at once,
    // and a fresh hidden one without rows takes its place.
    QVERIFY(shown.isNull());
    QVERIFY(TheDayScheduleWindow);
    QVERIFY(!TheDayScheduleWindow->isVisible());
    QVERIFY(!TheDayScheduleWindow->TitleLabel(1));
}

void DayScheduleWindowTest::readsTheBroadcastDaysFile_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("markRow");
    QTest::addColumn<QColor>("markColour");
    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    // Counting past midnight, 02:30 falls between 01:00 in row 3 and 03:30 in row 4, so row 3 is
    // on air. At 03:59 the next start is 04:30 in row 5, which puts the mark on row 4.
    QTest::newRow("02:30 reads yesterday's file") << QTime(2, 30) << "Eile" << 3 << red;
    QTest::newRow("03:59 reads yesterday's file") << QTime(3, 59) << "Eile" << 4 << red;
    // The new day's programmes start later than 28:00: none qualifies.
    QTest::newRow("04:00 reads today's file") << QTime(4, 0) << "Täna" << 3 << green;
    QTest::newRow("04:59 reads today's file") << QTime(4, 59) << "Täna" << 3 << green;
    QTest::newRow("05:00 reads today's file") << QTime(5, 0) << "Täna" << 3 << green;
    QTest::newRow("09:00 reads today's file") << QTime(9, 0) << "Täna" << 1 << red;
}

void DayScheduleWindowTest::readsTheBroadcastDaysFile()
{
    QFETCH(QTime, now);
    QFETCH(QString, shown);
    QFETCH(int, markRow);
    QFETCH(QColor, markColour);
    f_->clock.Set(QDateTime(Today, now));
    // Every title in this file is "Eile" and in the other "Täna", so the first title alone tells
    // which one was read. The starts run on past midnight within one file, and their order there
    // is the order of broadcast.
    f_->folder.WriteDay(Today.addDays(-1), "[etv]\r\n0=6\r\n1=06:00|Eile|a\r\n2=23:00|Eile|b\r\n3=01:00|Eile|c\r\n"
                                           "4=03:30|Eile|d\r\n5=04:30|Eile|e\r\n6=04:50|Eile|f\r\n");
    // A hexadecimal escape takes in as many hex digits as follow. It ends properly here because n
    // is not one; a letter from a to f would need the string split after the escape.
    f_->folder.WriteDay(Today, "[etv]\r\n0=3\r\n1=06:00|T\xE4na|a\r\n2=12:00|T\xE4na|b\r\n3=20:00|T\xE4na|c\r\n");
    Open();
    QCOMPARE(TheDayScheduleWindow->TitleLabel(1)->Text(), shown);
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(markRow)), markColour);
    QCOMPARE(TextColour(TheDayScheduleWindow->TimeLabel(markRow)), markColour);
}

void DayScheduleWindowTest::skipsMalformedEntriesAndTellsThemOnce()
{
    // Entries 2 to 5 are each broken in their own way: a word for the time, nothing at all, no
    // title, and a dot in the time. The last title is a parameter so that the file can be changed
    // later while the same entries stay broken.
    const auto day = [&](const std::string& evening) {
        f_->folder.WriteDay(Today, "[etv]\r\n0=6\r\n1=06:00|Hommik|x\r\n2=kell|Vigane aeg|z\r\n3=\r\n"
                                   "4=13:00\r\n5=9.25|Punktiga|p\r\n6=20:00|" + evening + "|y\r\n");
    };
    day("Õhtu");
    Open();
    QVERIFY(TheDayScheduleWindow->isVisible());
    // Two rows are left, and they close up: the second label shows entry 6. The message still
    // names the entries by their numbers in the file, 2 to 5.
    QCOMPARE(TheDayScheduleWindow->height(), 13 * 2 + 18);
    QCOMPARE(TheDayScheduleWindow->TimeLabel(1)->Text(), u"06:00"_s);
    QCOMPARE(TheDayScheduleWindow->TitleLabel(2)->Text(), u"Õhtu"_s);
    QCOMPARE(TheDayScheduleWindow->TitleLabel(2)->Hint(), u"y"_s);
    // 09:00: the first programme at or after now is the last one, so it is green.
    QCOMPARE(TextColour(TheDayScheduleWindow->TitleLabel(2)), QColor(0, 128, 0));
    const QString told = u"Kava fail on vigane: ETV, saated 2, 3, 4 ja 5\nNeid saateid ei näidata. Fail: "_s +
                         QString::fromStdString(DayFile(Today).string());
    QCOMPARE(f_->messages.Texts(), QStringList{told});
    QCOMPARE(f_->messages.Shown()[0].kind, MessageKind::ErrorReport);

    // Not again for the same file, from either window.
    f_->messages.Clear();
    Open();
    QVERIFY(TheDayScheduleWindow->isVisible());
    QVERIFY(f_->messages.Shown().empty());

    // Again once the file has changed.
    day("Hilisõhtu");
    Open();
    QCOMPARE(TheDayScheduleWindow->TitleLabel(2)->Text(), u"Hilisõhtu"_s);
    // The list was empty before this opening, so equality means exactly one new message, with the
    // same entry numbers and file name as before.
    QCOMPARE(f_->messages.Texts(), QStringList{told});
    f_->messages.Clear();
}

// With a settings file that may not be written, a click on a channel name
// renews the window without a report: its place is what the file holds.
void DayScheduleWindowTest::renewingDoesNotWriteAnUnchangedPlace()
{
    // The file must already hold everything the window would store, the width included. Without
    // f2laius=320 the opened window's 320 would be a change to write, and the refusal would be
    // reported.
    Restart("f2lastleft=31\r\nf2lasttop=42\r\nf2laius=320\r\n");
    QVERIFY(QFile::setPermissions(QString::fromStdString(SettingsFile().string()),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Open();
    QVERIFY(TheDayScheduleWindow->isVisible());
    // The second opening destroys the first window, which takes the storing path at destruction;
    // the close after it takes the one at closing. Neither may attempt a write.
    Open();
    TheDayScheduleWindow->close();
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));

    // Moved, it has something to store, and the refusal is told.
    Open();
    // The new place differs from the stored 31,42, so closing now has to write and meets the
    // read-only file.
    TheDayScheduleWindow->move(77, 88);
    TheDayScheduleWindow->close();
    QCOMPARE(f_->messages.Shown().size(), std::size_t{1});
    QVERIFY2(f_->messages.Texts()[0].startsWith(u"Päevakava akna asukohta ei salvestatud.\nFaili "_s +
                                                QString::fromStdString(SettingsFile().string()) +
                                                u" ei saa kirjutada: "_s),
             qPrintable(f_->messages.Texts()[0]));
    f_->messages.Clear();
    // Writing is allowed again before cleanup closes the windows, where another refused write
    // would add a message and fail the test.
    QFile::setPermissions(QString::fromStdString(SettingsFile().string()), QFile::ReadOwner | QFile::WriteOwner);
}

void DayScheduleWindowTest::geometryStoredAndReadBack()
{
    Restart("f2lastleft=123\r\nf2lasttop=77\r\n");
    // The place is already taken on by the hidden window, before any channel is opened, and
    // opening keeps it.
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(123, 77));
    Open();
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(123, 77));

    TheDayScheduleWindow->move(410, 260);
    TheDayScheduleWindow->close();
    QVERIFY(!TheDayScheduleWindow->isVisible());
    // The place is stored when the window closes, so these values come from the file and not from
    // the window that still exists, hidden.
    QCOMPARE(Stored("f2lastleft"), 410);
    QCOMPARE(Stored("f2lasttop"), 260);
    QCOMPARE(Stored("f2laius"), 320);

    // Another channel opens where the last one was left.
    Open(2, QStringLiteral("Kanal 2"));
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(410, 260));
    QCOMPARE(TheDayScheduleWindow->windowTitle(), QStringLiteral("Kanal 2"));
}

// A place stored on a monitor that has gone: the window opens on the screen.
void DayScheduleWindowTest::storedPlaceOffTheScreenMovesOntoIt()
{
    Restart("f2lastleft=4000\r\nf2lasttop=-900\r\n");
    Open(2, QStringLiteral("Kanal 2"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Moved only as far as needed: 4000 comes back until the window's right edge meets the
    // screen's, and -900 becomes the top. right() is the last column inside, hence the + 1; on a
    // screen 1024 wide starting at 0, the left edge is 1023 + 1 - 320 = 704. Kanal 2 has three
    // rows, so the height is 57.
    QCOMPARE(TheDayScheduleWindow->geometry(), QRect(screen.right() + 1 - 320, screen.top(), 320, 3 * 13 + 18));
}

void DayScheduleWindowTest::destructionStoresGeometry()
{
    // A window created at start-up and never shown keeps what it read.
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(200, 200));
    // Without stored values the place is 200,200 and the width 200. These differ from everything
    // the test moves to, so a value found later in the file must come from a window's destruction.
    QCOMPARE(TheDayScheduleWindow->width(), 200);
    Open();
    TheDayScheduleWindow->move(31, 42);
    Open(2, QStringLiteral("Kanal 2"));   // the old window is destroyed, not closed
    QCOMPARE(Stored("f2lastleft"), 31);
    QCOMPARE(Stored("f2lasttop"), 42);
    // The new window opens at the place the old one has just stored, which works only if the old
    // one writes before the new one reads.
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(31, 42));

    TheDayScheduleWindow->move(55, 66);
    DestroyDaySchedule();
    // Destroying also clears the global pointer, so code can test it for null.
    QVERIFY(!TheDayScheduleWindow);
    QCOMPARE(Stored("f2lastleft"), 55);
    QCOMPARE(Stored("f2lasttop"), 66);
    QCOMPARE(Stored("f2laius"), 320);
}

void DayScheduleWindowTest::balloonPlacementFromSettings_data()
{
    QTest::addColumn<std::string>("seaded");
    QTest::addColumn<TBalloonPosition>("position");
    QTest::newRow("missing") << std::string() << blnArrowTopLeft;
    QTest::newRow("1") << std::string("b2tyyp=1\r\n") << blnArrowTopLeft;
    QTest::newRow("2") << std::string("b2tyyp=2\r\n") << blnArrowBottomLeft;
    QTest::newRow("3") << std::string("b2tyyp=3\r\n") << blnArrowTopRight;
    QTest::newRow("4") << std::string("b2tyyp=4\r\n") << blnArrowBottomRight;
    // Numbers outside 1 to 4 and text that is no number give the same position as having no
    // setting.
    QTest::newRow("out of range") << std::string("b2tyyp=7\r\n") << blnArrowTopLeft;
    QTest::newRow("not a number") << std::string("b2tyyp=x\r\n") << blnArrowTopLeft;
}

void DayScheduleWindowTest::balloonPlacementFromSettings()
{
    QFETCH(std::string, seaded);
    QFETCH(TBalloonPosition, position);
    Restart(seaded);
    // Checked on the hidden window and again after opening, since opening builds a new window that
    // has to read the setting for itself.
    QCOMPARE(TheDayScheduleWindow->Balloon().Position, position);
    Open();
    QCOMPARE(TheDayScheduleWindow->Balloon().Position, position);
    // A duration of 0 means that no timer closes the details; they stay until something else
    // closes them.
    QCOMPARE(TheDayScheduleWindow->Balloon().Duration, 0);
    QCOMPARE(TheDayScheduleWindow->Balloon().AnimationType, baBlend);
    QCOMPARE(TheDayScheduleWindow->Balloon().AnimationSpeed, 300);
    QCOMPARE(TheDayScheduleWindow->Balloon().BalloonType, blnInfo);
}

void DayScheduleWindowTest::closingClosesBalloons_data()
{
    QTest::addColumn<Closing>("closing");
    // The first Esc closes the balloon, the topmost thing; the second the window.
    QTest::newRow("Esc") << Closing([](DayScheduleWindow& window) {
        // Both keys are sent to the window, which has to pass the first one on to the balloon's
        // closing because the balloon itself never takes the focus.
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    QTest::newRow("close glyph") << Closing([](DayScheduleWindow& window) {
        // The point lies within the glyph, in the glyph's own pixels.
        QTest::mouseClick(window.Glyphs().close, Qt::LeftButton, {}, QPoint(4, 4));
    });
    QTest::newRow("any close request") << Closing([](DayScheduleWindow& window) { window.close(); });
}

void DayScheduleWindowTest::closingClosesBalloons()
{
    QFETCH(Closing, closing);
    Open();
    // Closing must hide the window and keep the object, and this pointer would turn null if it
    // were destroyed.
    QPointer<DayScheduleWindow> window = TheDayScheduleWindow;
    TheDayScheduleWindow->TitleLabel(4)->Click();
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    // Moved away from the default 200,200, so the stored 250 and 150 show that this way of closing
    // wrote the geometry.
    TheDayScheduleWindow->move(250, 150);

    closing(*TheDayScheduleWindow);
    QVERIFY(BalloonTip::OpenBalloons().empty());
    QVERIFY(window);   // hidden, not destroyed
    QVERIFY(!window->isVisible());
    QCOMPARE(Stored("f2lastleft"), 250);
    QCOMPARE(Stored("f2lasttop"), 150);
}

void DayScheduleWindowTest::otherKeysDoNotClose_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("A") << Qt::Key_A;
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("F5") << Qt::Key_F5;
}

void DayScheduleWindowTest::otherKeysDoNotClose()
{
    QFETCH(Qt::Key, key);
    Open();
    // With a balloon up, the test covers both things a key could wrongly close.
    TheDayScheduleWindow->TitleLabel(1)->Click();
    QTest::keyClick(TheDayScheduleWindow, key);
    QVERIFY(TheDayScheduleWindow->isVisible());
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
}

void DayScheduleWindowTest::balloonOutlivesRebuilding()
{
    Open();
    TheDayScheduleWindow->TitleLabel(2)->Click();
    const std::vector<BalloonTip*> before = BalloonTip::OpenBalloons();
    QCOMPARE(before.size(), std::size_t(1));
    // Watched through a QPointer because the point is whether the balloon survives the destruction
    // of the window whose title opened it.
    QPointer<BalloonTip> balloon = before.front();

    Open(2, QStringLiteral("Kanal 2"));
    // A deletion merely requested during the rebuilding would not show yet; flushing carries it
    // out before the balloon is checked.
    FlushDeferredDeletes();
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    // The title still comes from the second row of the earlier channel: rebuilding neither refills
    // nor replaces the balloon.
    QCOMPARE(balloon->Title(), QStringLiteral("Saade 2"));
}

void DayScheduleWindowTest::titleClickShowsDetails()
{
    // With a line length of 20 the thirty a's are already too long. They must stay in one piece,
    // with the break at the space, so the text becomes two lines of 30 and 10.
    const std::string description = std::string(30, 'a') + " " + std::string(10, 'b');
    // The two lengths differ widely so that the result tells which was used: at 500 the whole
    // description would fit on one line, so the line break proves that b2reapikkus applied.
    f_->folder.WriteSettings(Settings("b2reapikkus=20\r\nb1reapikkus=500\r\n"));
    f_->folder.WriteDay(Today, "[etv]\r\n0=1\r\n1=06:00|" + std::string(90, 'T') + "|" + description + "\r\n");
    Open();
    // The balloon points at the cursor, not at the place clicked within the label, so the cursor
    // is put at a known spot first.
    QCursor::setPos(500, 400);
    QTest::mouseClick(TheDayScheduleWindow->TitleLabel(1), Qt::LeftButton, {}, QPoint(20, 6));

    const std::vector<BalloonTip*> open = BalloonTip::OpenBalloons();
    QCOMPARE(open.size(), std::size_t(1));
    QCOMPARE(open.front()->Title(), QString(90, u'T'));
    QCOMPARE(open.front()->Text(), QString(30, u'a') + u'\n' + QString(10, u'b'));
    QCOMPARE(open.front()->pos() + open.front()->ArrowTip(), QCursor::pos());

    // A click on a start time opens no balloon and leaves the open one.
    QTest::mouseClick(TheDayScheduleWindow->TimeLabel(1), Qt::LeftButton, {}, QPoint(5, 6));
    // Comparing the lists of pointers shows that the very same balloon is still open, not a new
    // one like it.
    QCOMPARE(BalloonTip::OpenBalloons(), open);
}

void DayScheduleWindowTest::secondTitleClickClosesTheFirstBalloon()
{
    Open();
    // A control separate from the window's own, so the test can see that opening details through
    // one closes those shown through the other.
    BalloonControl mainWindowBalloon;
    QPointer<BalloonTip> first =
        ShowDetailsBalloon(mainWindowBalloon, "b1reapikkus", QStringLiteral("Pealkiri"), QStringLiteral("Sisu"));
    QVERIFY(first->isVisible());

    TheDayScheduleWindow->TitleLabel(3)->Click();
    // The first balloon may be deleted already or only hidden and waiting for it; both count as
    // closed.
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    QCOMPARE(BalloonTip::OpenBalloons().front()->Title(), QStringLiteral("Saade 3"));

    TheDayScheduleWindow->TitleLabel(5)->Click();
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    QCOMPARE(BalloonTip::OpenBalloons().front()->Title(), QStringLiteral("Saade 5"));

    // The rule holds in the other direction too, and with an empty description, which still gives
    // a balloon.
    ShowDetailsBalloon(mainWindowBalloon, "b1reapikkus", QStringLiteral("Tagasi"), QString());
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(1));
    QCOMPARE(BalloonTip::OpenBalloons().front()->Title(), QStringLiteral("Tagasi"));
}

// Every button must be able to drag from either strip, so the table crosses the two strips with
// the three buttons.
void DayScheduleWindowTest::stripsMoveTheWindow_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("top strip, left") << false << Qt::LeftButton;
    QTest::newRow("top strip, right") << false << Qt::RightButton;
    QTest::newRow("top strip, middle") << false << Qt::MiddleButton;
    QTest::newRow("bottom strip, left") << true << Qt::LeftButton;
    QTest::newRow("bottom strip, right") << true << Qt::RightButton;
    QTest::newRow("bottom strip, middle") << true << Qt::MiddleButton;
}

void DayScheduleWindowTest::stripsMoveTheWindow()
{
    // This platform has no window manager to hand the move to, so this is
    // the window following the mouse by itself.
    QFETCH(bool, bottom);
    QFETCH(Qt::MouseButton, button);
    Open();
    // A round starting place, clear of the screen's edges, so that the expected result is simply
    // this plus the distance dragged.
    TheDayScheduleWindow->move(300, 300);
    SkinPicture* strip = bottom ? TheDayScheduleWindow->BottomStrip() : TheDayScheduleWindow->TopStrip();
    // The bottom strip is only 6 pixels high, so the 3 keeps the grip inside either strip.
    const QPoint grip(100, 3);
    QTest::mousePress(strip, button, {}, grip);
    // The move is built by hand so that it names the held button and an exact screen position.
    // That position is worked out before the window moves: 40 right and 25 down of the grip, which
    // must take the window from 300,300 to 340,325.
    QMouseEvent drag(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)), QPointF(strip->mapToGlobal(grip) + QPoint(40, 25)),
                     Qt::NoButton, button, {});
    QApplication::sendEvent(strip, &drag);
    QTest::mouseRelease(strip, button, {}, grip + QPoint(40, 25));
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(340, 325));

    // Once released the window stays.
    QMouseEvent after(QEvent::MouseMove, QPointF(grip), QPointF(strip->mapToGlobal(grip) + QPoint(90, 90)),
                      Qt::NoButton, Qt::NoButton, {});
    // This move has no button held and lies elsewhere on the screen. If the release had not ended
    // the drag, the window would follow it.
    QApplication::sendEvent(strip, &after);
    QCOMPARE(TheDayScheduleWindow->pos(), QPoint(340, 325));
}

QTEST_MAIN(DayScheduleWindowTest)
#include "dayschedulewindow.moc"
