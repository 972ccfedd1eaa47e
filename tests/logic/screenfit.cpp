// Where windows go on the screens: stored places kept or moved onto a screen,
// windows of rows fitted to the screen, new windows beside the main window,
// alerts cascaded.
#include "ui/screenfit.h"

#include <QTest>
#include <vector>

using namespace kavalo;

using Screens = std::vector<QRect>;
// QTest::addColumn and QFETCH carry values through Qt's metatype system, so the list of screens is
// declared to it here, at global scope and before the first column that uses it.
Q_DECLARE_METATYPE(Screens)

namespace {

// Available areas: the desktop less a 30-pixel panel at the bottom.
const QRect Laptop(0, 0, 1280, 770);
const QRect Small(0, 0, 1024, 576);
const QRect WideLeft(0, 0, 1920, 1050);
// Starts at x = 1920, exactly where WideLeft ends, so a window can lie across both without a gap.
// Its area ends at y = 994, 56 pixels above WideLeft's 1050.
const QRect RightOfWide(1920, 0, 1280, 994);
const QRect LeftOfPrimary(-1280, 0, 1280, 1024);
// The height equals 28 rows in the fitting test: 18 + 28 * 13 = 382.
const QSize MainWindow(320, 382);

} // namespace

// Qt Test finds the private slots by name and runs each X_data() before X(), then calls X() once
// for every row. Both names of a pair must therefore change together.
class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void keepsOrMovesAStoredPlace_data();
    void keepsOrMovesAStoredPlace();
    void fitsRowsOnTheScreen_data();
    void fitsRowsOnTheScreen();
    void centresClearOfAnotherWindow_data();
    void centresClearOfAnotherWindow();
    void placesBesideAnotherWindow_data();
    void placesBesideAnotherWindow();
    void cascadesAlertsOntoTheScreen_data();
    void cascadesAlertsOntoTheScreen();
};

// The rows pin one rule: a window with at least half of itself on the screens keeps its place,
// otherwise it is pulled just far enough to lie on the nearest screen, its top taking precedence
// if it is too tall.
void ScreenFitTest::keepsOrMovesAStoredPlace_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("place");

    QTest::newRow("the first start's 200, 200") << Screens{Laptop} << QRect({200, 200}, MainWindow) << QPoint(200, 200);
    QTest::newRow("wholly on the screen at its corner") << Screens{Laptop} << QRect({960, 388}, MainWindow)
                                                        << QPoint(960, 388);
    // The limit case: 1280 - 1120 = 160 of 320 pixels are on the screen, exactly half, and that
    // still counts as enough.
    QTest::newRow("half over the right edge stays") << Screens{Laptop} << QRect({1120, 100}, MainWindow)
                                                    << QPoint(1120, 100);
    // Only 80 of 320 pixels are left on the screen, so x becomes 1280 - 320 = 960 while y stays as
    // it was.
    QTest::newRow("mostly over the right edge") << Screens{Laptop} << QRect({1200, 100}, MainWindow)
                                                << QPoint(960, 100);
    QTest::newRow("above the top") << Screens{Laptop} << QRect({100, -300}, MainWindow) << QPoint(100, 0);
    QTest::newRow("far below and left") << Screens{Laptop} << QRect({-5000, 4000}, MainWindow) << QPoint(0, 388);
    QTest::newRow("the panel's strip is no place") << Screens{Laptop} << QRect({100, 790}, MainWindow)
                                                   << QPoint(100, 388);

    // Two monitors side by side, the second one's area a little lower.
    QTest::newRow("on the second monitor") << Screens{WideLeft, RightOfWide} << QRect({2500, 300}, MainWindow)
                                           << QPoint(2500, 300);
    // 120 columns lie on the left monitor and 200 on the right one. The window is wholly visible,
    // though on neither monitor alone.
    QTest::newRow("across both monitors stays") << Screens{WideLeft, RightOfWide}
                                                << QRect({1800, 300}, MainWindow) << QPoint(1800, 300);
    QTest::newRow("second monitor unplugged") << Screens{WideLeft} << QRect({2500, 300}, MainWindow)
                                              << QPoint(1600, 300);
    // y = 1000 would still be on the left monitor but is below this one's 994, so y becomes 994 -
    // 382 = 612.
    QTest::newRow("below the second monitor's shorter area")
        << Screens{WideLeft, RightOfWide} << QRect({2500, 1000}, MainWindow) << QPoint(2500, 612);
    QTest::newRow("a smaller screen than last time") << Screens{Small} << QRect({1500, 700}, MainWindow)
                                                     << QPoint(704, 194);

    // A monitor left of the primary one: negative coordinates.
    QTest::newRow("on the left monitor") << Screens{WideLeft, LeftOfPrimary} << QRect({-900, 500}, MainWindow)
                                         << QPoint(-900, 500);
    QTest::newRow("left monitor unplugged") << Screens{WideLeft} << QRect({-900, 500}, MainWindow)
                                            << QPoint(0, 500);
    QTest::newRow("left of the left monitor") << Screens{WideLeft, LeftOfPrimary}
                                              << QRect({-1500, 500}, MainWindow) << QPoint(-1280, 500);

    // Mirrored monitors cover the same pixels; a quarter on them is no half.
    QTest::newRow("mirrored monitors count once") << Screens{Laptop, Laptop} << QRect({1200, 100}, MainWindow)
                                                  << QPoint(960, 100);
    // A day schedule of 100 rows is taller than any of these screens.
    QTest::newRow("taller than the screen, moved: its top on it")
        << Screens{Small} << QRect(3000, 3000, 320, 1318) << QPoint(704, 0);
    // 670 of the 1318 pixels of height are visible, just over half, so the place is kept although
    // the window can never fit.
    QTest::newRow("taller than the screen, half on it, stays")
        << Screens{Laptop} << QRect(200, 100, 320, 1318) << QPoint(200, 100);
    QTest::newRow("no screens known") << Screens{} << QRect({-9000, 9000}, MainWindow) << QPoint(-9000, 9000);
}

