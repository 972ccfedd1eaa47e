// Which row of a day schedule is marked as on air.
#include "schedule/onairmark.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;

// Makes the enum a metatype, so that a table column can hold it and QFETCH can read it back. The
// macro specialises a Qt template, hence its place outside the namespaces.
Q_DECLARE_METATYPE(kavalo::MarkColour)

class OnAirMarkTest : public QObject {
    Q_OBJECT
private slots:
    void marksTheProgrammeOnAir_data();
    void marksTheProgrammeOnAir();
    void findsTheProgrammeReallyOnAir_data();
    void findsTheProgrammeReallyOnAir();
};

// The rows expect this: a start time qualifies when it is not earlier than now, and the row before
// the first qualifying one is red. Where no row qualifies, or the first that does is the first or
// the last row, the last row is green. Rows count from 1.
void OnAirMarkTest::marksTheProgrammeOnAir_data()
{
    QTest::addColumn<QStringList>("startTimes");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("row");
    QTest::addColumn<MarkColour>("colour");

    const QStringList three{u"06:00"_s, u"12:00"_s, u"18:00"_s};
    const QStringList four{u"06:00"_s, u"12:00"_s, u"18:00"_s, u"22:00"_s};
    const QStringList evening{u"06:00"_s, u"20:00"_s, u"23:30"_s, u"01:00"_s, u"03:00"_s, u"04:30"_s};
    const auto red = MarkColour::Red;
    const auto green = MarkColour::Green;

    QTest::newRow("09:00, three: the first is on air") << three << QTime(9, 0) << 1 << red;
    // At 15:00 the first start not earlier is 18:00, row 3 of 3. Row 2 is the one running, yet the
    // mark goes to row 3; with a fourth row, as at 12:01 below, row 2 is red.
    QTest::newRow("15:00, three: last qualifies, so the last is green") << three << QTime(15, 0) << 3 << green;
    QTest::newRow("20:00, three: none qualifies") << three << QTime(20, 0) << 3 << green;
    QTest::newRow("05:30, three: the first qualifies") << three << QTime(5, 30) << 3 << green;
    QTest::newRow("12:00 exactly, four: the one starting now qualifies") << four << QTime(12, 0) << 1 << red;
    QTest::newRow("12:01, four") << four << QTime(12, 1) << 2 << red;
    QTest::newRow("11:59, four") << four << QTime(11, 59) << 1 << red;
    QTest::newRow("one programme, before it") << QStringList{u"10:00"_s} << QTime(9, 0) << 1 << green;
    QTest::newRow("one programme, after it") << QStringList{u"10:00"_s} << QTime(23, 0) << 1 << green;
    QTest::newRow("two programmes, between") << QStringList{u"06:00"_s, u"12:00"_s} << QTime(9, 0) << 2 << green;
    // Hours after midnight count on from 24: 04:00 is 28:00 and the 04:30 row 28:30, so row 6 is
    // the first to qualify. At 04:59 none does. Both ways lead to the last row.
    QTest::newRow("04:00 counts as 28:00") << evening << QTime(4, 0) << 6 << green;
    QTest::newRow("04:59 counts as 28:59") << evening << QTime(4, 59) << 6 << green;
    QTest::newRow("02:30: after midnight on air") << evening << QTime(2, 30) << 4 << red;
    QTest::newRow("00:10: before midnight on air") << evening << QTime(0, 10) << 3 << red;
    QTest::newRow("23:45 orders before 01:00") << evening << QTime(23, 45) << 3 << red;
    QTest::newRow("one-digit hour") << QStringList{u"6:00"_s, u"9:05"_s, u"13:00"_s} << QTime(9, 0) << 1 << red;
    // As numbers, 09:5 is 09:05 and already past at 09:10, leaving 13:00, the last row. As text it
    // would sort after 09:10, qualify, and put a red mark on row 1.
    QTest::newRow("minutes compared as numbers")
        << QStringList{u"06:00"_s, u"09:5"_s, u"13:00"_s} << QTime(9, 10) << 3 << green;
    // 20:5 starts at 20:05, as the on-air rows take it too.
    const QStringList oneDigitMinute{u"06:00"_s, u"20:5"_s, u"21:00"_s, u"22:00"_s};
    QTest::newRow("one-digit minute, before it") << oneDigitMinute << QTime(20, 4) << 1 << red;
    QTest::newRow("one-digit minute, from it on") << oneDigitMinute << QTime(20, 6) << 2 << red;
    QTest::newRow("a minute with a blank never qualifies")
        << QStringList{u"06:00"_s, u"12: 30"_s, u"18:00"_s, u"22:00"_s} << QTime(12, 0) << 2 << red;
    // Rows 3 and 4 are skipped but still counted: 20:00 in row 5 is the first to qualify at 13:00,
    // so the mark falls on row 4, itself without a readable time.
    QTest::newRow("a time that does not parse never qualifies")
        << QStringList{u"06:00"_s, u"12:00"_s, u"kell"_s, u""_s, u"20:00"_s, u"22:00"_s} << QTime(13, 0) << 4 << red;
    QTest::newRow("no time parses") << QStringList{u"x"_s, u"y:z"_s, u"7"_s} << QTime(6, 0) << 3 << green;
    QTest::newRow("no programmes") << QStringList{} << QTime(12, 0) << 0 << MarkColour::None;
}

void OnAirMarkTest::marksTheProgrammeOnAir()
{
    QFETCH(QStringList, startTimes);
    QFETCH(QTime, now);
    QFETCH(int, row);
    QFETCH(MarkColour, colour);

    std::vector<std::string> times;
    for (const QString& time : startTimes)
        times.push_back(time.toStdString());
    const ScheduleMark mark = OnAirMark(times, now);
    QCOMPARE(mark.row, row);
    QCOMPARE(mark.colour, colour);
}

// What a screen reader calls on air: the colour's rule aside, the programme
// that has started last.
void OnAirMarkTest::findsTheProgrammeReallyOnAir_data()
{
    QTest::addColumn<QStringList>("startTimes");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("programme");

    const QStringList three{u"06:00"_s, u"12:00"_s, u"18:00"_s};
    QTest::newRow("09:00: the first") << three << QTime(9, 0) << 1;
    QTest::newRow("15:00: the second, though the last is green") << three << QTime(15, 0) << 2;
    QTest::newRow("20:00: the last") << three << QTime(20, 0) << 3;
    QTest::newRow("05:30: none has started") << three << QTime(5, 30) << 0;
    // A start equal to now does not count as started here, which agrees with the mark's rule,
    // where 12:00 still qualifies at 12:00.
    QTest::newRow("starting this minute: still the one before") << three << QTime(12, 0) << 1;
    QTest::newRow("after midnight counts late") << QStringList{u"20:00"_s, u"01:00"_s} << QTime(2, 0) << 2;
    QTest::newRow("no programmes") << QStringList{} << QTime(12, 0) << 0;
}

void OnAirMarkTest::findsTheProgrammeReallyOnAir()
{
    QFETCH(QStringList, startTimes);
    QFETCH(QTime, now);
    QFETCH(int, programme);

    std::vector<std::string> times;
    for (const QString& time : startTimes)
        times.push_back(time.toStdString());
    QCOMPARE(OnAirProgramme(times, now), programme);
}

// No application object is created: the tested functions get the start times and the current time
// as arguments.
QTEST_APPLESS_MAIN(OnAirMarkTest)
#include "onairmark.moc"
