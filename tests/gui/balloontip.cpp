// The balloon window: shape and placement, closing, fading, focus and what
// assistive technologies see.
#include "support/deferreddelete.h"
#include "support/textpictures.h"
#include "ui/balloontip.h"
#include "ui/detailsballoon.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <functional>

using namespace kavalo;

// Lets the enum serve as a column in QTest's data tables, which carry each cell by its meta-type.
// The macro specialises a Qt template, so it has to stand at global scope, outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(kavalo::TBalloonPosition)

namespace {

// Gives every test the same title and text, so expectations about them can be spelled out. Fields
// not set here keep BalloonControl's defaults, and tests change a copy before calling ShowBalloon.
BalloonControl Component(TBalloonPosition position, QPoint at)
{
    BalloonControl balloon;
    balloon.Title = QStringLiteral("Aktuaalne kaamera");
    // The empty third line must not reach the balloon: looksLikeATip and
    // assistiveTechnologiesSeeIt both expect the text to end at "Teine rida" with no line break
    // after it.
    balloon.Text = {QStringLiteral("Päevauudised, ilm ja sport."), QStringLiteral("Teine rida"), QString()};
    balloon.Position = position;
    balloon.PixelCoordinateX = at.x();
    balloon.PixelCoordinateY = at.y();
    // Without a fade the balloon has full opacity as soon as ShowBalloon returns. fadesIn turns
    // the fade on for itself.
    balloon.AnimationType = baNone;
    return balloon;
}

// pos() can serve as the origin because the balloon is a frameless top-level window: its position
// is in screen pixels and no title bar shifts its contents.
QRect OnScreen(const BalloonTip* balloon, QRect local) { return local.translated(balloon->pos()); }

// A point of a balloon, in its own pixels.
using PlaceOn = std::function<QPoint(const BalloonTip&)>;

// Its labels: icon, title, text.
QLabel* LabelOf(const BalloonTip& balloon, int index) { return balloon.findChildren<QLabel*>().at(index); }

} // namespace

// Needed for clickAnywhereCloses, whose table holds functions as cells.
Q_DECLARE_METATYPE(PlaceOn)

class BalloonTipTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this by name after each test, and after each row of a test that has a table.
    void cleanup();
    // QTest pairs a slot ending in _data with the test of the same name: the table is filled
    // first, then the test runs once for each row.
    void arrowTipLandsOnThePoint_data();
    void arrowTipLandsOnThePoint();
    void looksLikeATip();
    void sizeFollowsContents();
    void clickAnywhereCloses_data();
    void clickAnywhereCloses();
    void durationZeroStays();
    void durationAboveZeroCloses();
    void fadesIn();
    void neverTakesTheFocus();
    void assistiveTechnologiesSeeIt();
    void closeAllClosesEveryBalloon();
    void placementSetting_data();
    void placementSetting();
    void drawsTheMarksOverCapitals_data();
    void drawsTheMarksOverCapitals();
};

// A failed QVERIFY returns from the test at once and can leave balloons up, so they are closed
// here and not at the end of each test.
void BalloonTipTest::cleanup()
{
    CloseAllBalloons();
    // Closing only schedules a balloon's deletion. Flushing after the close makes it happen now,
    // so the next row starts with none left over.
    kavalo::testing::FlushDeferredDeletes();
}

