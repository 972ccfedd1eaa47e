// The one-line label of the rows.

#include "ui/ellipslabel.h"
#include "support/textpictures.h"
#include "ui/skin.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace kavalo;

namespace {

// Checks the one-line label and the EndEllipsis function behind its cut: which text is shown at a
// given width, how it is drawn in a row 13 pixels high, and how it answers the mouse and assistive
// technologies. The drawing tests grab a label on a plain coloured parent and count or compare
// pixels, with the same text painted free of any height limit as the measure. No state is shared
// between tests, since each builds its own widgets. They use one font, RowFont, wherever widths or
// ink are compared, because measure and drawing must agree.
QFont RowFont() { return ProgramFont(8); }

// The rows of the picture that hold ink (dark pixels).
std::pair<int, int> InkRows(const QImage& image)
{
    // The starting values are beyond both ends, so a picture without ink gives its height and -1,
    // a top below the bottom.
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

QImage Drawn(const QString& text, int width = 200)
{
    QWidget paper;
    paper.setAutoFillBackground(true);
    QPalette colours = paper.palette();
    // The label paints no background of its own, so the paper's white is what the ink is told
    // apart from.
    colours.setColor(QPalette::Window, Qt::white);
    paper.setPalette(colours);
    paper.resize(width, 13);
    EllipsLabel label(&paper);
    label.setFont(RowFont());
    label.setGeometry(0, 0, width, 13);
    label.SetText(text);
    // grab() renders the widget without showing it. The fixed format gives every caller plain
    // pixels to read.
    return paper.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class EllipsLabelTest : public QObject {
    Q_OBJECT
private slots:
    void cutsTheEndWithThreeDots_data();
    void cutsTheEndWithThreeDots();
    void showsOneLine();
    void accentsOfCapitalsAreNotCut();
    void drawsTheMarksOverCapitals_data();
    void drawsTheMarksOverCapitals();
    void isTransparent();
    void clicksOnALeftPressAndReleaseInside_data();
    void clicksOnALeftPressAndReleaseInside();
    void clickableShowsTheHand();
    void assistiveTechnologiesReadTheFullText();
};

void EllipsLabelTest::cutsTheEndWithThreeDots_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");   // width minus the text's own width
    QTest::addColumn<bool>("cut");

    // Room is added to the text's measured width, so the rows hold with whatever font the machine
    // supplies: 0 is an exact fit and must stay whole, -1 is the smallest shortage and must cut.
    QTest::newRow("fits with room") << QStringLiteral("Aktuaalne kaamera") << 20 << false;
    QTest::newRow("fits exactly") << QStringLiteral("Aktuaalne kaamera") << 0 << false;
    QTest::newRow("one pixel too wide") << QStringLiteral("Aktuaalne kaamera") << -1 << true;
    QTest::newRow("far too wide") << QStringLiteral("Pealtnägija: kuhu kaovad sügisel metsaseened") << -150 << true;
    QTest::newRow("empty") << QString() << 0 << false;
    // Each mark is a character of its own after its letter, so a cut between the two would leave a
    // bare letter.
    QTest::newRow("accents as combining marks")
        << QStringLiteral(u"Ko\u0303rvemaa me\u0308tsad o\u0303htul") << -30 << true;
    // Each of these takes two QChars, and a cut between them would leave half a surrogate pair.
    QTest::newRow("characters outside the basic plane")
        << QStringLiteral(u"Film \U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC") << -20 << true;
}

void EllipsLabelTest::cutsTheEndWithThreeDots()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(bool, cut);

    const QFontMetrics metrics(RowFont());
    // The same metrics measure here and inside EndEllipsis; other metrics would shift the exact
    // fit by pixels.
    const int width = metrics.horizontalAdvance(text) + room;
    const QString shown = kavalo::EndEllipsis(text, metrics, width);

    if (!cut) {
        QCOMPARE(shown, text);
        return;
    }
    QVERIFY(shown.endsWith(QStringLiteral("...")));
    QVERIFY(!shown.contains(QChar(0x2026)));   // three dots, not the one-character ellipsis
    const QString kept = shown.chopped(3);
    // What is kept is an unchanged start of the text, with nothing trimmed or replaced before the
    // dots.
    QVERIFY(text.startsWith(kept));
    QVERIFY(metrics.horizontalAdvance(shown) <= width);
    // The longest start that fits: one more whole character would not.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Positions count QChars, as size() does. Being on a grapheme boundary means that no letter
    // has lost its mark and no pair is split.
    finder.setPosition(kept.size());
    QVERIFY(finder.isAtBoundary());
    // There is a next boundary, since the width is less than the whole text's own and kept is
    // therefore shorter than the text.
    const qsizetype next = finder.toNextBoundary();
    QVERIFY(metrics.horizontalAdvance(text.left(next) + QStringLiteral("...")) > width);
}

void EllipsLabelTest::showsOneLine()
{
    EllipsLabel label;
    label.resize(500, 13);
    label.SetText(QStringLiteral("Uudised\tja\r\nilm"));
    // Each control character becomes one space: the tab gives one, the carriage return and line
    // feed give two.
    QCOMPARE(label.DisplayedText(), QStringLiteral("Uudised ja  ilm"));
    // The text as set is kept apart from what is displayed, which is why a later resize can bring
    // back words that were cut.
    QCOMPARE(label.Text(), QStringLiteral("Uudised\tja\r\nilm"));

    // Narrow controls show only the dots; a control too narrow for the text
    // that then grows shows the whole text again.
    label.resize(4, 13);
    QCOMPARE(label.DisplayedText(), QStringLiteral("..."));
    label.resize(500, 13);
    QCOMPARE(label.DisplayedText(), QStringLiteral("Uudised ja  ilm"));
}

void EllipsLabelTest::accentsOfCapitalsAreNotCut()
{
    // Top aligned, yet the dots of Ö and the tilde of Õ stay inside the line:
    // the label shows as much ink as the same text drawn with room around it.
    const QString text = QStringLiteral(u"ÖÕŠ Ääretu gjpqy");
    const QImage inLabel = Drawn(text);
    // As wide as the label's picture, so only the height differs: 40 rows with the baseline at 20
    // leave room for marks above and tails below.
    QImage free(inLabel.width(), 40, QImage::Format_RGB32);
    free.fill(Qt::white);
    {
        QPainter painter(&free);
        painter.setFont(RowFont());
        painter.drawText(QPoint(0, 20), text);
    }
    const auto ink = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 160;
        return count;
    };
    // A row of pixels lost at either edge, from the marks or from the tails of gjpqy, would make
    // the label's count smaller.
    QCOMPARE(ink(inLabel), ink(free));
    // Guards against making room for the marks by moving the whole line down.
    QVERIFY(InkRows(inLabel).first <= 2);   // still at the top of the row
}

