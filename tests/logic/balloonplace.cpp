// Where a balloon goes beside the point its arrow touches: the preferred
// side, flipped near the screen's edges, the arrow moved along the body
// where neither side leaves it room.
#include "ui/balloonplace.h"

#include <QTest>

using namespace kavalo;

Q_DECLARE_METATYPE(kavalo::TBalloonPosition)

namespace {

const QRect Laptop(0, 0, 1280, 770);        // less a panel at the bottom
const QRect LeftMonitor(-1280, 0, 1280, 1024);
const QSize Balloon(200, 80);

} // namespace

class BalloonPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void fitsBesideThePoint_data();
    void fitsBesideThePoint();
};

void BalloonPlaceTest::fitsBesideThePoint_data()
{
    QTest::addColumn<TBalloonPosition>("preferred");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("tip");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<TBalloonPosition>("position");
    QTest::addColumn<int>("inset");
    QTest::addColumn<bool>("fits");

    // Room on every side: as set.
    for (const TBalloonPosition preferred : {blnArrowTopLeft, blnArrowBottomLeft, blnArrowTopRight, blnArrowBottomRight})
        QTest::addRow("middle, preferred %d", int(preferred))
            << preferred << Balloon << QPoint(640, 400) << Laptop << preferred << 20 << true;

    // Near one edge: flipped across it, the other way kept.
    QTest::newRow("top edge") << blnArrowTopLeft << Balloon << QPoint(640, 30) << Laptop << blnArrowBottomLeft << 20 << true;
    QTest::newRow("bottom edge") << blnArrowBottomRight << Balloon << QPoint(640, 760) << Laptop << blnArrowTopRight << 20 << true;
    QTest::newRow("left edge") << blnArrowTopLeft << Balloon << QPoint(100, 400) << Laptop << blnArrowTopRight << 20 << true;
    QTest::newRow("right edge") << blnArrowBottomRight << Balloon << QPoint(1200, 400) << Laptop << blnArrowBottomLeft << 20 << true;
    QTest::newRow("just fits above") << blnArrowTopLeft << Balloon << QPoint(640, 79) << Laptop << blnArrowTopLeft << 20 << true;
    QTest::newRow("a pixel short above") << blnArrowTopLeft << Balloon << QPoint(640, 78) << Laptop << blnArrowBottomLeft << 20 << true;
    QTest::newRow("just fits left") << blnArrowTopLeft << Balloon << QPoint(179, 400) << Laptop << blnArrowTopLeft << 20 << true;
    QTest::newRow("a pixel short left") << blnArrowTopLeft << Balloon << QPoint(178, 400) << Laptop << blnArrowTopRight << 20 << true;

    // Near a corner: flipped both ways.
    QTest::newRow("top left corner") << blnArrowTopLeft << Balloon << QPoint(30, 30) << Laptop << blnArrowBottomRight << 20 << true;
    QTest::newRow("bottom right corner") << blnArrowBottomRight << Balloon << QPoint(1250, 760) << Laptop << blnArrowTopLeft << 20 << true;
    QTest::newRow("top right corner") << blnArrowTopRight << Balloon << QPoint(1250, 30) << Laptop << blnArrowBottomLeft << 20 << true;
    QTest::newRow("bottom left corner") << blnArrowBottomLeft << Balloon << QPoint(30, 760) << Laptop << blnArrowTopRight << 20 << true;

    // Closer to the edge than the arrow's 20 pixels: the arrow moves to the
    // body's end, its tip still on the point.
    QTest::newRow("5 from the left edge") << blnArrowTopLeft << Balloon << QPoint(5, 400) << Laptop << blnArrowTopRight << 5 << true;
    QTest::newRow("on the left edge") << blnArrowBottomLeft << Balloon << QPoint(0, 400) << Laptop << blnArrowBottomRight << 0 << true;
    QTest::newRow("4 from the right edge") << blnArrowTopRight << Balloon << QPoint(1275, 400) << Laptop << blnArrowTopLeft << 4 << true;
    QTest::newRow("in the top right corner") << blnArrowTopRight << Balloon << QPoint(1279, 0) << Laptop << blnArrowBottomLeft << 0 << true;
    QTest::newRow("a monitor at negative coordinates")
        << blnArrowTopRight << Balloon << QPoint(-10, 500) << LeftMonitor << blnArrowTopLeft << 9 << true;

    // Too large for either side: the roomier one.
    QTest::newRow("taller than either side") << blnArrowTopLeft << QSize(200, 500) << QPoint(640, 385) << Laptop
                                             << blnArrowTopLeft << 20 << false;
    QTest::newRow("too tall above, fits below") << blnArrowTopLeft << QSize(200, 500) << QPoint(640, 200) << Laptop
                                                << blnArrowBottomLeft << 20 << true;
    QTest::newRow("too tall for either, more room below")
        << blnArrowTopLeft << QSize(200, 500) << QPoint(640, 300) << QRect(0, 0, 1280, 700) << blnArrowBottomLeft << 20
        << false;
    QTest::newRow("wider than the screen") << blnArrowTopRight << QSize(1400, 80) << QPoint(640, 400) << Laptop
                                           << blnArrowTopLeft << 639 << false;
}

void BalloonPlaceTest::fitsBesideThePoint()
{
    QFETCH(TBalloonPosition, preferred);
    QFETCH(QSize, size);
    QFETCH(QPoint, tip);
    QFETCH(QRect, available);
    QFETCH(TBalloonPosition, position);
    QFETCH(int, inset);
    QFETCH(bool, fits);

    const BalloonPlace place = FitBalloon(preferred, size, tip, available);
    QCOMPARE(place.position, position);
    QCOMPARE(place.arrowInset, inset);
    const QRect balloon(tip - ArrowTipIn(size, place), size);
    QCOMPARE(available.contains(balloon), fits);
    // The arrow's whole base stays on the body.
    QVERIFY(place.arrowInset >= 0 && place.arrowInset <= size.width() - BalloonArrowBase);
}

QTEST_MAIN(BalloonPlaceTest)
#include "balloonplace.moc"