// Each row gives the position asked for and the point, then where the body must really end up. The
// two agree while there is room: blnArrowTopLeft is a body above and to the left of the point.
void BalloonTipTest::arrowTipLandsOnThePoint_data()
{
    QTest::addColumn<TBalloonPosition>("position");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("left");
    QTest::addColumn<int>("inset");   // of the arrow from the body's near end

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // bottomRight() is the last pixel inside the screen, so this point lies 2 pixels short of it
    // both ways. An inset of 2 then puts the body's right edge at x + 2, exactly the screen's last
    // column.
    const QPoint far = screen.bottomRight() - QPoint(2, 2);
    // The 640,480 rows count on a primary screen with room for the balloon on each side of that
    // point, so nothing flips and the inset stays at its ordinary 20.
    QTest::newRow("top left 640,480") << blnArrowTopLeft << QPoint(640, 480) << true << true << 20;
    QTest::newRow("bottom left 640,480") << blnArrowBottomLeft << QPoint(640, 480) << false << true << 20;
    QTest::newRow("top right 640,480") << blnArrowTopRight << QPoint(640, 480) << true << false << 20;
    QTest::newRow("bottom right 640,480") << blnArrowBottomRight << QPoint(640, 480) << false << false << 20;
    // Near the screen's top left corner every one opens below and to the
    // right, its arrow moved to the body's end.
    QTest::newRow("top left 3,2") << blnArrowTopLeft << QPoint(3, 2) << false << false << 3;
    QTest::newRow("bottom left 3,2") << blnArrowBottomLeft << QPoint(3, 2) << false << false << 3;
    QTest::newRow("top right 3,2") << blnArrowTopRight << QPoint(3, 2) << false << false << 3;
    QTest::newRow("bottom right 3,2") << blnArrowBottomRight << QPoint(3, 2) << false << false << 3;
    // Near the bottom right corner, above and to the left.
    QTest::newRow("top left, far corner") << blnArrowTopLeft << far << true << true << 2;
    QTest::newRow("bottom right, far corner") << blnArrowBottomRight << far << true << true << 2;
    // Near one edge, flipped across that one only.
    QTest::newRow("bottom right, right edge") << blnArrowBottomRight << QPoint(screen.right() - 60, 300) << false
                                              << true << 20;
    // Asked to open above, but only 10 rows lie over the point, so the body goes below while
    // staying on the left: the balloon must report blnArrowBottomLeft.
    QTest::newRow("top left, top edge") << blnArrowTopLeft << QPoint(400, 10) << false << true << 20;
}

void BalloonTipTest::arrowTipLandsOnThePoint()
{
    QFETCH(TBalloonPosition, position);
    QFETCH(QPoint, point);
    QFETCH(bool, above);
    QFETCH(bool, left);
    QFETCH(int, inset);

    BalloonTip* balloon = Component(position, point).ShowBalloon();
    QVERIFY(balloon->isVisible());
    // ArrowTip() is in the balloon's own pixels, so adding the window's position gives the tip on
    // the screen.
    QCOMPARE(balloon->pos() + balloon->ArrowTip(), point);
    // The balloon reports the side it finally took, not the one asked for. In the row "bottom
    // right, right edge" above is false and left is true, which makes blnArrowBottomLeft.
    QCOMPARE(balloon->Position(), above ? (left ? blnArrowTopLeft : blnArrowTopRight)
                                        : (left ? blnArrowBottomLeft : blnArrowBottomRight));
    // The tip is a drawn pixel of the outline and the pixel beyond it is not
    // part of the window.
    const QImage face = balloon->grab().toImage();
    const QPoint tip = balloon->ArrowTip();
    QVERIFY(balloon->mask().contains(tip));
    QCOMPARE(face.pixelColor(tip), QColor(0x40, 0x40, 0x40));
    // With the body above, the arrow points down and the pixel beyond the tip is one row lower;
    // with the body below, it is one row higher.
    QVERIFY(!balloon->mask().contains(tip + QPoint(0, above ? 1 : -1)));

    // All of it on the screen.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(balloon->frameGeometry()));
    const QRect body = OnScreen(balloon, balloon->Body());
    if (above)
        QVERIFY(body.bottom() < point.y());
    else
        QVERIFY(body.top() > point.y());
    // The arrow stands in from the body's near end, so nearly all of the
    // body lies on the stated side.
    if (left) {
        // For "top left 640,480" the right edge must be at 660 and the left edge below 600. The
        // inset is exact, while the other bound leaves the width free to follow the font.
        QCOMPARE(body.right(), point.x() + inset);
        QVERIFY(body.left() < point.x() - 40);
    } else {
        QCOMPARE(body.left(), point.x() - inset);
        QVERIFY(body.right() > point.x() + 40);
    }
    // The arrow's edge runs on into the body's: no notch where they meet.
    const int joinRow = above ? balloon->Body().bottom() : balloon->Body().top();
    QVERIFY(balloon->mask().contains(QPoint(tip.x(), joinRow)));
}

