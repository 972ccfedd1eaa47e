// The skinned window's place and size on the screen: stored places kept
// while they are on a screen, moved onto it when they are not, moved up where
// the rows would run off its bottom, and fewer rows shown than asked for in a
// window that would be taller than the screen.
#include "support/onairfiles.h"
#include "ui/skinnedwindow.h"
#include "ui/skinpicture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace kavalo;

namespace {

// The offscreen platform's one screen.
QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

} // namespace

class SkinnedWindowTest : public QObject {
    Q_OBJECT
private slots:
    void placesItsStoredPlaceOnTheScreen_data();
    void placesItsStoredPlaceOnTheScreen();
    void aPlaceTheUserChoseStays();
    void aLineBelowTheRowsStaysOnTheScreen();
};

void SkinnedWindowTest::placesItsStoredPlaceOnTheScreen_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<int>("shown");

    const QRect screen = Screen();
    const int right = screen.right() + 1 - 320;
    const int fit = (screen.height() - 18) / 13;   // the rows the screen has room for
    const int tall = fit + 5;
    QTest::newRow("on the screen") << QPoint(200, 200) << 28 << QRect(200, 200, 320, 382) << 28;
    QTest::newRow("half off the right edge") << QPoint(screen.right() + 1 - 160, 10) << 2
                                             << QRect(screen.right() + 1 - 160, 10, 320, 44) << 2;
    QTest::newRow("off to the right") << QPoint(5000, 100) << 2 << QRect(right, 100, 320, 44) << 2;
    QTest::newRow("off to the top left") << QPoint(-3000, -3000) << 2 << QRect(0, 0, 320, 44) << 2;
    QTest::newRow("running off the bottom: moved up")
        << QPoint(100, screen.bottom() - 100) << 28 << QRect(100, screen.bottom() + 1 - 382, 320, 382) << 28;
    QTest::newRow("taller than the screen: the rows that fit")
        << QPoint(100, 100) << tall << QRect(100, screen.top(), 320, 13 * fit + 18) << fit;
    QTest::newRow("taller and off the screen") << QPoint(6000, 6000) << tall
                                               << QRect(right, screen.top(), 320, 13 * fit + 18) << fit;
}

void SkinnedWindowTest::placesItsStoredPlaceOnTheScreen()
{
    QFETCH(QPoint, stored);
    QFETCH(int, rows);
    QFETCH(QRect, expected);
    QFETCH(int, shown);

    // As the windows are made: a guessed size, the stored place, then the
    // rows' size.
    SkinnedWindow window(QSize(200, 382));
    window.MoveToStoredPlace(stored);
    QCOMPARE(window.SizeForRows(rows), shown);
    QCOMPARE(window.ShownRows(), shown);
    QCOMPARE(window.geometry(), expected);
    QCOMPARE(window.BottomStrip()->geometry(), QRect(0, expected.height() - 6, 320, 6));
}

// A status line under the rows: the window grows by a row's height, and
// where that would run off the screen it moves up, or shows a row less.
void SkinnedWindowTest::aLineBelowTheRowsStaysOnTheScreen()
{
    const QRect screen = Screen();
    const int fit = (screen.height() - 18) / 13;
    SkinnedWindow window(QSize(320, 44));
    window.MoveToStoredPlace({50, screen.bottom() + 1 - 44});
    QCOMPARE(window.SizeForRows(2), 2);
    window.SetLinesBelowRows(1);
    QCOMPARE(window.geometry(), QRect(50, screen.bottom() + 1 - 57, 320, 57));
    QCOMPARE(window.BottomStrip()->y(), 51);
    window.SetLinesBelowRows(0);
    QCOMPARE(window.height(), 44);

    QCOMPARE(window.SizeForRows(fit), fit);
    window.SetLinesBelowRows(1);
    QCOMPARE(window.ShownRows(), (screen.height() - 31) / 13);
    QVERIFY(screen.contains(window.geometry()));
}

// Only stored places are checked: where the user drags the window is where
// the next rebuild leaves it.
void SkinnedWindowTest::aPlaceTheUserChoseStays()
{
    SkinnedWindow window(QSize(320, 44));
    window.MoveToStoredPlace({5000, 100});
    window.SizeForRows(2);
    QVERIFY(Screen().contains(window.geometry()));
    window.move(-250, 30);
    window.SizeForRows(2);
    QCOMPARE(window.pos(), QPoint(-250, 30));
}

QTEST_MAIN(SkinnedWindowTest)
#include "skinnedwindow.moc"
