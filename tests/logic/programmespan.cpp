/*
 * Tests the tooltips that tell when a programme runs, how long it has left and what follows. The
 * first two tests pass schedule entries straight to the tooltip functions, while the last writes
 * day files and sets the clock, because OnAirRowTooltip takes only a row number. The cases sit on
 * the edges where answers change: the minute one programme gives way to the next, midnight, and
 * 05:00, when the broadcast day turns.
 */
#include "data/broadcast.h"
#include "data/clock.h"
#include "onair/programmespan.h"
#include "support/onairfiles.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;

namespace {

// An evening that runs past midnight, the last programme at 01:30.
const std::vector<ScheduleEntry> Evening{
    {"20:05", "Uudised", ""},     {"21:00", "Film", "Põnevik"},   {"23:40", "Öötund", ""},
    {"00:30", "Ööuudised", ""},   {"01:30", "Lõpp", ""},
};

} // namespace

class ProgrammeSpanTest : public QObject {
    Q_OBJECT

private slots:
    void tellsHowLongItRunsAndWhatFollows_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("under way") << u"20:35"_s << u"20:05–21:00\nveel 25 min\nJärgmine: 21:00 Film"_s;
        QTest::newRow("its first minute") << u"20:05"_s << u"20:05–21:00\nveel 55 min\nJärgmine: 21:00 Film"_s;
        QTest::newRow("its last minute") << u"20:59"_s << u"20:05–21:00\nveel 1 min\nJärgmine: 21:00 Film"_s;
        // At 21:00 the film has already taken over from Uudised, which at 20:59 still had one
        // minute left: a start belongs to its programme, an end doesn't.
        QTest::newRow("the next one's first minute")
            << u"21:00"_s << u"21:00–23:40\nveel 2 t 40 min\nJärgmine: 23:40 Öötund"_s;
        // From 21:40 to 23:40 is exactly two hours, and the minutes part is dropped rather than
        // shown as 0.
        QTest::newRow("whole hours") << u"21:40"_s << u"21:00–23:40\nveel 2 t\nJärgmine: 23:40 Öötund"_s;
        // 10 minutes to midnight and 30 after it make 40; subtracting plain clock times would give
        // a negative number.
        QTest::newRow("ends after midnight")
            << u"23:50"_s << u"23:40–00:30\nveel 40 min\nJärgmine: 00:30 Ööuudised"_s;
        QTest::newRow("after midnight") << u"00:45"_s << u"00:30–01:30\nveel 45 min\nJärgmine: 01:30 Lõpp"_s;
        // An end is taken from the next entry's start, so the last entry has none and shows
        // neither an end nor the time left.
        QTest::newRow("the day's last entry") << u"01:30"_s << u"01:30, päeva viimane saade"_s;
        QTest::newRow("the last entry long after") << u"04:59"_s << u"01:30, päeva viimane saade"_s;
        // One minute after the row above, the clock has passed into a new broadcast day, in which
        // 20:05 is still to come.
        QTest::newRow("nothing started yet") << u"05:00"_s << u"Järgmine: 20:05 Uudised"_s;
        QTest::newRow("just before the first") << u"20:04"_s << u"Järgmine: 20:05 Uudised"_s;
    }
    void tellsHowLongItRunsAndWhatFollows()
    {
        QFETCH(QString, now);
        QFETCH(QString, tooltip);
        // The key has to order 00:30 after 23:40, as the list does, for the current programme to
        // be found past midnight.
        QCOMPARE(OnAirTooltip(Evening, BroadcastTimeKey(now.toStdString())), tooltip);
    }

    void givesEachScheduleRowItsStartAndEnd_data()
    {
        QTest::addColumn<std::vector<ScheduleEntry>>("entries");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("first") << Evening << 0 << u"20:05–21:00"_s;
        QTest::newRow("across midnight") << Evening << 2 << u"23:40–00:30"_s;
        QTest::newRow("after midnight") << Evening << 3 << u"00:30–01:30"_s;
        QTest::newRow("last") << Evening << 4 << u"01:30, päeva viimane saade"_s;
        // Times as a hand edit may write them come out as the clock reads.
        QTest::newRow("one-digit hour")
            << std::vector<ScheduleEntry>{{"6:00", "Hommik", ""}, {"9:5", "Lõuna", ""}} << 0 << u"06:00–09:05"_s;
        QTest::newRow("only one") << std::vector<ScheduleEntry>{{"06:00", "Kõik", ""}} << 0
                                  << u"06:00, päeva viimane saade"_s;
    }
    void givesEachScheduleRowItsStartAndEnd()
    {
        QFETCH(std::vector<ScheduleEntry>, entries);
        QFETCH(int, index);
        QFETCH(QString, tooltip);
        // The index counts from 0, unlike the row number given to OnAirRowTooltip, which starts at
        // 1.
        QCOMPARE(ScheduleRowTooltip(entries, static_cast<std::size_t>(index)), tooltip);
    }

    // The row's tooltip reads the day the rows read: before 05:00 the day
    // before, its entries after midnight included; malformed ones passed over.
    void readsTheRowsDayAtTheMomentItIsAskedFor_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("after midnight, the day before's file")
            << QDateTime(QDate(2026, 12, 23), QTime(0, 40)) << u"00:30–01:30\nveel 50 min\nJärgmine: 01:30 Lõpp"_s;
        QTest::newRow("04:59 still the day before")
            << QDateTime(QDate(2026, 12, 23), QTime(4, 59)) << u"01:30, päeva viimane saade"_s;
        QTest::newRow("05:00 the new day") << QDateTime(QDate(2026, 12, 23), QTime(5, 0))
                                           << u"Järgmine: 06:00 Terevisioon"_s;
        // The film's end comes from 00:30, the next entry with a readable time, not from "xx:00":
        // from 23:00 that leaves 1 hour 30 minutes.
        QTest::newRow("past a malformed entry")
            << QDateTime(QDate(2026, 12, 22), QTime(23, 0)) << u"21:00–00:30\nveel 1 t 30 min\nJärgmine: 00:30 Ööuudised"_s;
    }
    void readsTheRowsDayAtTheMomentItIsAskedFor()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, tooltip);
        kavalo::testing::TestProgramFolder folder;
        QVERIFY(folder.IsValid());
        // Row 1 is ETV and row 2 is TV3. TV3 is active but has no section in either day file,
        // which gives the empty tooltip checked at the end.
        folder.WriteSettings(CrLf({"[kanalactive]", "0=2", "1=ETV", "2=TV3"}));
        folder.WriteDay(QDate(2026, 12, 22), CrLf({"[ETV]", "0=4", "1=21:00|Film|", "2=xx:00|Katki|", "3=00:30|Ööuudised|",
                                                   "4=01:30|Lõpp|"}));
        folder.WriteDay(QDate(2026, 12, 23), CrLf({"[ETV]", "0=1", "1=06:00|Terevisioon|"}));
        // Must be in place before the tooltips are asked for and stay alive until both are
        // compared, as they read the time from the clock.
        ScopedClockForTests clock(now);
        QCOMPARE(OnAirRowTooltip(1), tooltip);
        QCOMPARE(OnAirRowTooltip(2), QString());   // no programmes: no tooltip
    }
};

QTEST_GUILESS_MAIN(ProgrammeSpanTest)
#include "programmespan.moc"
