// Where windows go on the screens: stored places kept or moved onto a screen,
// tall windows cut to the screen, alerts cascaded.
#include "ui/screenfit.h"

#include <QTest>
#include <vector>

using namespace kavalo;

using Screens = std::vector<QRect>;
// QTest can only carry a column of a custom type once the metatype system knows it, so this stands
// at file scope ahead of the addColumn<Screens> and QFETCH(Screens, ...) calls. Both must spell
// the type as the alias Screens, because QFETCH compares it with the column's type.
Q_DECLARE_METATYPE(Screens)

namespace {

// Available areas: the desktop less a 30-pixel panel at the bottom.
const QRect Laptop(0, 0, 1280, 770);
const QRect Small(0, 0, 1024, 576);
// This area and RightOfWide meet without a gap: its last pixel column is 1919 and the other starts
// at 1920. The shorter height of RightOfWide, 994 against 1050, shows which of the two screens a
// function picked.
const QRect WideLeft(0, 0, 1920, 1050);
const QRect RightOfWide(1920, 0, 1280, 994);
// Its pixel columns run from -1280 to -1, so it ends right where an area starting at x = 0 begins.
const QRect LeftOfPrimary(-1280, 0, 1280, 1024);
// The height is that of 28 rows at 13 pixels each plus 18: 28 * 13 + 18 = 382. The other heights
// below follow the same sum, 629 for 47 rows and 1318 for 100.
const QSize MainWindow(320, 382);

} // namespace

// Each test feeds made-up screen areas to one placing function and compares the rectangle or point
// that comes back, so the expected numbers don't depend on the monitors of the machine.
class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void keepsOrMovesAStoredPlace_data();
    void keepsOrMovesAStoredPlace();
    void cutsAWindowTallerThanItsScreen_data();
    void cutsAWindowTallerThanItsScreen();
    void cascadesAlertsOntoTheScreen_data();
    void cascadesAlertsOntoTheScreen();
};

// A window keeps its place when at least half of it lies on the screens. Otherwise it moves the
// shortest way to lie wholly on the nearest one, which limits x to right edge minus 320 and y to
// bottom edge minus 382.
void ScreenFitTest::keepsOrMovesAStoredPlace_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("place");

    QTest::newRow("the first start's 200, 200") << Screens{Laptop} << QRect({200, 200}, MainWindow) << QPoint(200, 200);
    QTest::newRow("wholly on the screen at its corner") << Screens{Laptop} << QRect({960, 388}, MainWindow)
                                                        << QPoint(960, 388);
    // 1280 - 1120 = 160 of the 320 columns are visible. Exactly half is still enough to stay.
    QTest::newRow("half over the right edge stays") << Screens{Laptop} << QRect({1120, 100}, MainWindow)
                                                    << QPoint(1120, 100);
    // Only 80 of 320 columns are visible, so x goes back to 1280 - 320 = 960 while y keeps its
    // value.
    QTest::newRow("mostly over the right edge") << Screens{Laptop} << QRect({1200, 100}, MainWindow)
                                                << QPoint(960, 100);
    QTest::newRow("above the top") << Screens{Laptop} << QRect({100, -300}, MainWindow) << QPoint(100, 0);
    QTest::newRow("far below and left") << Screens{Laptop} << QRect({-5000, 4000}, MainWindow) << QPoint(0, 388);
    QTest::newRow("the panel's strip is no place") << Screens{Laptop} << QRect({100, 790}, MainWindow)
                                                   << QPoint(100, 388);

    // Two monitors side by side, the second one's area a little lower.
    QTest::newRow("on the second monitor") << Screens{WideLeft, RightOfWide} << QRect({2500, 300}, MainWindow)
                                           << QPoint(2500, 300);
    QTest::newRow("across both monitors stays") << Screens{WideLeft, RightOfWide}
                                                << QRect({1800, 300}, MainWindow) << QPoint(1800, 300);
    QTest::newRow("second monitor unplugged") << Screens{WideLeft} << QRect({2500, 300}, MainWindow)
                                              << QPoint(1600, 300);
    // The window starts at y = 1000, under the area that ends at 994, and lies wholly right of the
    // first monitor. It goes up to 994 - 382 = 612 on the second one.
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
    // 770 - 100 = 670 of the 1318 rows of pixels are visible, just over the half of 659, so even a
    // window that can't fit is left alone.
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

