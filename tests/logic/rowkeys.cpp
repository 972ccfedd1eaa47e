// Which row the keyboard's mark goes to: from none, within the rows, at the
// ends, and after a rebuild left fewer rows.
#include "ui/rowkeys.h"

#include <QTest>

using namespace kavalo;

// Q_DECLARE_METATYPE specialises a template of the global namespace, so it stands outside any
// namespace and names the type in full. The test's RowMove column is passed through Qt's meta-type
// system.
Q_DECLARE_METATYPE(kavalo::RowMove)

class RowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void movesTheMark_data();
    void movesTheMark();
    void keepsARowAcrossARebuild_data();
    void keepsARowAcrossARebuild();
};

void RowKeysTest::movesTheMark_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<RowMove>("move");
    QTest::addColumn<int>("next");

    // Rows count from 1 and 0 means that no row is marked. With six rows, down from 0 gives 1 and
    // up from 0 gives 6.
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
    // With a count of 0 the answer is 0 whatever the old mark was, here 3.
    QTest::newRow("no rows: home") << 3 << 0 << RowMove::First << 0;
    // A mark beyond the end counts as the last row before it moves: 9 with 4 rows is taken as 4,
    // so up gives 3 and down stays at 4.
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
    // The mark is cut to the count, not cleared: 5 with 2 rows gives 2. It becomes 0 when the
    // count itself is 0.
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

QTEST_APPLESS_MAIN(RowKeysTest)
#include "rowkeys.moc"
