/*
 * Checks the broadcast day, which turns over in the early morning and not at midnight. One part
 * sets the clock and asks BroadcastDate which date counts as today for a cut-off hour; the rest
 * turns times into whole-number keys that sort in the order of that day. Texts go through both
 * BroadcastTimeKey and ParseBroadcastTimeKey, which must agree on good ones; on malformed ones the
 * first throws ConvertError and the second gives nothing.
 */
#include "data/broadcast.h"
#include "data/clock.h"
#include "data/wholenumber.h"

#include <QTest>

#include <optional>
#include <string>

using namespace kavalo;

class BroadcastTest : public QObject {
    Q_OBJECT

private slots:
    // The cut-off hour itself belongs to the new day: with cut-off 4, 03:59 on 1 March is still 28
    // February and 04:00 is 1 March.
    void choosesTheBroadcastDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("cutoff");
        QTest::addColumn<QDate>("expected");

        const QDate march1(2005, 3, 1), feb28(2005, 2, 28);
        QTest::newRow("03:59, cut-off 4") << QDateTime(march1, QTime(3, 59)) << ScheduleCutoffHour << feb28;
        QTest::newRow("04:00, cut-off 4") << QDateTime(march1, QTime(4, 0)) << ScheduleCutoffHour << march1;
        QTest::newRow("04:59, cut-off 5") << QDateTime(march1, QTime(4, 59, 59)) << OnAirCutoffHour << feb28;
        QTest::newRow("05:00, cut-off 5") << QDateTime(march1, QTime(5, 0)) << OnAirCutoffHour << march1;
        QTest::newRow("midnight") << QDateTime(march1, QTime(0, 0)) << OnAirCutoffHour << feb28;
        QTest::newRow("late evening") << QDateTime(march1, QTime(23, 59)) << OnAirCutoffHour << march1;
        QTest::newRow("year rolls back") << QDateTime(QDate(2005, 1, 1), QTime(2, 0)) << ScheduleCutoffHour
                                         << QDate(2004, 12, 31);
        QTest::newRow("leap day") << QDateTime(QDate(2004, 3, 1), QTime(1, 0)) << ScheduleCutoffHour << QDate(2004, 2, 29);
    }

    void choosesTheBroadcastDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, cutoff);
        QFETCH(QDate, expected);
        // BroadcastDate takes no time, so the clock has to be set before the call and stay in
        // scope during it.
        ScopedClockForTests clock(now);
        QCOMPARE(BroadcastDate(cutoff), expected);
    }

    // A key is the hour times 100 plus the minute, and the hours before 05:00 count on from 24. So
    // 04:59 is 28 * 100 + 59 = 2859, while 05:00 starts the day at 500.
    void keysATime_data()
    {
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<int>("key");

        QTest::newRow("06:05") << QByteArray("06:05") << 605;
        QTest::newRow("23:59") << QByteArray("23:59") << 2359;
        QTest::newRow("00:30 after midnight") << QByteArray("00:30") << 2430;
        // Hour 24 is already past midnight and gets no further 24 added, so both spellings share a
        // key.
        QTest::newRow("24:30 as 00:30") << QByteArray("24:30") << 2430;
        QTest::newRow("04:59 still the old day") << QByteArray("04:59") << 2859;
        QTest::newRow("05:00 the new day") << QByteArray("05:00") << 500;
        QTest::newRow("one-digit hour") << QByteArray("8:05") << 805;
        QTest::newRow("leading blank") << QByteArray(" 8:05") << 805;
        QTest::newRow("further parts ignored") << QByteArray("20:05:17") << 2005;
        QTest::newRow("hex hour, as the integer read") << QByteArray("$A:00") << 1000;
        QTest::newRow("one-digit minute") << QByteArray("20:5") << 2005;
        // The minute counts by its value and not by its digits: 005 is 5, and 2000 + 5 is 2005.
        QTest::newRow("leading zeros in the minute") << QByteArray("20:005") << 2005;
        QTest::newRow("one-digit minute after midnight") << QByteArray("0:7") << 2407;
    }

    void keysATime()
    {
        QFETCH(QByteArray, time);
        QFETCH(int, key);
        QCOMPARE(BroadcastTimeKey(time.toStdString()), key);
        QCOMPARE(ParseBroadcastTimeKey(time.toStdString()), std::optional<int>(key));
    }

    void keysOrderTheBroadcastDay_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("later");

        QTest::newRow("05:00 before 06:00") << QByteArray("05:00") << QByteArray("06:00");
        QTest::newRow("06:00 before 12:30") << QByteArray("06:00") << QByteArray("12:30");
        QTest::newRow("12:30 before 23:59") << QByteArray("12:30") << QByteArray("23:59");
        QTest::newRow("23:59 before 00:00") << QByteArray("23:59") << QByteArray("00:00");
        QTest::newRow("00:00 before 00:30") << QByteArray("00:00") << QByteArray("00:30");
        QTest::newRow("00:30 before 04:59") << QByteArray("00:30") << QByteArray("04:59");
        QTest::newRow("the morning before 20:5") << QByteArray("05:00") << QByteArray("20:5");
        // Merely joining the digits would make 20:5 into 205, ahead of even 05:00. As 2005 it
        // comes after 500 and before 2010.
        QTest::newRow("20:5 before 20:10") << QByteArray("20:5") << QByteArray("20:10");
    }

    void keysOrderTheBroadcastDay()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, later);
        // Strictly less, so two times that shared a key would fail as well.
        QVERIFY(BroadcastTimeKey(earlier.toStdString()) < BroadcastTimeKey(later.toStdString()));
    }

    // Seconds do not count: 04:59:59 has the key of 04:59 and stays in the old day.
    void keysAClockTime_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("evening") << QTime(20, 5) << QByteArray("20:05");
        QTest::newRow("midnight") << QTime(0, 0) << QByteArray("00:00");
        QTest::newRow("04:59") << QTime(4, 59, 59) << QByteArray("04:59");
        QTest::newRow("05:00") << QTime(5, 0) << QByteArray("05:00");
    }

    void keysAClockTime()
    {
        QFETCH(QTime, time);
        QFETCH(QByteArray, written);
        // The text's key serves as the expected value; keysATime checks such keys against plain
        // numbers.
        QCOMPARE(BroadcastTimeKey(time), BroadcastTimeKey(written.toStdString()));
    }

    // The messages show the order of reading. The hour is read first and alone, so a bad one is
    // named by itself; then the minute's text is put after the hour's number and the whole is
    // read, so 08:xy is refused as 8xy, without the zero.
    void refusesAMalformedTime_data()
    {
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QString>("message");

        QTest::newRow("hour not a number") << QByteArray("ab:00") << "'ab' ei ole täisarv";
        QTest::newRow("minute not a number") << QByteArray("08:xy") << "'8xy' ei ole täisarv";
        QTest::newRow("blank after the hour") << QByteArray("08 :00") << "'08 ' ei ole täisarv";
        QTest::newRow("blank before the minute") << QByteArray("08: 30") << "'8 30' ei ole täisarv";
        QTest::newRow("empty text") << QByteArray("") << "'' ei ole täisarv";
        QTest::newRow("empty hour") << QByteArray(":30") << "'' ei ole täisarv";
        QTest::newRow("empty minute") << QByteArray("08:") << "'' ei ole täisarv";
        // Without a colon the text is refused as no time of day, although 08 is a good number.
        QTest::newRow("no minute part") << QByteArray("08") << "'08' ei ole kellaaeg";
        // The hour alone fits an int, but with the minute it makes 9999999900, past the largest
        // 32-bit value, 2147483647.
        QTest::newRow("key out of range") << QByteArray("99999999:00") << "'9999999900' ei ole täisarv";
        QTest::newRow("minute out of range")
            << QByteArray("20:99999999999") << "'2099999999999' ei ole täisarv";
        QTest::newRow("signed minute") << QByteArray("08:+30") << "'8+30' ei ole täisarv";
        // Hexadecimal passes in the hour, as $A:00 does above, but not in the minute, where the
        // sign would stand inside the joined number.
        QTest::newRow("hex minute") << QByteArray("08:$1E") << "'8$1E' ei ole täisarv";
        QTest::newRow("blank after the minute") << QByteArray("08:30 ") << "'830 ' ei ole täisarv";
    }

    void refusesAMalformedTime()
    {
        QFETCH(QByteArray, time);
        QFETCH(QString, message);
        try {
            const int key = BroadcastTimeKey(time.toStdString());
            // Reached only when nothing was thrown; it shows the key that was given and ends the
            // test.
            QFAIL(qPrintable(QStringLiteral("gave %1").arg(key)));
        } catch (const ConvertError& error) {
            // Binding to the base class also makes the compiler check that ConvertError derives
            // from it.
            const std::runtime_error& general = error;   // what the error report catches
            QCOMPARE(QString::fromStdString(general.what()), message);
        }
        QCOMPARE(ParseBroadcastTimeKey(time.toStdString()), std::optional<int>());
    }
};

QTEST_GUILESS_MAIN(BroadcastTest)
#include "broadcast.moc"