void ScreenFitTest::keepsOrMovesAStoredPlace()
{
    QFETCH(Screens, screens);
    QFETCH(QRect, window);
    QFETCH(QPoint, place);
    QCOMPARE(PlaceOnScreens(screens, window), place);
}

Q_DECLARE_METATYPE(kavalo::RowsOnScreen)

void ScreenFitTest::fitsRowsOnTheScreen_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("rows");
    QTest::addColumn<RowsOnScreen>("fitted");

    // 13 a row and 18 of strips: 28 rows are 382 pixels, 52 are 694.
    QTest::newRow("fits below its top") << Screens{Small} << QPoint(200, 100) << 28 << RowsOnScreen{{200, 100}, 28};
    // 42 rows take 18 + 42 * 13 = 564 of the 576 pixels; a 43rd would need 577.
    QTest::newRow("exactly the screen's height") << Screens{Small} << QPoint(200, 0) << 42
                                                << RowsOnScreen{{200, 0}, 42};
    QTest::newRow("runs off the bottom: moved up") << Screens{Small} << QPoint(200, 300) << 28
                                                  << RowsOnScreen{{200, 576 - 382}, 28};
    // When rows are cut, the window goes to the screen's very top, not to the lowest place that
    // fits, which would be 576 - 564 = 12.
    QTest::newRow("52 rows on a 600-pixel screen: 42 shown from its top")
        << Screens{Small} << QPoint(200, 200) << 52 << RowsOnScreen{{200, 0}, 42};
    QTest::newRow("above the screen's top: moved down") << Screens{Laptop} << QPoint(10, -50) << 5
                                                       << RowsOnScreen{{10, 0}, 5};
    // The height comes from the monitor the place lies on: (994 - 18) / 13 gives 75 rows, where
    // the left monitor's 1050 would give 79.
    QTest::newRow("the second monitor's height")
        << Screens{WideLeft, RightOfWide} << QPoint(2500, 100) << 100 << RowsOnScreen{{2500, 0}, 75};
    // Only y and the number of rows are fitted. x stays at 5000 even though no screen is there.
    QTest::newRow("off every screen: the nearest one's") << Screens{Small} << QPoint(5000, 200) << 60
                                                       << RowsOnScreen{{5000, 0}, 42};
    QTest::newRow("no room for a row: one all the same") << Screens{QRect(0, 0, 800, 20)} << QPoint(0, 0) << 3
                                                        << RowsOnScreen{{0, 0}, 1};
    // The strips alone still take 18 pixels, so the window moves up to 576 - 18 = 558.
    QTest::newRow("no rows") << Screens{Small} << QPoint(0, 570) << 0 << RowsOnScreen{{0, 558}, 0};
    QTest::newRow("no screens known") << Screens{} << QPoint(0, 0) << 400 << RowsOnScreen{{0, 0}, 400};
}

void ScreenFitTest::fitsRowsOnTheScreen()
{
    QFETCH(Screens, screens);
    QFETCH(QPoint, place);
    QFETCH(int, rows);
    QFETCH(RowsOnScreen, fitted);
    // 320 is the width, 18 the strips and 13 the height of a row. The expected places and row
    // counts are worked out from these, so a change here means recalculating the rows.
    const RowsOnScreen got = FitRowsOnScreen(screens, place, 320, 18, 13, rows);
    QCOMPARE(got.place, fitted.place);
    QCOMPARE(got.rows, fitted.rows);
}

