// Building the rows into a skinned window of the test's own, without the
// main window.
#include "data/clock.h"
#include "data/messages.h"
#include "onair/onairrows.h"
#include "support/darkpalette.h"
#include "support/deferreddelete.h"
#include "support/onairfiles.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skinnedwindow.h"
#include "ui/skinpicture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>
#include <optional>

using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::FlushDeferredDeletes;
using kavalo::testing::TestProgramFolder;

namespace {

// Calls BuildOnAirRows directly on a bare SkinnedWindow and reads the outcome from the global
// label arrays, which count from 1. Settings, day file and clock must be in place before the call,
// since the channels, names and current programmes come from them. A rebuild replaces the labels
// in the arrays at once but deletes the old ones later, from the event loop, so tests flush the
// deferred deletes themselves.
const QDate Today(2026, 3, 10);

// One of the row controls, as the rows are now.
using RowControl = std::function<EllipsLabel*()>;

} // namespace

// Lets the test table carry the function as a column; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(RowControl)

class OnAirRowsTest : public QObject {
    Q_OBJECT
private slots:
    void buildsIntoTheGivenWindow();
    void clickThatRebuildsKeepsItsControl_data();
    void clickThatRebuildsKeepsItsControl();
    void textsStayDarkUnderADarkTheme_data();
    void textsStayDarkUnderADarkTheme();
};

void OnAirRowsTest::buildsIntoTheGivenWindow()
{
    TestProgramFolder folder;
    ScopedClockForTests clock(QDateTime(Today, QTime(21, 0)));
    folder.WriteSettings(CrLf({"[kanalactive]", "0=2", "1=etv", "2=tv3", "[kanalinimed]", "etv=ETV"}));
    // At 21:00 "Uudised" from 20:00 is on air, while "Film" starts at 22:00, so the second row has
    // no programme to show yet.
    folder.WriteDay(Today, CrLf({"[etv]", "0=1", "1=20:00|Uudised|u", "[tv3]", "0=1", "1=22:00|Film|f"}));
    SkinnedWindow window(QSize(320, 100));
    auto* front = new QWidget(&window);

    // Neither a picture nor click handlers are needed to build the rows.
    BuildOnAirRows({window, QPixmap(), front, {}, {}});

    // The width stays and the height of 100 gives way to 2 * 13 + 18 = 44. The strip below starts
    // at 38 and is 6 high, so it ends exactly at the window's edge.
    QCOMPARE(window.size(), QSize(320, 2 * 13 + 18));
    QCOMPARE(window.BottomStrip()->geometry(), QRect(0, 2 * 13 + 12, 320, 6));
    QCOMPARE(ChannelNameLabels[1]->parentWidget(), &window);
    QCOMPARE(ChannelNameLabels[1]->Text(), QStringLiteral("ETV"));
    QCOMPARE(TitleLabels[1]->Text(), QStringLiteral("Uudised"));
    QCOMPARE(TitleLabels[2]->Text(), QStringLiteral("Saateid ei ole"));
    QCOMPARE(window.children().constLast(), front);   // in front of every row
}

void OnAirRowsTest::clickThatRebuildsKeepsItsControl_data()
{
    QTest::addColumn<RowControl>("control");
    QTest::addColumn<int>("key");   // 0: a click on the control
    QTest::addColumn<QString>("text");
    // A function and not a pointer: no label exists yet when the table is filled, and each build
    // puts new ones into the arrays.
    const RowControl name([] { return ChannelNameLabels[1]; });
    const RowControl title([] { return TitleLabels[1]; });
    QTest::newRow("channel name") << name << 0 << "etv";
    QTest::newRow("title") << title << 0 << "Uudised";
    QTest::newRow("Enter on the row") << name << int(Qt::Key_Return) << "etv";
    QTest::newRow("Space on the row") << title << int(Qt::Key_Space) << "Uudised";
}