void EllipsLabelTest::drawsTheMarksOverCapitals_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<qreal>("ratio");

    for (const qreal ratio : {1.0, 2.0}) {
        // The return type is written out because a lambda would otherwise return by value, and
        // QTestData cannot be copied. With two ratios and six calls this makes twelve rows.
        const auto row = [ratio](const char* name) -> QTestData& { return QTest::addRow("%s, ratio %g", name, ratio); };
        row("tilde") << QStringLiteral(u"Õnne 13") << QStringLiteral(u"Onne 13") << ratio;
        // Both capitals lose their marks in the bare text, so the ink compared over the whole
        // picture includes the tilde of Õ too.
        row("diaeresis") << QStringLiteral(u"Ülle ja Õie") << QStringLiteral(u"Ulle ja Oie") << ratio;
        row("caron over S") << QStringLiteral(u"Šoti lood") << QStringLiteral(u"Soti lood") << ratio;
        // The ü stays in both texts, so the two pictures should differ by the caron alone.
        row("caron over Z") << QStringLiteral(u"Žürii") << QStringLiteral(u"Zürii") << ratio;
        row("diaeresis over A") << QStringLiteral(u"Ärimees") << QStringLiteral(u"Arimees") << ratio;
        row("ring over A") << QStringLiteral(u"Åland") << QStringLiteral(u"Aland") << ratio;
    }
}