void ScreenFitTest::placesBesideAnotherWindow_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("place");

    // Serves only to work out an expected place below; the test function passes its own 320 x 400,
    // and the two must agree.
    const QSize day(320, 400);
    QTest::newRow("room on the right") << Screens{Laptop} << QRect(QPoint(200, 200), MainWindow) << QPoint(520, 200);
    QTest::newRow("at the right edge: on the left")
        << Screens{Laptop} << QRect(QPoint(900, 100), MainWindow) << QPoint(580, 100);
    // The window at 150 to 470 leaves 150 pixels on the left and 230 on the right. The right side
    // wins, and x = 470 is held back to 700 - 320 = 380, overlapping the window.
    QTest::newRow("no room either side: the wider side, held on the screen")
        << Screens{QRect(0, 0, 700, 600)} << QRect(QPoint(150, 50), MainWindow) << QPoint(380, 50);
    QTest::newRow("low on the screen: moved up to fit")
        << Screens{Laptop} << QRect(QPoint(200, 600), MainWindow) << QPoint(520, 770 - day.height());
    QTest::newRow("on the second monitor") << Screens{WideLeft, RightOfWide}
                                           << QRect(QPoint(3000, 100), MainWindow) << QPoint(2680, 100);
    QTest::newRow("no screens known") << Screens{} << QRect(QPoint(10, 20), MainWindow) << QPoint(330, 20);
}

void ScreenFitTest::placesBesideAnotherWindow()
{
    QFETCH(Screens, screens);
    QFETCH(QRect, anchor);
    QFETCH(QPoint, place);
    QCOMPARE(PlaceBeside(screens, anchor, QSize(320, 400)), place);
}

void ScreenFitTest::centresClearOfAnotherWindow_data()
{
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QPoint>("place");

    // A dialog of 427 x 400 on a 1024 x 600 screen, centred at 298, 100.
    QTest::newRow("nothing to keep clear") << QRect() << QPoint(298, 100);
    QTest::newRow("the other window away from the middle") << QRect(10, 10, 200, 50) << QPoint(298, 100);
    QTest::newRow("under the middle: on its right") << QRect(200, 200, 320, 44) << QPoint(520, 100);
    // On the right the dialog would end at 920 + 427 = 1347, past 1024, so it goes to 600 - 427 =
    // 173.
    QTest::newRow("no room on the right: on its left") << QRect(600, 200, 320, 44) << QPoint(173, 100);
    QTest::newRow("no room either side: centred") << QRect(300, 200, 500, 44) << QPoint(298, 100);
}

void ScreenFitTest::centresClearOfAnotherWindow()
{
    QFETCH(QRect, keepClear);
    QFETCH(QPoint, place);
    QCOMPARE(CentreClearOf(QRect(0, 0, 1024, 600), QSize(427, 400), keepClear), place);
}

void ScreenFitTest::cascadesAlertsOntoTheScreen_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QPoint>("place");

    const Screens laptop{Laptop};
    QTest::newRow("the first at its own place") << laptop << 0 << QPoint(265, 162);
    QTest::newRow("the second down and right") << laptop << 1 << QPoint(289, 186);
    QTest::newRow("the sixth") << laptop << 5 << QPoint(385, 282);
    // Places wholly on the screen go down to 770 - 145; 162 + 20 * 24 = 642 is
    // past it, so the 21st wraps to the top.
    QTest::newRow("the 20th, the last before the bottom") << laptop << 19 << QPoint(721, 618);
    // There are 770 - 145 + 1 = 626 possible tops, so 642 wraps to 642 - 626 = 16. x has its own
    // span and runs on to 265 + 480 = 745.
    QTest::newRow("the 21st wraps round to the top") << laptop << 20 << QPoint(745, 16);
    // 433, 330 lies past both spans (381 across, 306 down).
    QTest::newRow("a small screen wraps sooner") << Screens{QRect(0, 0, 640, 450)} << 7 << QPoint(52, 24);
    // The first place lies on no screen: the cascade starts on the nearest.
    QTest::newRow("only a left monitor: the first") << Screens{LeftOfPrimary} << 0 << QPoint(-260, 162);
    // The first alert is already at the right limit, 1020 from the left edge. One step makes 1044,
    // which wraps over the span of 1021 to 23, and -1280 + 23 = -1257.
    QTest::newRow("only a left monitor: the next wraps to its left side")
        << Screens{LeftOfPrimary} << 1 << QPoint(-1257, 186);
}

void ScreenFitTest::cascadesAlertsOntoTheScreen()
{
    QFETCH(Screens, screens);
    QFETCH(int, slot);
    QFETCH(QPoint, place);
    const QRect alert(265, 162, 260, 145);
    const QPoint at = CascadePlace(screens, alert, slot, 24);
    QCOMPARE(at, place);
    // Wholly on a screen.
    QVERIFY(std::any_of(screens.begin(), screens.end(),
                        [&](const QRect& screen) { return screen.contains(QRect(at, alert.size())); }));
}

QTEST_MAIN(ScreenFitTest)
#include "screenfit.moc"
