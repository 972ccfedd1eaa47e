#include "data/broadcast.h"
#include "data/clock.h"
#include "data/wholenumber.h"

#include <QTest>

#include <string>

using namespace kavalo;

class BroadcastTest : public QObject {
    Q_OBJECT

private slots:
    void date_data()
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

    void date()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, cutoff);
        QFETCH(QDate, expected);
        ScopedClockForTests clock(now);
        QCOMPARE(BroadcastDate(cutoff), expected);
    }

    void timeKey_data()
    {
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<int>("key");

        QTest::newRow("06:05") << QByteArray("06:05") << 605;
        QTest::newRow("23:59") << QByteArray("23:59") << 2359;
        QTest::newRow("00:30 after midnight") << QByteArray("00:30") << 2430;
        QTest::newRow("24:30 as 00:30") << QByteArray("24:30") << 2430;
        QTest::newRow("04:59 still the old day") << QByteArray("04:59") << 2859;
        QTest::newRow("05:00 the new day") << QByteArray("05:00") << 500;
        QTest::newRow("one-digit hour") << QByteArray("8:05") << 805;
        QTest::newRow("leading blank") << QByteArray(" 8:05") << 805;
        QTest::newRow("further parts ignored") << QByteArray("20:05:17") << 2005;
        QTest::newRow("hex hour, as the integer read") << QByteArray("$A:00") << 1000;
    }

    void timeKey()
    {
        QFETCH(QByteArray, time);
        QFETCH(int, key);
        QCOMPARE(BroadcastTimeKey(time.toStdString()), key);
    }

    void timeKeyOrdersTheBroadcastDay()
    {
        const char* times[] = {"05:00", "06:00", "12:30", "23:59", "00:00", "00:30", "04:59"};
        for (std::size_t i = 1; i < std::size(times); ++i)
            QVERIFY2(BroadcastTimeKey(times[i - 1]) < BroadcastTimeKey(times[i]), times[i]);
    }

    void timeKeyRaises_data()
    {
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QString>("message");

        QTest::newRow("hour not a number") << QByteArray("ab:00") << "'ab' is not a valid integer value";
        QTest::newRow("minute not a number") << QByteArray("08:xy") << "'8xy' is not a valid integer value";
        QTest::newRow("blank after the hour") << QByteArray("08 :00") << "'08 ' is not a valid integer value";
        QTest::newRow("blank before the minute") << QByteArray("08: 30") << "'8 30' is not a valid integer value";
        QTest::newRow("empty text") << QByteArray("") << "'' is not a valid integer value";
        QTest::newRow("empty hour") << QByteArray(":30") << "'' is not a valid integer value";
        QTest::newRow("empty minute") << QByteArray("08:") << "'' is not a valid integer value";
        QTest::newRow("no minute part") << QByteArray("08") << "'08' is not a valid time";
        QTest::newRow("key out of range") << QByteArray("99999999:00") << "'9999999900' is not a valid integer value";
    }

    void timeKeyRaises()
    {
        QFETCH(QByteArray, time);
        QFETCH(QString, message);
        try {
            const int key = BroadcastTimeKey(time.toStdString());
            QFAIL(qPrintable(QStringLiteral("gave %1").arg(key)));
        } catch (const ConvertError& error) {
            const std::runtime_error& general = error;   // what the error report catches
            QCOMPARE(QString::fromStdString(general.what()), message);
        }
    }
};

QTEST_GUILESS_MAIN(BroadcastTest)
#include "broadcast.moc"
