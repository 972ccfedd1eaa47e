// The about box: its size, every element at its place with its text, the
// default button that only hides it, and a fresh box for each opening.
#include "app/aboutbox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;

// Qt Test runs a slot ending in _data first and then the slot it is named after, once for each
// row. Every test makes its own box with RenewAboutBox, so no row builds on the one before.
class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void hasAFixedClientAreaCentredOnTheScreen();
    void placesEveryElementWithItsText_data();
    void placesEveryElementWithItsText();
    void showsTheWholeCommentWrapped();
    void okIsTheDefaultButtonAndOnlyHidesIt_data();
    void okIsTheDefaultButtonAndOnlyHidesIt();
    void renewingReplacesTheOldBox();
};

// Runs after every test function and data row, failed ones too, so a box left open does not reach
// the next. It also runs when renewingReplacesTheOldBox has already destroyed its box.
void AboutBoxTest::cleanup() { DestroyAboutBox(); }

void AboutBoxTest::hasAFixedClientAreaCentredOnTheScreen()
{
    AboutBox& box = RenewAboutBox();
    QCOMPARE(box.windowTitle(), u"About"_s);
    // Equal size, minimum and maximum make the area fixed; the size alone would also match a box
    // that can be resized.
    QCOMPARE(box.size(), QSize(298, 213));
    QCOMPARE(box.minimumSize(), QSize(298, 213));
    QCOMPARE(box.maximumSize(), QSize(298, 213));
    QVERIFY(!box.isVisible());   // made hidden
    QVERIFY(!box.isModal());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of slack, because QRect::center() works in whole pixels. On a screen 1921 wide the
    // centre is 960, while a box at (1921 - 298) / 2 = 811 has its centre at 959.
    QVERIFY2(qAbs(box.geometry().center().x() - screen.center().x()) <= 1 &&
                 qAbs(box.geometry().center().y() - screen.center().y()) <= 1,
             qPrintable(u"%1,%2"_s.arg(box.geometry().center().x()).arg(box.geometry().center().y())));
}

void AboutBoxTest::placesEveryElementWithItsText_data()
{
    QTest::addColumn<QString>("name");   // object name, the element's
    QTest::addColumn<QPoint>("place");   // in its parent
    QTest::addColumn<QSize>("size");     // empty: sized to its text
    QTest::addColumn<QString>("text");   // empty: none

    QTest::newRow("Panel1") << u"Panel1"_s << QPoint(8, 8) << QSize(281, 161) << QString();
    QTest::newRow("ProgramIcon") << u"ProgramIcon"_s << QPoint(8, 8) << QSize(65, 57) << QString();
    QTest::newRow("ProductName") << u"ProductName"_s << QPoint(88, 16) << QSize() << u"Kavalo"_s;
    QTest::newRow("Version") << u"Version"_s << QPoint(88, 40) << QSize() << u"0.8.1"_s;
    QTest::newRow("Comments") << u"Comments"_s << QPoint(16, 104) << QSize(257, 49)
                              << u"Pooleliolev versioon, vead ei ole välistatud, kõik funktsioonid ei ole toimivad"_s;
    QTest::newRow("OKButton") << u"OKButton"_s << QPoint(111, 180) << QSize(75, 25) << u"OK"_s;
}

void AboutBoxTest::placesEveryElementWithItsText()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QFETCH(QString, text);

    AboutBox& box = RenewAboutBox();
    auto* element = box.findChild<QWidget*>(name);
    QVERIFY(element);
    QCOMPARE(element->pos(), place);
    // A default QSize is -1 by -1 and not valid, so ProductName and Version skip this comparison.
    // Their width depends on the font, so they are held to their size hint below instead.
    if (size.isValid())
        QCOMPARE(element->size(), size);
    // Nothing cut at its parent's edge.
    QVERIFY(element->parentWidget()->rect().contains(element->geometry()));
    if (auto* label = qobject_cast<QLabel*>(element)) {
        QCOMPARE(label->text(), text);
        if (!size.isValid())
            QVERIFY(label->width() >= label->sizeHint().width());
    } else if (auto* button = qobject_cast<QPushButton*>(element)) {
        QCOMPARE(button->text(), text);
    }
}

void AboutBoxTest::showsTheWholeCommentWrapped()
{
    AboutBox& box = RenewAboutBox();
    const auto* comments = box.findChild<QLabel*>(u"Comments"_s);
    QVERIFY(comments);
    QVERIFY(comments->wordWrap());
    // The height the text needs when wrapped at the label's width must fit the label, or its last
    // line would be cut. Wrapping is checked first because an unwrapped text could be low enough
    // and still run off the side.
    QVERIFY(comments->heightForWidth(comments->width()) <= comments->height());
    // The picture: 32 x 32 stretched over the label.
    const auto* icon = box.findChild<QLabel*>(u"ProgramIcon"_s);
    QVERIFY(icon);
    QVERIFY(icon->hasScaledContents());
    QCOMPARE(icon->pixmap().size(), QSize(32, 32));
}

void AboutBoxTest::okIsTheDefaultButtonAndOnlyHidesIt_data()
{
    QTest::addColumn<QString>("how");   // "Return", "Enter" or "click"

    QTest::newRow("Return") << u"Return"_s;
    QTest::newRow("Enter") << u"Enter"_s;
    QTest::newRow("a click on OK") << u"click"_s;
}

void AboutBoxTest::okIsTheDefaultButtonAndOnlyHidesIt()
{
    QFETCH(QString, how);

    AboutBox& box = RenewAboutBox();
    auto* ok = box.findChild<QPushButton*>(u"OKButton"_s);
    QVERIFY(ok);
    QVERIFY(ok->isDefault());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The click goes to the button itself, but the keys go to the box, so those rows pass only if
    // the box hands them on to its default button. Key_Enter is the one on the keypad.
    if (how == u"click"_s)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        QTest::keyClick(&box, how == u"Return"_s ? Qt::Key_Return : Qt::Key_Enter);
    QTRY_VERIFY(!box.isVisible());
    QVERIFY(TheAboutBox);   // hidden, not destroyed
}

void AboutBoxTest::renewingReplacesTheOldBox()
{
    // A QPointer turns null when its object is destroyed. No event loop runs between the two
    // calls, so the check below holds only if the old box is deleted at once and not left to
    // deleteLater.
    QPointer<AboutBox> first = &RenewAboutBox();
    AboutBox& second = RenewAboutBox();
    QVERIFY(!first);
    QCOMPARE(TheAboutBox.data(), &second);
    DestroyAboutBox();
    QVERIFY(!TheAboutBox);
}

QTEST_MAIN(AboutBoxTest)
#include "aboutbox.moc"
