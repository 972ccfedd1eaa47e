// Which row the keyboard's mark goes to: from none, within the rows, at the
// ends, after a rebuild left fewer rows, and which rows a window too short
// for them shows.
#include "ui/rowkeys.h"

#include <QTest>

using namespace kavalo;

// addColumn and QFETCH pass a row's move through Qt's metatype system, which learns the enum here.
// The macro belongs at global scope, ahead of the first use below.
Q_DECLARE_METATYPE(kavalo::RowMove)

class RowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void movesTheMark_data();
    void movesTheMark();
    void keepsARowAcrossARebuild_data();
    void keepsARowAcrossARebuild();
    void scrollsTheRowsInView_data();
    void scrollsTheRowsInView();
    void pagesTheMark_data();
    void pagesTheMark();
};

// Rows are numbered from 1, and 0 stands for no marked row, both in what goes in and in what comes
// out.
void RowKeysTest::movesTheMark_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<RowMove>("move");
    QTest::addColumn<int>("next");

    QTest::newRow("down from none: the first") << 0 << 6 << RowMove::Next << 1;
    QTest::newRow("up from none: the last") << 0 << 6 << RowMove::Previous << 6;
    QTest::newRow("down one") << 2 << 6 << RowMove::Next << 3;
    QTest::newRow("up one") << 3 << 6 << RowMove::Previous << 2;
    QTest::newRow("down at the last stays") << 6 << 6 << RowMove::Next << 6;
    QTest::newRow("up at the first stays") << 1 << 6 << RowMove::Previous << 1;
    QTest::newRow("home") << 4 << 6 << RowMove::First << 1;
    QTest::newRow("end") << 2 << 6 << RowMove::Last << 6;
    QTest::newRow("one row: down") << 1 << 1 << RowMove::Next << 1;
    QTest::newRow("one row: up") << 1 << 1 << RowMove::Previous << 1;
    QTest::newRow("no rows: down") << 0 << 0 << RowMove::Next << 0;
    // The count wins over the move: with no rows even First gives 0, not 1.
    QTest::newRow("no rows: home") << 3 << 0 << RowMove::First << 0;
    // A mark left over from a longer list is brought to the last row before the step is taken: 9
    // of 4 becomes 4, and up gives 3. Stepping first would give 8, held to 4.
    QTest::newRow("past the end after a rebuild: up") << 9 << 4 << RowMove::Previous << 3;
    QTest::newRow("past the end after a rebuild: down") << 9 << 4 << RowMove::Next << 4;
}

void RowKeysTest::movesTheMark()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(RowMove, move);
    QFETCH(int, next);
    QCOMPARE(NextRow(current, count, move), next);
}

void RowKeysTest::keepsARowAcrossARebuild_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kept");

    QTest::newRow("still there") << 3 << 6 << 3;
    QTest::newRow("none stays none") << 0 << 6 << 0;
    // The row is held to the count, so 5 of 2 becomes 2.
    QTest::newRow("fewer rows: the last") << 5 << 2 << 2;
    QTest::newRow("no rows left") << 5 << 0 << 0;
}

void RowKeysTest::keepsARowAcrossARebuild()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, kept);
    QCOMPARE(KeptRow(current, count), kept);
}

void RowKeysTest::scrollsTheRowsInView_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("showing");   // FirstRowShowing
    QTest::addColumn<int>("opening");   // FirstRowOpeningOn

    // 52 rows, 42 of them in view.
    QTest::newRow("in view stays") << 20 << 5 << 5 << 6;
    QTest::newRow("above the view: at its top") << 3 << 5 << 3 << 1;
    // 50 - 42 + 1 = 9 is the smallest first row that still shows row 50. Opening is held to 52 -
    // 42 + 1 = 11, the last first row that leaves no empty place below.
    QTest::newRow("below the view: at its bottom") << 50 << 5 << 9 << 11;
    QTest::newRow("the last row") << 52 << 1 << 11 << 11;
    // 40 is held to 11; rows 11 to 52 then include row 30, so nothing more moves.
    QTest::newRow("a first row past the end is held") << 30 << 40 << 11 << 11;
    // Without a row to show, the scroll position is kept, while opening starts at the top.
    QTest::newRow("no such row") << 0 << 4 << 4 << 1;
}

void RowKeysTest::scrollsTheRowsInView()
{
    QFETCH(int, row);
    QFETCH(int, first);
    QFETCH(int, showing);
    QFETCH(int, opening);
    QCOMPARE(FirstRowShowing(row, first, 42, 52), showing);
    QCOMPARE(FirstRowOpeningOn(row, 42, 52), opening);
    // A window with room for all its rows never scrolls.
    QCOMPARE(FirstRowShowing(row, first, 60, 52), 1);
    // 52 - 60 + 1 is -7, so the lowest first row, 1, has to win over the highest.
    QCOMPARE(FirstRowOpeningOn(row, 60, 52), 1);
}

void RowKeysTest::pagesTheMark_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("row");

    // 100 rows, 10 in view.
    QTest::newRow("down: to the view's last row") << 12 << 11 << 1 << 20;
    // A page is 10 - 1 = 9 rows, from 20 to 29, which keeps one row of the old view in sight.
    QTest::newRow("down from the view's last row: a page on") << 20 << 11 << 1 << 29;
    QTest::newRow("down near the end: the last row") << 98 << 91 << 1 << 100;
    QTest::newRow("down at the last row stays") << 100 << 91 << 1 << 100;
    QTest::newRow("up: to the view's first row") << 15 << 11 << -1 << 11;
    QTest::newRow("up from the view's first row: a page back") << 11 << 11 << -1 << 2;
    QTest::newRow("up near the start: the first row") << 3 << 1 << -1 << 1;
    // From none the mark takes the edge of the view that lies in the step's direction: of rows 31
    // to 40, down gives 40 and up gives 31.
    QTest::newRow("down from none") << 0 << 31 << 1 << 40;
    QTest::newRow("up from none") << 0 << 31 << -1 << 31;
}

void RowKeysTest::pagesTheMark()
{
    QFETCH(int, current);
    QFETCH(int, first);
    QFETCH(int, step);
    QFETCH(int, row);
    QCOMPARE(PageRow(current, first, 10, 100, step), row);
    // With no rows the answer is 0, whatever the mark, the view and the step.
    QCOMPARE(PageRow(current, first, 10, 0, step), 0);
}

QTEST_APPLESS_MAIN(RowKeysTest)
#include "rowkeys.moc"