// A click or key whose handler rebuilds the rows goes on using its control;
// the control goes only once the handler is done (under AddressSanitizer a
// use after its deletion fails the test).
void OnAirRowsTest::clickThatRebuildsKeepsItsControl()
{
    QFETCH(RowControl, control);
    QFETCH(int, key);
    QFETCH(QString, text);
    TestProgramFolder folder;
    ScopedClockForTests clock(QDateTime(Today, QTime(21, 0)));
    ScopedMessageRecorderForTests messages;
    folder.WriteSettings(CrLf({"[kanalactive]", "0=1", "1=etv"}));
    folder.WriteDay(Today, CrLf({"[etv]", "0=1", "1=20:00|Uudised|u"}));
    SkinnedWindow window(QSize(320, 100));

    int clicks = 0;
    QString textAfterRebuild;
    // Declared before it is filled because the two lambdas need each other: into hands on rebuild,
    // and rebuild calls into. It must be assigned before the first build, or the rows would get an
    // empty handler.
    std::function<void(EllipsLabel*)> rebuild;
    const auto into = [&] { return OnAirRowsWindow{window, QPixmap(), nullptr, rebuild, rebuild}; };
    rebuild = [&](EllipsLabel* clicked) {
        ++clicks;
        BuildOnAirRows(into());
        // Reads from the old label after its replacement is built, which works only while its
        // deletion is put off.
        textAfterRebuild = clicked->Text();
    };
    BuildOnAirRows(into());
    // Becomes null when the label is deleted, which tells a deleted label from one merely hidden.
    const QPointer<EllipsLabel> clicked = control();

    if (key == 0) {
        clicked->Click();
    } else {
        // The keyboard path: row 1 is made current and the key goes to the row, not to a label.
        // Enter must arrive at the name's handler and Space at the title's, as the expected texts
        // show.
        RowFocus* keys = OnAirRowFocus(window);
        keys->SetCurrentRow(1);
        keys->PressKey(key);
    }

    // Exactly one: the rebuild inside the handler must not set off a second click.
    QCOMPARE(clicks, 1);
    QCOMPARE(textAfterRebuild, text);
    QVERIFY(clicked && clicked->isHidden());   // out of sight until the loop is back
    QVERIFY(TitleLabels[1] != clicked && ChannelNameLabels[1] != clicked);
    // Runs the deletions that the event loop would do, after which the old label must be gone.
    FlushDeferredDeletes();
    QVERIFY(clicked.isNull());
    QVERIFY(messages.Shown().empty());
}

void OnAirRowsTest::textsStayDarkUnderADarkTheme_data()
{
    QTest::addColumn<bool>("themeFirst");
    QTest::newRow("dark theme at the start") << true;
    QTest::newRow("theme turned dark while the rows show") << false;
}

// The rows are drawn on the light skin: their texts stay black, whatever
// colours the desktop's theme gives other windows.
void OnAirRowsTest::textsStayDarkUnderADarkTheme()
{
    using namespace kavalo::testing;
    QFETCH(bool, themeFirst);
    TestProgramFolder folder;
    ScopedClockForTests clock(QDateTime(Today, QTime(21, 0)));
    folder.WriteSettings(CrLf({"[kanalactive]", "0=2", "1=etv", "2=tv3", "[kanalinimed]", "etv=ETV"}));
    folder.WriteDay(Today, CrLf({"[etv]", "0=1", "1=20:00|Uudised|u", "[tv3]", "0=1", "1=22:00|Film|f"}));
    // Optional, so that the palette can change before or after the build. Declared ahead of the
    // window, it outlasts it.
    std::optional<ScopedDarkPalette> dark;
    if (themeFirst)
        dark.emplace();
    SkinnedWindow window(QSize(320, 100));
    BuildOnAirRows({window, RowPicture(), nullptr, {}, {}});
    if (!themeFirst)
        dark.emplace();

    const QImage picture = window.grab().toImage();
    for (int row = 1; row <= 2; ++row)
        for (const EllipsLabel* label : {ChannelNameLabels[row], TimeLabels[row], TitleLabels[row]}) {
            // The labels' geometry is in window coordinates and so fits the grabbed picture. The
            // pixels prove what was drawn, the palette below that the colour is black itself and
            // not just a dark one.
            QVERIFY2(DarkestGrey(picture, label->geometry()) < 60, qPrintable(label->Text()));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    FlushDeferredDeletes();
}

QTEST_MAIN(OnAirRowsTest)
#include "onairrows.moc"