// Two things are examined: the mask, which decides which pixels belong to the window, and a
// grabbed picture, which shows their colours. A corner can be right in one and wrong in the other.
void BalloonTipTest::looksLikeATip()
{
    BalloonTip* balloon = Component(blnArrowTopLeft, {500, 500}).ShowBalloon();
    const QRect body = balloon->Body();
    const QRegion shape = balloon->mask();
    const QImage face = balloon->grab().toImage();

    // Rounded: the body's corners are cut away, its edge midpoints are not.
    QVERIFY(!shape.contains(body.topLeft()));
    QVERIFY(!shape.contains(body.topRight()));
    QVERIFY(!shape.contains(body.bottomLeft()));
    QVERIFY(shape.contains(QPoint(body.center().x(), body.top())));
    QVERIFY(shape.contains(QPoint(body.left(), body.center().y())));
    // A dark outline around the tooltip-coloured inside.
    const QColor outline(0x40, 0x40, 0x40);
    QCOMPARE(face.pixelColor(body.center().x(), body.top()), outline);
    QCOMPARE(face.pixelColor(body.left(), body.center().y()), outline);
    // Three pixels in and two up must already be plain background, so this also limits how thick
    // the outline and how large the corner's curve may be.
    QCOMPARE(face.pixelColor(body.left() + 3, body.bottom() - 2),
             balloon->palette().color(QPalette::ToolTipBase));
    // Icon at the top left, the bold title to its right, the text below.
    const auto labels = balloon->findChildren<QLabel*>();
    // The labels are told apart by their order among the balloon's children, here and in LabelOf.
    // Another order, or a label added before these, would shift what the indexes mean.
    QCOMPARE(labels.size(), 3);
    const QLabel* icon = labels[0];
    const QLabel* title = labels[1];
    const QLabel* text = labels[2];
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(icon->pixmap().size(), QSize(16, 16));
    QVERIFY(title->font().bold());
    QVERIFY(!text->font().bold());
    QCOMPARE(title->font().pointSize(), 8);
    QVERIFY(title->x() > icon->geometry().right());
    QVERIFY(text->y() > icon->geometry().bottom());
    // A label left at Qt's automatic format would treat text that looks like markup as rich text.
    // Plain text shows tags in a programme's title or description as they are written.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(balloon->Text(), QStringLiteral("Päevauudised, ilm ja sport.\nTeine rida"));
}

// ShowBalloon leaves earlier balloons open and does not resize them when the component changes, so
// one component can produce four to be measured against each other. cleanup closes them.
void BalloonTipTest::sizeFollowsContents()
{
    BalloonControl component = Component(blnArrowTopLeft, {500, 500});
    component.Text = {QStringLiteral("Üks rida")};
    const BalloonTip* one = component.ShowBalloon();
    component.Text = {QStringLiteral("Üks rida"), QStringLiteral("Teine rida"), QStringLiteral("Kolmas")};
    const BalloonTip* three = component.ShowBalloon();
    component.Text = {QString(100, u'm')};
    const BalloonTip* wide = component.ShowBalloon();
    component.Text = {QString(), QString()};
    const BalloonTip* empty = component.ShowBalloon();

    QVERIFY(three->height() > one->height());
    // A hundred letters against the eight of "Üks rida", under the same title: the width has to
    // come from the longest text line.
    QVERIFY(wide->width() > one->width() + 300);
    // An empty description still leaves one text line.
    QCOMPARE(empty->height(), one->height());
    QCOMPARE(empty->Text(), QString());
    // Lines are not wrapped again however long.
    QVERIFY(!wide->Text().contains(u'\n'));
}