// A row's 13-pixel label at the start of its row shows the mark over the
// first capital, all of it, at the screen's scale and at twice it.
void EllipsLabelTest::drawsTheMarksOverCapitals()
{
    using namespace kavalo::testing;
    QFETCH(QString, marked);
    QFETCH(QString, bare);
    QFETCH(qreal, ratio);

    QWidget paper;
    paper.setAutoFillBackground(true);
    QPalette colours = paper.palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    paper.setPalette(colours);
    paper.resize(120, 13);
    EllipsLabel label(&paper);
    label.setFont(RowFont());
    label.setGeometry(0, 0, 120, 13);
    label.SetText(marked);
    const QImage markedPicture = Picture(paper, ratio);
    // The same label is drawn twice and only the text changes, so what differs between the
    // pictures comes from the marks.
    label.SetText(bare);
    const QImage barePicture = Picture(paper, ratio);

    const QRect area = markedPicture.rect();
    QVERIFY(MarkDrawn(markedPicture, barePicture, FirstLetterOf(area, marked, RowFont(), ratio)));
    // The first check looks at the first letter's place only. This one compares the amount of ink
    // with the same pair drawn free, so a mark that is there but partly cut off fails.
    QCOMPARE(MarkInk(markedPicture, barePicture, area), MarkInkOfFreeText(marked, bare, RowFont(), ratio));
}

void EllipsLabelTest::isTransparent()
{
    QWidget back;
    back.setAutoFillBackground(true);
    QPalette colours = back.palette();
    colours.setColor(QPalette::Window, QColor(200, 40, 40));
    back.setPalette(colours);
    back.resize(100, 13);
    EllipsLabel label(&back);
    label.setGeometry(0, 0, 100, 13);
    label.SetText(QStringLiteral("ETV"));
    const QImage image = back.grab().toImage();
    // The point is inside the label, 100 wide, but well to the right of the short text, so the
    // parent's colour must show through there.
    QCOMPARE(QColor(image.pixel(90, 6)), QColor(200, 40, 40));
    QCOMPARE(label.focusPolicy(), Qt::NoFocus);
}

void EllipsLabelTest::clicksOnALeftPressAndReleaseInside_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left button") << Qt::LeftButton << QPoint(10, 5) << 1;
    QTest::newRow("right button") << Qt::RightButton << QPoint(10, 5) << 0;
    // x = 150 is past the label's right edge at 100 but still inside the window, which is 200
    // wide.
    QTest::newRow("released outside") << Qt::LeftButton << QPoint(150, 5) << 0;
}

void EllipsLabelTest::clicksOnALeftPressAndReleaseInside()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);

    QWidget window;
    window.resize(200, 20);
    EllipsLabel label(&window);
    label.setGeometry(0, 0, 100, 13);
    label.SetText(QStringLiteral("ETV"));
    label.SetClickable(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(&label, &EllipsLabel::clicked);

    QTest::mousePress(&label, button, {}, QPoint(10, 5));
    // Both events go to the label itself, with positions relative to it, as Qt keeps sending to
    // the widget that was pressed until the release.
    QTest::mouseRelease(&label, button, {}, releaseAt);
    QCOMPARE(clicked.count(), clicks);
}

void EllipsLabelTest::clickableShowsTheHand()
{
    EllipsLabel label;
    QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
    label.SetClickable(true);
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    // Switching off must undo the cursor as well, so a label can be used again for a row that has
    // nothing to click.
    label.SetClickable(false);
    QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);

    label.SetHint(QStringLiteral("Uuriv saade"));
    QVERIFY(label.toolTip().isEmpty());   // the hint is never displayed
}

void EllipsLabelTest::assistiveTechnologiesReadTheFullText()
{
    QWidget window;
    EllipsLabel label(&window);
    // Narrow enough to cut the title, as the check on DisplayedText confirms; otherwise the name
    // could not be told apart from the displayed text.
    label.setGeometry(0, 0, 60, 13);
    const QString title = QStringLiteral("Pealtnägija: kuhu kaovad sügisel metsaseened?");
    label.SetText(title);
    label.SetHint(QStringLiteral("Uuriv ajakirjandussaade"));
    QVERIFY(label.DisplayedText().endsWith(QStringLiteral("...")));

    // Qt's accessibility cache owns the interface, so it is not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QCOMPARE(accessible->text(QAccessible::Name), title);
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Uuriv ajakirjandussaade"));

    // A clickable label can be pressed from a screen reader too.
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions);
    // The action interface is there for a plain label too; it just offers no press.
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The same interface pointer is asked again after the change, so the list of actions has to
    // follow the label's present state.
    label.SetClickable(true);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(&label, &EllipsLabel::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Compared without waiting: the press must emit clicked before doAction returns.
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(EllipsLabelTest)
#include "ellipslabel.moc"
