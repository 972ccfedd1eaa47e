// The skinned window's place and size on the screen: stored places kept
// while they are on a screen, moved onto it when they are not, and a window
// taller than the screen cut to it where asked.
#include "support/onairfiles.h"
#include "ui/skinnedwindow.h"
#include "ui/skinpicture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace kavalo;

Q_DECLARE_METATYPE(kavalo::SkinnedWindow::TallerThanScreen)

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
};

void SkinnedWindowTest::placesItsStoredPlaceOnTheScreen_data()
{
    using Taller = SkinnedWindow::TallerThanScreen;
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<int>("rows");
    QTest::addColumn<Taller>("taller");
    QTest::addColumn<QRect>("expected");

    const QRect screen = Screen();
    const int right = screen.right() + 1 - 320;
    const int tall = (screen.height() - 18) / 13 + 5;   // rows past the screen's height
    QTest::newRow("on the screen") << QPoint(200, 200) << 28 << Taller::Keep << QRect(200, 200, 320, 382);
    QTest::newRow("half off the right edge") << QPoint(screen.right() + 1 - 160, 10) << 2 << Taller::Keep
                                             << QRect(screen.right() + 1 - 160, 10, 320, 44);
    QTest::newRow("off to the right") << QPoint(5000, 100) << 2 << Taller::Keep << QRect(right, 100, 320, 44);
    QTest::newRow("off to the top left") << QPoint(-3000, -3000) << 2 << Taller::Keep << QRect(0, 0, 320, 44);
    QTest::newRow("taller than the screen, cut") << QPoint(100, 100) << tall << Taller::Cut
                                                 << QRect(100, screen.top(), 320, screen.height());
    QTest::newRow("taller than the screen, kept") << QPoint(100, 100) << tall << Taller::Keep
                                                  << QRect(100, 100, 320, 13 * tall + 18);
    QTest::newRow("taller and off the screen, cut") << QPoint(6000, 6000) << tall << Taller::Cut
                                                    << QRect(right, screen.top(), 320, screen.height());
}

void SkinnedWindowTest::placesItsStoredPlaceOnTheScreen()
{
    using Taller = SkinnedWindow::TallerThanScreen;
    QFETCH(QPoint, stored);
    QFETCH(int, rows);
    QFETCH(Taller, taller);
    QFETCH(QRect, expected);

    // As the windows are made: a guessed size, the stored place, then the
    // rows' size.
    SkinnedWindow window(QSize(200, 382));
    window.MoveToStoredPlace(stored);
    window.SizeForRows(rows, taller);
    QCOMPARE(window.geometry(), expected);
    QCOMPARE(window.BottomStrip()->geometry(), QRect(0, expected.height() - 6, 320, 6));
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