// The cells are functions because a label's place is known only once the balloon has been laid
// out. Each is called with the shown balloon just before the click.
void BalloonTipTest::clickAnywhereCloses_data()
{
    QTest::addColumn<PlaceOn>("where");
    // Four pixels in from the corner, since the corner pixel itself is cut away by the rounding.
    QTest::newRow("body") << PlaceOn([](const BalloonTip& b) { return b.Body().bottomRight() - QPoint(4, 4); });
    QTest::newRow("icon") << PlaceOn([](const BalloonTip& b) { return LabelOf(b, 0)->geometry().center(); });
    QTest::newRow("title") << PlaceOn([](const BalloonTip& b) { return LabelOf(b, 1)->geometry().center(); });
    QTest::newRow("text") << PlaceOn([](const BalloonTip& b) { return LabelOf(b, 2)->geometry().center(); });
    QTest::newRow("arrow tip") << PlaceOn([](const BalloonTip& b) { return b.ArrowTip(); });
}

void BalloonTipTest::clickAnywhereCloses()
{
    QFETCH(PlaceOn, where);
    // A QPointer turns null when its object is destroyed, so the test can watch for the deletion;
    // a plain pointer would be left dangling.
    QPointer<BalloonTip> balloon = Component(blnArrowBottomRight, {300, 200}).ShowBalloon();
    QVERIFY(QTest::qWaitForWindowExposed(balloon));
    QTest::mouseClick(balloon, Qt::LeftButton, {}, where(*balloon));
    // The balloon leaves the open list during the click, while its deletion waits for the event
    // loop. That is why the next check polls and this one does not.
    QVERIFY(BalloonTip::OpenBalloons().empty());
    QTRY_VERIFY(balloon.isNull());
}

void BalloonTipTest::durationZeroStays()
{
    BalloonControl component = Component(blnArrowTopLeft, {400, 400});
    component.Duration = 0;
    QPointer<BalloonTip> balloon = component.ShowBalloon();
    // One shown with it for 400 ms closes; this one is still up then.
    component.Duration = 400;
    QPointer<BalloonTip> timed = component.ShowBalloon();
    // Once the timed balloon has gone, at least 400 ms have passed with events being handled, so a
    // timer of that length wrongly started for the first balloon would have fired too.
    QTRY_VERIFY(timed.isNull());
    QVERIFY(balloon && balloon->isVisible());
}

void BalloonTipTest::durationAboveZeroCloses()
{
    BalloonControl component = Component(blnArrowTopLeft, {400, 400});
    component.Duration = 50;
    QPointer<BalloonTip> balloon = component.ShowBalloon();
    QVERIFY(balloon->isVisible());
    QTRY_VERIFY(balloon.isNull());
    // OpenBalloons hands out plain pointers, so a balloon that closed by its timer must be off the
    // list by the time it is destroyed.
    QVERIFY(BalloonTip::OpenBalloons().empty());
}

void BalloonTipTest::fadesIn()
{
    BalloonControl component = Component(blnArrowTopLeft, {400, 400});
    component.AnimationType = baBlend;
    component.AnimationSpeed = 300;
    const BalloonTip* fading = component.ShowBalloon();
    // Read straight after ShowBalloon, before the event loop runs again, so the fade is still near
    // its start. Anything slow put between the two lines could let it pass the half.
    QVERIFY(fading->windowOpacity() < 0.5);
    QTRY_COMPARE(fading->windowOpacity(), 1.0);

    // Either setting alone must prevent the fade: first no animation with the speed still at 300,
    // then a blend with a speed of 0. Both give full opacity at once, with no waiting.
    component.AnimationType = baNone;
    QCOMPARE(component.ShowBalloon()->windowOpacity(), 1.0);
    component.AnimationType = baBlend;
    component.AnimationSpeed = 0;
    QCOMPARE(component.ShowBalloon()->windowOpacity(), 1.0);
}

