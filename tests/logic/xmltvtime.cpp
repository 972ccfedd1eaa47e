// XMLTV's times and their place on the wall clock of a time zone.
#include "xmltv/daytexts.h"
#include "xmltv/xmltvtime.h"

#include <QTest>
#include <QTimeZone>

using namespace kavalo::feed;
using namespace Qt::StringLiterals;

class XmltvTimeTest : public QObject {
    Q_OBJECT

private slots:
    void readsTimesAndOffsets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");   // ISO, empty: does not read
        // The offset says how far the written time is ahead of UTC, so it is subtracted: 08:30
        // less two hours is 06:30. In the row with -0130 the same step adds an hour and a half and
        // gives 10:00.
        QTest::newRow("+0200") << u"20250115083000 +0200"_s << u"2025-01-15T06:30:00"_s;
        QTest::newRow("+0300") << u"20250715083000 +0300"_s << u"2025-07-15T05:30:00"_s;
        QTest::newRow("+0000") << u"20250115083000 +0000"_s << u"2025-01-15T08:30:00"_s;
        QTest::newRow("-0130") << u"20250115083000 -0130"_s << u"2025-01-15T10:00:00"_s;
        QTest::newRow("no zone is UTC") << u"20250115083000"_s << u"2025-01-15T08:30:00"_s;
        QTest::newRow("no blank") << u"20250115083000+0200"_s << u"2025-01-15T06:30:00"_s;
        QTest::newRow("+02") << u"20250115083000 +02"_s << u"2025-01-15T06:30:00"_s;
        QTest::newRow("+02:00") << u"20250115083000 +02:00"_s << u"2025-01-15T06:30:00"_s;
        // Zone names are read as fixed offsets: BST is one hour ahead, so 17:33 becomes 16:33, and
        // EEST three.
        QTest::newRow("BST") << u"200007281733 BST"_s << u"2000-07-28T16:33:00"_s;
        QTest::newRow("EEST") << u"202507281733 EEST"_s << u"2025-07-28T14:33:00"_s;
        QTest::newRow("minutes") << u"202501150830 +0200"_s << u"2025-01-15T06:30:00"_s;
        // A shorter time is filled up with the smallest values, so a bare year means midnight on
        // the first of January.
        QTest::newRow("hours") << u"2025011508 +0200"_s << u"2025-01-15T06:00:00"_s;
        QTest::newRow("a day") << u"20250115"_s << u"2025-01-15T00:00:00"_s;
        QTest::newRow("a month") << u"202501"_s << u"2025-01-01T00:00:00"_s;
        QTest::newRow("a year") << u"2025"_s << u"2025-01-01T00:00:00"_s;
        QTest::newRow("blanks around") << u"  20250115083000 +0200 "_s << u"2025-01-15T06:30:00"_s;
        QTest::newRow("leap day") << u"20240229235959 +0200"_s << u"2024-02-29T21:59:59"_s;
        // Nine digits end in the middle of the hour, so the text is refused and not read as a day
        // with something left over.
        QTest::newRow("odd digits") << u"202501150"_s << QString();
        QTest::newRow("no such day") << u"20250230120000"_s << QString();
        // Values out of range are refused, not carried over: hour 24 does not become midnight of
        // the next day.
        QTest::newRow("hour 24") << u"20250115240000"_s << QString();
        QTest::newRow("unknown zone") << u"20250115083000 XYZ"_s << QString();
        QTest::newRow("bad offset") << u"20250115083000 +2"_s << QString();
        QTest::newRow("offset minutes 60") << u"20250115083000 +0260"_s << QString();
        QTest::newRow("letters") << u"eile"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void readsTimesAndOffsets()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<qint64> seconds = ParseXmltvTime(text);
        if (utc.isEmpty()) {
            // An empty optional is the only sign of an unreadable time; no number of seconds is
            // set aside for it.
            QVERIFY(!seconds);
            return;
        }
        QVERIFY(seconds);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc()),
                 QDateTime::fromString(utc, Qt::ISODate).toTimeZone(QTimeZone::utc()).addSecs(0));
    }

    void turnsThemIntoLocalTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("local");   // yyyy-MM-dd HH:mm
        QTest::newRow("winter") << u"20250115043000 +0000"_s << "Europe/Tallinn"_ba << u"2025-01-15 06:30"_s;
        QTest::newRow("summer") << u"20250715043000 +0000"_s << "Europe/Tallinn"_ba << u"2025-07-15 07:30"_s;
        // The same instant as in the row above, written with another offset. The offset in the
        // text settles the instant, and the zone alone settles the local time.
        QTest::newRow("written in +0300") << u"20250715073000 +0300"_s << "Europe/Tallinn"_ba << u"2025-07-15 07:30"_s;
        // Tallinn goes from +2 to +3 at 01:00 UTC on this day. One minute earlier it is 02:59, and
        // at the change itself 04:00, so the local hour from 03:00 is skipped.
        QTest::newRow("before the spring change") << u"20250330005900"_s << "Europe/Tallinn"_ba << u"2025-03-30 02:59"_s;
        QTest::newRow("after it") << u"20250330010000"_s << "Europe/Tallinn"_ba << u"2025-03-30 04:00"_s;
        QTest::newRow("the other zone") << u"20250115043000 +0000"_s << "Europe/Berlin"_ba << u"2025-01-15 05:30"_s;
        QTest::newRow("UTC") << u"20250115043000 +0200"_s << "UTC"_ba << u"2025-01-15 02:30"_s;
        // Seconds round up to the next full minute: 04:30:10 UTC counts as 04:31, which is 06:31
        // in Tallinn.
        QTest::newRow("a start within a minute is on air from the next") << u"20250115043010 +0000"_s
                                                                        << "Europe/Tallinn"_ba << u"2025-01-15 06:31"_s;
        QTest::newRow("across the new year") << u"20241231223000 +0000"_s << "Europe/Tallinn"_ba
                                             << u"2025-01-01 00:30"_s;
    }

    void turnsThemIntoLocalTime()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, zone);
        QFETCH(QString, local);
        LocalClock clock{QTimeZone(zone)};
        // The optional is read without a check, so rows here must hold times that parse.
        const qint64 minute = clock.MinuteOf(*ParseXmltvTime(text));
        // The minute number already counts on the local wall clock, so it is split into date and
        // time of day without a zone. Minute 390 of a day, for example, prints as 06:30.
        QCOMPARE(DateOfMinute(minute).toString(u"yyyy-MM-dd ") +
                     QTime(0, 0).addSecs(MinuteOfDay(minute) * 60).toString(u"HH:mm"),
                 local);
    }

    void findsTheBroadcastDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        // The broadcast day runs from 05:00 to 04:59 of the next date. Midnight and the early
        // hours therefore belong to the date before.
        QTest::newRow("00:00 ends the day before") << u"20250115000000 +0200"_s << QDate(2025, 1, 14);
        QTest::newRow("03:59") << u"20250115035900 +0200"_s << QDate(2025, 1, 14);
        QTest::newRow("04:00") << u"20250115040000 +0200"_s << QDate(2025, 1, 14);
        QTest::newRow("04:59") << u"20250115045900 +0200"_s << QDate(2025, 1, 14);
        QTest::newRow("05:00 begins it") << u"20250115050000 +0200"_s << QDate(2025, 1, 15);
        QTest::newRow("23:59") << u"20250115235900 +0200"_s << QDate(2025, 1, 15);
        // Going back a day has to cross the month as well: 2025 is no leap year, so it lands on 28
        // February.
        QTest::newRow("first of March") << u"20250301040000 +0200"_s << QDate(2025, 2, 28);
    }

    void findsTheBroadcastDay()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        LocalClock clock{QTimeZone(QByteArrayLiteral("Europe/Tallinn"))};
        QCOMPARE(BroadcastDayOf(clock.MinuteOf(*ParseXmltvTime(text))), day);
    }

    void answersAlikeInAnyOrder()
    {
        // Looked up out of order, the stretches between transitions must
        // not mix up.
        LocalClock clock{QTimeZone(QByteArrayLiteral("Europe/Tallinn"))};
        const QTimeZone zone(QByteArrayLiteral("Europe/Tallinn"));
        const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
        // Two of the steps are a little off a whole number of days and the third is about five
        // hours, so the lookups fall on varying times of day.
        for (qint64 step : {86400LL * 17 + 3600, 86400LL * 3 - 7, 3600LL * 5 + 13}) {
            for (int i = 0; i < 400; ++i) {
                // 7919 and 400 share no factor, so the product visits each of the 400 places once,
                // out of order: 0, 319, 238, 157 and so on. The last modulus keeps the instants
                // within 800 days from the start of 2024, a span that holds four clock changes.
                const qint64 at = start + ((i * 7919) % 400) * step % (86400LL * 800);
                // Qt's own answer for the same instant is the measure, so no table of changes has
                // to be kept here.
                QCOMPARE(clock.OffsetAt(at), zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(XmltvTimeTest)
#include "xmltvtime.moc"