// Only a window taller than its screen changes: it gets the screen's height and its top goes to
// the screen's top. Left edge and width stay as they were.
void ScreenFitTest::cutsAWindowTallerThanItsScreen_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("fitted");

    // 47 rows are 629 pixels.
    QTest::newRow("47 rows on a 600-pixel screen") << Screens{Small} << QRect(200, 200, 320, 629)
                                                  << QRect(200, 0, 320, 576);
    QTest::newRow("28 rows fit") << Screens{Small} << QRect(200, 100, 320, 382) << QRect(200, 100, 320, 382);
    QTest::newRow("exactly the screen's height") << Screens{Small} << QRect(200, 0, 320, 576)
                                                << QRect(200, 0, 320, 576);
    // 1024 pixels would fit the first monitor's 1050, so the cut to 994 proves that the screen
    // under the window is the one measured.
    QTest::newRow("the second monitor's height")
        << Screens{WideLeft, RightOfWide} << QRect(2500, 100, 320, 1024) << QRect(2500, 0, 320, 994);
    // Only the height and top are fitted; x stays at 5000, off the screen. Bringing the window
    // back sideways is the work of PlaceOnScreens.
    QTest::newRow("off every screen: the nearest one's")
        << Screens{Small} << QRect(5000, 200, 320, 700) << QRect(5000, 0, 320, 576);
    QTest::newRow("no screens known") << Screens{} << QRect(0, 0, 320, 5000) << QRect(0, 0, 320, 5000);
}

void ScreenFitTest::cutsAWindowTallerThanItsScreen()
{
    QFETCH(Screens, screens);
    QFETCH(QRect, window);
    QFETCH(QRect, fitted);
    QCOMPARE(ClampToScreenHeight(screens, window), fitted);
}

// Slot n lies n steps of 24 pixels right of and below the first place. Each axis wraps by itself
// over the places where the alert is wholly visible, screen size minus alert size plus one: on
// Laptop 1021 across and 626 down.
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
    // x = 265 + 20 * 24 = 745 is still within its span, but y = 642 wraps to 642 - 626 = 16.
    QTest::newRow("the 21st wraps round to the top") << laptop << 20 << QPoint(745, 16);
    // 433, 330 lies past both spans (381 across, 306 down).
    QTest::newRow("a small screen wraps sooner") << Screens{QRect(0, 0, 640, 450)} << 7 << QPoint(52, 24);
    // The first place lies on no screen: the cascade starts on the nearest.
    QTest::newRow("only a left monitor: the first") << Screens{LeftOfPrimary} << 0 << QPoint(-260, 162);
    // The first place moved to x = -260, the last that fits. One step on is -236, which is 1044
    // from the left edge; 1044 - 1021 = 23 gives -1280 + 23 = -1257.
    QTest::newRow("only a left monitor: the next wraps to its left side")
        << Screens{LeftOfPrimary} << 1 << QPoint(-1257, 186);
}

void ScreenFitTest::cascadesAlertsOntoTheScreen()
{
    QFETCH(Screens, screens);
    QFETCH(int, slot);
    QFETCH(QPoint, place);
    // 260 by 145 is the alert size behind the spans worked out in the rows; changing it or the
    // step of 24 changes the expected places.
    const QRect alert(265, 162, 260, 145);
    const QPoint at = CascadePlace(screens, alert, slot, 24);
    QCOMPARE(at, place);
    // Wholly on a screen.
    QVERIFY(std::any_of(screens.begin(), screens.end(),
                        [&](const QRect& screen) { return screen.contains(QRect(at, alert.size())); }));
}

QTEST_MAIN(ScreenFitTest)
#include "screenfit.moc"