void BalloonTipTest::neverTakesTheFocus()
{
    // An ordinary window is made active first, so that there is an activation to lose when the
    // balloon appears.
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    BalloonTip* balloon = Component(blnArrowTopLeft, {400, 400}).ShowBalloon();
    QVERIFY(QTest::qWaitForWindowExposed(balloon));
    QCOMPARE(balloon->windowType(), Qt::ToolTip);
    QVERIFY(balloon->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(balloon->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(balloon->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(balloon->testAttribute(Qt::WA_ShowWithoutActivating));
    // Having no parent, a balloon is not destroyed along with the window that asked for it.
    QVERIFY(balloon->isWindow() && !balloon->parentWidget());
    QCOMPARE(QApplication::activeWindow(), &window);
    // A press may already close the balloon, so nothing touches the pointer after this line; only
    // the active window is asked about.
    QTest::mousePress(balloon, Qt::LeftButton, {}, balloon->Body().center());
    QCOMPARE(QApplication::activeWindow(), &window);
}

void BalloonTipTest::assistiveTechnologiesSeeIt()
{
    BalloonTip* balloon = Component(blnArrowTopLeft, {400, 400}).ShowBalloon();
    // Qt owns the interface and drops it with the balloon, so the test neither deletes it nor uses
    // it after the press action.
    QAccessibleInterface* tip = QAccessible::queryAccessibleInterface(balloon);
    QVERIFY(tip);
    QCOMPARE(tip->role(), QAccessible::ToolTip);
    QCOMPARE(tip->text(QAccessible::Name), QStringLiteral("Aktuaalne kaamera"));
    QCOMPARE(tip->text(QAccessible::Description), QStringLiteral("Päevauudised, ilm ja sport.\nTeine rida"));
    // The texts are gathered and then searched, so the number and order of the accessible children
    // stay free to change.
    QStringList childTexts;
    for (int i = 0; i < tip->childCount(); ++i)
        childTexts << tip->child(i)->text(QAccessible::Name);
    QVERIFY(childTexts.contains(QStringLiteral("Aktuaalne kaamera")));
    QVERIFY(childTexts.contains(QStringLiteral("Päevauudised, ilm ja sport.\nTeine rida")));

    // Pressing it as an assistive technology would closes it like a click.
    QPointer<BalloonTip> watched = balloon;
    tip->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(BalloonTip::OpenBalloons().empty());
    QTRY_VERIFY(watched.isNull());
}

void BalloonTipTest::closeAllClosesEveryBalloon()
{
    BalloonControl first = Component(blnArrowTopLeft, {400, 400});
    BalloonControl second = Component(blnArrowBottomRight, {200, 100});
    QPointer<BalloonTip> a = first.ShowBalloon();
    QPointer<BalloonTip> b = second.ShowBalloon();
    QCOMPARE(BalloonTip::OpenBalloons().size(), std::size_t(2));
    // The result counts the balloons closed by this call. The second call must give 0 although
    // both objects still exist, waiting for their deletion; that wait is also what lets the line
    // between the calls ask them whether they are visible.
    QCOMPARE(CloseAllBalloons(), 2);
    QVERIFY(!a->isVisible() && !b->isVisible());
    QCOMPARE(CloseAllBalloons(), 0);
    QTRY_VERIFY(a.isNull() && b.isNull());
}

void BalloonTipTest::placementSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<TBalloonPosition>("expected");
    QTest::newRow("1") << 1 << blnArrowTopLeft;
    QTest::newRow("2") << 2 << blnArrowBottomLeft;
    QTest::newRow("3") << 3 << blnArrowTopRight;
    QTest::newRow("4") << 4 << blnArrowBottomRight;
    QTest::newRow("0 leaves it") << 0 << blnArrowTopRight;
    QTest::newRow("5 leaves it") << 5 << blnArrowTopRight;
}

void BalloonTipTest::placementSetting()
{
    QFETCH(int, setting);
    QFETCH(TBalloonPosition, expected);
    BalloonControl balloon;
    // The starting value shows through in the rows for 0 and 5, where the setting is out of range
    // and the position must stay as it was.
    balloon.Position = blnArrowTopRight;
    ApplyBalloonPlacement(balloon, setting);
    QCOMPARE(balloon.Position, expected);
}

void BalloonTipTest::drawsTheMarksOverCapitals_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<qreal>("ratio");

    for (const qreal ratio : {1.0, 2.0}) {
        // The ratio goes into the row's name, as in "tilde, ratio 2", so the two passes of the
        // loop can be told apart in the results.
        const auto row = [ratio](const char* name) -> QTestData& {
            return QTest::addRow("%s, ratio %g", name, ratio);
        };
        row("tilde") << QStringLiteral(u"Õnne 13") << QStringLiteral(u"Onne 13") << ratio;
        // Both capitals lose their marks in the bare form, while "Žürii" below keeps its small ü:
        // the two forms differ in the capitals only.
        row("diaeresis") << QStringLiteral(u"Ülle ja Õie") << QStringLiteral(u"Ulle ja Oie") << ratio;
        row("caron over S") << QStringLiteral(u"Šoti lood") << QStringLiteral(u"Soti lood") << ratio;
        row("caron over Z") << QStringLiteral(u"Žürii") << QStringLiteral(u"Zürii") << ratio;
        row("diaeresis over A") << QStringLiteral(u"Ärimees") << QStringLiteral(u"Arimees") << ratio;
    }
}

// The title and both text lines show the mark over their first capital,
// whole, and the text block its two lines whole.
void BalloonTipTest::drawsTheMarksOverCapitals()
{
    using namespace kavalo::testing;
    QFETCH(QString, marked);
    QFETCH(QString, bare);
    QFETCH(qreal, ratio);

    BalloonControl component = Component(blnArrowBottomRight, {300, 200});
    component.Title = marked;
    component.Text = {marked, marked};
    BalloonTip* withMarks = component.ShowBalloon();
    component.Title = bare;
    component.Text = {bare, bare};
    BalloonTip* without = component.ShowBalloon();
    // The areas below are measured on the marked balloon and used in both pictures, so the two
    // must be laid out alike.
    QCOMPARE(withMarks->size(), without->size());
    const QImage markedPicture = Picture(*withMarks, ratio);
    const QImage barePicture = Picture(*without, ratio);

    const QLabel* title = LabelOf(*withMarks, 1);
    const QLabel* text = LabelOf(*withMarks, 2);
    const QRect titleArea = DeviceArea(title->geometry(), ratio);
    const QRect textArea = DeviceArea(text->geometry(), ratio);
    // An odd height gives its spare row to the second half: 27 rows split into 13 and 14. The
    // second rectangle starts one row under the first, because QRect's bottom is its last row
    // inside.
    const QRect firstHalf(textArea.topLeft(), QSize(textArea.width(), textArea.height() / 2));
    const QRect secondHalf(firstHalf.bottomLeft() + QPoint(0, 1), textArea.bottomRight());
    const QRgb paper = Paper(markedPicture, titleArea);

    QVERIFY(MarkDrawn(markedPicture, barePicture, FirstLetterOf(titleArea, marked, title->font(), ratio)));
    QVERIFY(MarkDrawn(markedPicture, barePicture, FirstLetterOf(firstHalf, marked, text->font(), ratio)));
    QVERIFY(MarkDrawn(markedPicture, barePicture, FirstLetterOf(secondHalf, marked, text->font(), ratio)));
    // Finding some of the mark is not enough, as a cut one would pass. The ink in the label must
    // equal that of the same text, font and ratio measured apart from the balloon.
    QCOMPARE(MarkInk(markedPicture, barePicture, titleArea),
             MarkInkOfFreeText(marked, bare, title->font(), ratio, paper));
    QCOMPARE(DarkInk(markedPicture, titleArea), DarkInkOfFreeText(marked, title->font(), ratio, paper));
    // Both lines hold the same text, so the whole block must have exactly twice the ink of one
    // line.
    QCOMPARE(DarkInk(markedPicture, textArea), 2 * DarkInkOfFreeText(marked, text->font(), ratio, paper));
}

// Supplies main() with a QApplication and runs the slots. The include after it brings in the
// meta-object code, needed here because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(BalloonTipTest)
#include "balloontip.moc"
