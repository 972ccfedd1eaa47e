// The minute check with the clock frozen: which minutes a check covers, so
// a skipped minute still fires, what never fires, and what the check does
// to the reminder file.
#include "data/clock.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/duecheck.h"
#include "reminders/reminderfile.h"
#include "support/fileeventcounter.h"
#include "support/onairfiles.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"

#include <QTest>

#include <optional>

#include <time.h>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::FileBytes;
using kavalo::testing::PutFile;
using kavalo::testing::FileEventCounter;
using kavalo::testing::TestProgramFolder;

namespace {

// The stamps in the tables spell this day as "03:02:2005", day before month. Rows that use At()
// without a date fall on it.
const QDate Feb3(2005, 2, 3);
const QDate Mar27(2005, 3, 27);
const QDate Oct30(2005, 10, 30);

// Without a zone argument QDateTime takes local time, so these values follow the zone that
// initTestCase sets, as the stamps in the file do.
QDateTime At(int hour, int minute, int second, QDate date = Feb3)
{
    return QDateTime(date, QTime(hour, minute, second));
}

// A local time given by its UTC time, for the hour that comes twice.
QDateTime Utc(int hour, int minute, int second, QDate date)
{
    // On 30 October 2005 both 00:30 and 01:30 UTC read 03:30 in Tallinn, first at +3 hours and
    // then at +2. A local time alone could not say which of the two a check runs at.
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC).toLocalTime();
}

// Checks run at 20:05:30 on 3 February 2005; the program started at 20:05.
const QDateTime CheckTime = At(20, 5, 30);
// This is the same minute as CheckTime, so a first check there covers 20:05 and no other minute.
const QDateTime StartTime = At(20, 5, 0);

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

} // namespace

// The tests that go through the file put reminders into a program folder of their own, freeze the
// clock and call Run on one ReminderDueCheck, whose callback collects what fires. That object must
// live through all checks of a row, because what a check covers depends on the checks before it.
// Afterwards the file is read back, since a reminder that fired has to be gone from it. The tests
// of the note and of the stamp need no reminder file.
class DueCheckTest : public QObject {
    Q_OBJECT

private slots:
    // The clock changes of Estonian summer time, whatever the machine's zone.
    void initTestCase()
    {
        // TZ has to be in place before tzset() reads it, and both before a test works with local
        // times.
        qputenv("TZ", "Europe/Tallinn");
        ::tzset();
        // The two offsets prove that the zone's summer rules are really loaded. With a fixed
        // offset the rows about the clock changes would have no skipped or repeated hour to test.
        QCOMPARE(QDateTime(QDate(2005, 7, 1), QTime(12, 0)).offsetFromUtc(), 3 * 3600);
        QCOMPARE(QDateTime(QDate(2005, 1, 1), QTime(12, 0)).offsetFromUtc(), 2 * 3600);
    }
    void init()
    {
        // Qt Test calls init() before every data row, so no reminder or count carries over from
        // the row before. The _data methods run earlier than this and can't use the folder.
        QVERIFY(folder_.emplace().IsValid());
    }
    void cleanup()
    {
        // The folder object ends with its row, before the next init() builds another.
        folder_.reset();
    }

    void firesDueReminders_data();
    void firesDueReminders();
    void removesWhatFiresFromTheFile_data();
    void removesWhatFiresFromTheFile();
    void failedRemovalFiresLater();
    void firesAheadOfTheProgramme_data();
    void firesAheadOfTheProgramme();
    void saysWhenTheProgrammeStarts_data();
    void saysWhenTheProgrammeStarts();
    void stampsOfLocalTime();
    void firesFromALongListInOneReplacement();

private:
    // Empty outside the span from init() to cleanup(), so it may be dereferenced inside a test but
    // not in a _data method.
    std::optional<TestProgramFolder> folder_;
};

// Reminder k (counted from 1) has the title "Rk" and the k-th stamp. The
// checks run in turn, each at its time; fired holds per check the titles it
// fired, late those of them that said they come late, and left the stamps
// still in the file after the last.
void DueCheckTest::firesDueReminders_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("stamps");
    QTest::addColumn<QList<QDateTime>>("checks");
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QStringList>("late");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("one check a minute")
        << At(20, 0, 5) << QStringList{u"20:01:03:02:2005"_s, u"20:02:03:02:2005"_s}
        << QList<QDateTime>{At(20, 1, 5), At(20, 2, 5), At(20, 3, 5)} << QStringList{u"R1"_s, u"R2"_s, u""_s}
        << QStringList{u""_s, u""_s, u""_s} << QStringList();
    // The check at 20:03:07 follows the one at 20:01:05, so it covers 20:02 and 20:03 and both
    // fire together. The two later checks find nothing left.
    QTest::newRow("a skipped minute still fires, once")
        << At(20, 0, 5) << QStringList{u"20:02:03:02:2005"_s, u"20:03:03:02:2005"_s}
        << QList<QDateTime>{At(20, 1, 5), At(20, 3, 7), At(20, 4, 7), At(20, 5, 7)}
        << QStringList{u""_s, u"R1,R2"_s, u""_s, u""_s} << QStringList{u""_s, u""_s, u""_s, u""_s} << QStringList();
    // 20:02:59 lies in a minute already covered and fires nothing. The check at 20:04:00 then
    // covers 20:03 as well, which brings R2.
    QTest::newRow("a late timer: two checks in one minute, none in the next")
        << At(20, 0, 5) << QStringList{u"20:02:03:02:2005"_s, u"20:03:03:02:2005"_s}
        << QList<QDateTime>{At(20, 2, 1), At(20, 2, 59), At(20, 4, 0)} << QStringList{u"R1"_s, u""_s, u"R2"_s}
        << QStringList{u""_s, u""_s, u""_s} << QStringList();
    // R2 is stamped two minutes earlier than R1 and still comes second: the order is that of the
    // entries, not of their times.
    QTest::newRow("covered minutes fire in file order")
        << At(20, 0, 0) << QStringList{u"20:03:03:02:2005"_s, u"20:01:03:02:2005"_s, u"20:03:03:02:2005"_s}
        << QList<QDateTime>{At(20, 3, 30)} << QStringList{u"R1,R2,R3"_s} << QStringList{u""_s} << QStringList();
    // The program starts at 20:00:50, fifty seconds after the stamp's minute began. Coverage
    // counts from the start's whole minute, so 20:00 belongs to it.
    QTest::newRow("the minute of the start fires")
        << At(20, 0, 50) << QStringList{u"20:00:03:02:2005"_s} << QList<QDateTime>{At(20, 1, 50)}
        << QStringList{u"R1"_s} << QStringList{u""_s} << QStringList();
    QTest::newRow("a stamp from before the start never fires")
        << At(20, 0, 30) << QStringList{u"19:59:03:02:2005"_s, u"19:58:03:02:2005"_s}
        << QList<QDateTime>{At(20, 1, 30), At(20, 2, 30), At(20, 3, 30)} << QStringList{u""_s, u""_s, u""_s}
        << QStringList{u""_s, u""_s, u""_s} << QStringList{u"19:59:03:02:2005"_s, u"19:58:03:02:2005"_s};
    // The limit is seen at 20:05: R5, stamped 20:00, is exactly five minutes back and on time,
    // while R4 at 19:59 is six back and late. R2 at 16:59 precedes the start and stays in the
    // file.
    QTest::newRow("asleep for three hours: every minute fires at once, over five minutes back late")
        << At(17, 0, 30)
        << QStringList{u"17:30:03:02:2005"_s, u"16:59:03:02:2005"_s, u"20:05:03:02:2005"_s, u"19:59:03:02:2005"_s,
                       u"20:00:03:02:2005"_s, u"17:01:03:02:2005"_s, u"20:06:03:02:2005"_s}
        << QList<QDateTime>{At(17, 0, 40), At(20, 5, 10), At(20, 6, 10)}
        << QStringList{u""_s, u"R1,R3,R4,R5,R6"_s, u"R7"_s} << QStringList{u""_s, u"R1,R4,R6"_s, u""_s}
        << QStringList{u"16:59:03:02:2005"_s};
    // Checked at 20:20, R2 at 20:15 is five minutes back and on time, and R1 at 20:14 is late. R4
    // has the very minute of the start and fires, while R3, one minute before it, stays.
    QTest::newRow("the first check long after the start covers all since the start")
        << At(19, 0, 0)
        << QStringList{u"20:14:03:02:2005"_s, u"20:15:03:02:2005"_s, u"18:59:03:02:2005"_s, u"19:00:03:02:2005"_s}
        << QList<QDateTime>{At(20, 20, 30)} << QStringList{u"R1,R2,R4"_s} << QStringList{u"R1,R4"_s}
        << QStringList{u"18:59:03:02:2005"_s};
    // R3 is stamped with the minute of the check and so is not late, though it fires along with
    // two that are days old. R4 has almost the same clock time but is for the next day.
    QTest::newRow("asleep for a week, across months")
        << At(23, 0, 0, QDate(2005, 1, 28))
        << QStringList{u"23:30:28:01:2005"_s, u"12:00:01:02:2005"_s, u"20:00:03:02:2005"_s, u"20:01:04:02:2005"_s}
        << QList<QDateTime>{At(23, 0, 30, QDate(2005, 1, 28)), At(20, 0, 40)}
        << QStringList{u""_s, u"R1,R2,R3"_s} << QStringList{u""_s, u"R1,R2"_s} << QStringList{u"20:01:04:02:2005"_s};
    // R1 lies one minute before the start, and R4 one minute after the check. Between them, 29
    // February 2004 is a real day and fires.
    QTest::newRow("a clock set right four years on")
        << At(0, 0, 0, QDate(2001, 1, 1))
        << QStringList{u"23:59:31:12:2000"_s, u"12:00:29:02:2004"_s, u"20:05:03:02:2005"_s, u"20:06:03:02:2005"_s}
        << QList<QDateTime>{At(20, 5, 10)} << QStringList{u"R2,R3"_s} << QStringList{u"R2"_s}
        << QStringList{u"23:59:31:12:2000"_s, u"20:06:03:02:2005"_s};
    // Summer time in Estonia: on 27 March 2005 the clocks went from 03:00 to
    // 04:00, on 30 October from 04:00 back to 03:00.
    QTest::newRow("spring forward: a minute that never comes never fires, 04:00 is on time")
        << At(2, 50, 0, Mar27)
        << QStringList{u"02:59:27:03:2005"_s, u"03:30:27:03:2005"_s, u"04:00:27:03:2005"_s, u"04:01:27:03:2005"_s}
        << QList<QDateTime>{At(2, 59, 30, Mar27), At(4, 0, 30, Mar27), At(4, 1, 30, Mar27)}
        << QStringList{u"R1"_s, u"R3"_s, u"R4"_s} << QStringList{u""_s, u""_s, u""_s}
        << QStringList{u"03:30:27:03:2005"_s};
    // 00:30 UTC is the first 03:30 and fires R1. The check at 00:59 UTC reads 03:59, nine minutes
    // past R2's stamp, hence late. At 01:30 UTC the clock reads 03:30 again and nothing is left to
    // fire for it.
    QTest::newRow("autumn back: the repeated hour fires once")
        << Utc(0, 20, 0, Oct30) << QStringList{u"03:30:30:10:2005"_s, u"03:50:30:10:2005"_s, u"04:10:30:10:2005"_s}
        << QList<QDateTime>{Utc(0, 30, 10, Oct30), Utc(0, 59, 10, Oct30), Utc(1, 30, 10, Oct30), Utc(2, 10, 10, Oct30)}
        << QStringList{u"R1"_s, u"R2"_s, u""_s, u"R3"_s} << QStringList{u""_s, u"R2"_s, u""_s, u""_s} << QStringList();
    // A single check at 04:10 winter time covers the hour from 03:00 both times it came. R1 and R2
    // still fire once and late, and R3 has the check's own minute.
    QTest::newRow("asleep over the autumn change: the repeated hour fires once")
        << Utc(0, 20, 0, Oct30) << QStringList{u"03:30:30:10:2005"_s, u"03:50:30:10:2005"_s, u"04:10:30:10:2005"_s}
        << QList<QDateTime>{Utc(0, 20, 30, Oct30), Utc(2, 10, 10, Oct30)} << QStringList{u""_s, u"R1,R2,R3"_s}
        << QStringList{u""_s, u"R1,R2"_s} << QStringList();
    // The first stamp has a one-digit hour and the second a one-digit day. Both name a minute that
    // is covered, yet they are not in the two-digit form and stay in the file as written.
    QTest::newRow("a one-digit hour never fires")
        << At(9, 0, 0) << QStringList{u"9:05:03:02:2005"_s, u"09:05:3:02:2005"_s}
        << QList<QDateTime>{At(9, 5, 10), At(9, 6, 10)} << QStringList{u""_s, u""_s} << QStringList{u""_s, u""_s}
        << QStringList{u"9:05:03:02:2005"_s, u"09:05:3:02:2005"_s};
    // The second check, a month on, covers every minute up to 3 March. If 30 February were read as
    // 2 March, or 20:60 as 21:00, the stamp would fall into that span and fire.
    QTest::newRow("a stamp with more to it or of no real time never fires")
        << At(20, 0, 0)
        << QStringList{u"20:01:03:02:2005 "_s, u"20:01:03:02:2005:00"_s, u"20:01:03:02:05"_s, u"24:00:03:02:2005"_s,
                       u"20:60:03:02:2005"_s, u"20:01:30:02:2005"_s, u"+0:01:03:02:2005"_s}
        << QList<QDateTime>{At(20, 1, 10), At(20, 0, 10, QDate(2005, 3, 3))} << QStringList{u""_s, u""_s}
        << QStringList{u""_s, u""_s}
        << QStringList{u"20:01:03:02:2005 "_s, u"20:01:03:02:2005:00"_s, u"20:01:03:02:05"_s, u"24:00:03:02:2005"_s,
                       u"20:60:03:02:2005"_s, u"20:01:30:02:2005"_s, u"+0:01:03:02:2005"_s};
    // The check at 00:01 on 4 February covers 23:59, 00:00 and 00:01. R1 is two minutes back by
    // then, so the change of date does not make it late.
    QTest::newRow("minutes before midnight are covered after it")
        << At(23, 50, 0) << QStringList{u"23:59:03:02:2005"_s, u"00:00:04:02:2005"_s}
        << QList<QDateTime>{At(23, 58, 10), At(0, 1, 10, Feb3.addDays(1))} << QStringList{u""_s, u"R1,R2"_s}
        << QStringList{u""_s, u""_s} << QStringList();
    // 20:03 is before the start, so the check at 20:10 passes it by. Once the clock itself reads
    // 20:03, the current minute is covered although it precedes the start, and the reminder fires
    // on time.
    QTest::newRow("clock turned back to before the start: the current minute is still checked")
        << At(20, 5, 0) << QStringList{u"20:03:03:02:2005"_s} << QList<QDateTime>{At(20, 10, 0), At(20, 3, 20)}
        << QStringList{u""_s, u"R1"_s} << QStringList{u""_s, u""_s} << QStringList();
    // R1 and R2 left the file when they fired at 20:40, so their minutes coming round a second
    // time find nothing. R3 was not yet due then and fires at its own minute.
    QTest::newRow("clock turned back an hour: nothing fires twice")
        << At(20, 0, 0) << QStringList{u"20:03:03:02:2005"_s, u"20:30:03:02:2005"_s, u"20:50:03:02:2005"_s}
        << QList<QDateTime>{At(20, 40, 0), At(19, 40, 0), At(20, 3, 10), At(20, 30, 10), At(20, 50, 10)}
        << QStringList{u"R1,R2"_s, u""_s, u""_s, u""_s, u"R3"_s} << QStringList{u"R1,R2"_s, u""_s, u""_s, u""_s, u""_s}
        << QStringList();
}

void DueCheckTest::firesDueReminders()
{
    QFETCH(QDateTime, start);
    QFETCH(QStringList, stamps);
    QFETCH(QList<QDateTime>, checks);
    QFETCH(QStringList, fired);
    QFETCH(QStringList, late);
    QFETCH(QStringList, left);
    // The row gives an outcome for each check.
    QCOMPARE(fired.size(), checks.size());
    // A shorter list would be read past its end in the loop below, so the sizes are compared
    // before a check runs.
    QCOMPARE(late.size(), checks.size());

    for (int k = 0; k < stamps.size(); ++k)
        AppendReminder(QStringLiteral("%1|R%2|kirjeldus|ETV").arg(stamps[k]).arg(k + 1).toStdString());

    ScopedClockForTests clock(start);
    // Created once for the row and kept through the loop, so that each check starts from where the
    // one before it ended.
    ReminderDueCheck check(start);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        clock.Set(checks[i]);
        QStringList titles;
        QStringList lateTitles;
        QStringList times;
        check.Run([&](const DueReminder& due) {
            titles << QString::fromStdString(due.title);
            if (due.late)
                lateTitles << QString::fromStdString(due.title);
            times << due.checkTime;
            // The number in the title leads back to the stamp the reminder was made from: "R3"
            // gives index 2.
            const qsizetype k = QString::fromStdString(due.title).mid(1).toInt() - 1;
            // The alert has to name the minute of the reminder, not that of the check. R1 of the
            // three-hour sleep shows "17:30 03.02.2005" although it fires at 20:05.
            QCOMPARE(due.dueTime, QDateTime::fromString(stamps[k], u"hh:mm:dd:MM:yyyy").toString(u"hh:mm dd.MM.yyyy"));
        });
        const QString at = checks[i].toString(u"dd.MM.yyyy hh:mm:ss");
        // Joining keeps the order of firing, so the right titles in another order fail as well. A
        // check that fires nothing gives an empty string, the same as u""_s in the table.
        QVERIFY2(titles.join(u',') == fired[i],
                 qPrintable(QStringLiteral("the check at %1 fired \"%2\"").arg(at, titles.join(u','))));
        QVERIFY2(lateTitles.join(u',') == late[i],
                 qPrintable(QStringLiteral("the check at %1 fired \"%2\" late").arg(at, lateTitles.join(u','))));
        // One copy of the check's time is expected for every title, so reminders fired together
        // all carry the same time.
        QCOMPARE(times, QStringList(titles.size(), AlertTimeText(checks[i])));
    }

    QStringList inFile;
    // What did not fire must still be there, in its old order. Field 0, up to the first '|', is
    // the stamp.
    for (const std::string& entry : ReadReminderEntries())
        inFile << QString::fromStdString(entry).section(u'|', 0, 0);
    QCOMPARE(inFile, left);
}

// One check at 20:05:30: the file before and after it, and the titles fired.
void DueCheckTest::removesWhatFiresFromTheFile_data()
{
    QTest::addColumn<QByteArray>("before");   // null: no file
    QTest::addColumn<QByteArray>("after");    // null: no file
    QTest::addColumn<QStringList>("fired");

    // These lines carry their own entry numbers and fit only at places 1 and 2. Where the second
    // entry moves up after a removal, the expected file spells it out with "1=".
    const char* due1 = "1=20:05:03:02:2005|Esimene|kirjeldus|ETV";
    const char* later = "2=21:05:03:02:2005|Teine|kirjeldus|ETV";
    // The entry that stays moves from place 2 to 1 and the count drops to 1. Places 2 and 3 are
    // not deleted but set to "0".
    QTest::newRow("entries 1 and 3 due, 2 not")
        << Bytes(CrLf({"[timers]", "0=3", due1, later, "3=20:05:03:02:2005|Kolmas||TV3"}))
        << Bytes(CrLf({"[timers]", "0=1", "1=21:05:03:02:2005|Teine|kirjeldus|ETV", "2=0", "3=0"}))
        << QStringList{u"Esimene"_s, u"Kolmas"_s};
    QTest::newRow("two identical stamps side by side both fire")
        << Bytes(CrLf({"[timers]", "0=3", "1=20:05:03:02:2005|Sama||ETV", "2=20:05:03:02:2005|Sama||ETV",
                        "3=21:05:03:02:2005|Teine||ETV"}))
        << Bytes(CrLf({"[timers]", "0=1", "1=21:05:03:02:2005|Teine||ETV", "2=0", "3=0"}))
        << QStringList{u"Sama"_s, u"Sama"_s};
    QTest::newRow("the only reminder fires")
        << Bytes(CrLf({"[timers]", "0=1", due1})) << Bytes(CrLf({"[timers]", "0=0", "1=0"}))
        << QStringList{u"Esimene"_s};
    // With no count to go by, the due entry is not read and the file keeps its bytes.
    QTest::newRow("a count that is not a number fires nothing")
        << Bytes(CrLf({"[timers]", "0=üks", due1})) << Bytes(CrLf({"[timers]", "0=üks", due1})) << QStringList();
    QTest::newRow("a one-digit hour, an empty stamp and another day stay")
        << Bytes(CrLf({"[timers]", "0=3", "1=9:05:03:02:2005|Yks||ETV", "2=::::|Tyhi||ETV",
                        "3=20:05:04:02:2005|Homme||ETV"}))
        << Bytes(CrLf({"[timers]", "0=3", "1=9:05:03:02:2005|Yks||ETV", "2=::::|Tyhi||ETV",
                        "3=20:05:04:02:2005|Homme||ETV"}))
        << QStringList();
    // The fields after the stamp may be missing: the second entry has nothing but the stamp and
    // fires with an empty title.
    QTest::newRow("an entry with fewer fields fires and goes")
        << Bytes(CrLf({"[timers]", "0=2", "1=20:05:03:02:2005|Poolik", "2=20:05:03:02:2005"}))
        << Bytes(CrLf({"[timers]", "0=0", "1=0", "2=0"})) << QStringList{u"Poolik"_s, u""_s};
    // The work is bounded by the entries that are there, not by the count. The file afterwards has
    // zeros at places 2 and 3 and nothing beyond them.
    QTest::newRow("a count of two billion over three entries")
        << Bytes(CrLf({"[timers]", "0=2000000000", due1, later, "3=20:05:03:02:2005|Kolmas||TV3"}))
        << Bytes(CrLf({"[timers]", "0=1", "1=21:05:03:02:2005|Teine|kirjeldus|ETV", "2=0", "3=0"}))
        << QStringList{u"Esimene"_s, u"Kolmas"_s};
    // A check without a reminder file fires nothing and does not create one.
    QTest::newRow("no file") << QByteArray() << QByteArray() << QStringList();
}

void DueCheckTest::removesWhatFiresFromTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, fired);
    // A null array stands for no file; an empty one would still put a file of no bytes.
    if (!before.isNull())
        PutFile(ReminderFile(), before.toStdString());

    ScopedClockForTests clock(CheckTime);
    ReminderDueCheck check(StartTime);
    QStringList got;
    check.Run([&](const DueReminder& due) {
        QCOMPARE(due.checkTime, QStringLiteral("20:05 03.02.2005"));
        got << QString::fromStdString(due.title);
    });
    QCOMPARE(got, fired);
    const std::optional<std::string> content = FileBytes(ReminderFile());
    // A null and an empty QByteArray compare equal, so the comparison of the bytes below can't
    // tell a missing file from an empty one. Whether the file exists is therefore compared first.
    QCOMPARE(content.has_value(), !after.isNull());
    QCOMPARE(QByteArray::fromStdString(content.value_or("")), after);
}

// A removal that fails shows nothing; the next check, once the file can be
// written again, fires the reminder exactly once.
void DueCheckTest::failedRemovalFiresLater()
{
    const std::string before =
        CrLf({"[timers]", "0=2", "1=20:05:03:02:2005|Esimene||ETV", "2=20:05:03:02:2005|Teine||ETV"});
    PutFile(ReminderFile(), before);
    ScopedClockForTests clock(CheckTime);
    ReminderDueCheck check(StartTime);
    QStringList fired;
    const auto alert = [&](const DueReminder& due) { fired << QString::fromStdString(due.title); };

    {
        // Writes are refused just within this block; the checks after it can write again.
        ScopedRefusedFileWrites refused;
        QVERIFY_THROWS_EXCEPTION(IniWriteError, check.Run(alert));
    }
    // Nothing was shown, so the entries have to be removed before the callback is called. With the
    // alerts first, both titles would be here now and would come again at the next check.
    QCOMPARE(fired, QStringList());
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), before);

    // One minute on, 20:05 must still count as not covered, or both reminders would be lost. The
    // check that threw may not move the covered span forward.
    clock.Set(CheckTime.addSecs(60));
    check.Run(alert);
    QCOMPARE(fired, (QStringList{u"Esimene"_s, u"Teine"_s}));
    // A third run in the same minute adds nothing to the two titles.
    check.Run(alert);
    QCOMPARE(fired.size(), 2);
    QCOMPARE(ReadReminderCount(), 0);
}

// Reminder k has the title "Rk" and the k-th stamp; each check runs at its
// time with its lead. fired holds per check what it fired, each as
// "title@minutes to the start", with " late" for a late one; left the
// stamps still in the file after the last check.
void DueCheckTest::firesAheadOfTheProgramme_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("stamps");
    QTest::addColumn<QList<QDateTime>>("checks");
    QTest::addColumn<QList<int>>("leads");
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QStringList>("left");

    const QDate feb4 = Feb3.addDays(1);
    QTest::newRow("no lead: at its minute, as always")
        << At(21, 0, 0) << QStringList{u"21:30:03:02:2005"_s}
        << QList<QDateTime>{At(21, 29, 30), At(21, 30, 30)} << QList<int>{0, 0} << QStringList{u""_s, u"R1@0"_s}
        << QStringList();
    // With a lead of 5 the check at 21:24 reaches to 21:29 and the one at 21:25 to 21:30. At 21:30
    // itself the reminder is gone.
    QTest::newRow("five minutes ahead, once")
        << At(21, 0, 0) << QStringList{u"21:30:03:02:2005"_s}
        << QList<QDateTime>{At(21, 24, 30), At(21, 25, 30), At(21, 26, 30), At(21, 30, 30)} << QList<int>{5, 5, 5, 5}
        << QStringList{u""_s, u"R1@5"_s, u""_s, u""_s} << QStringList();
    // Seconds do not count: 20:29:59 reaches 21:29 and misses R1, one second later the minute is
    // 20:30 and R1 is an hour ahead.
    QTest::newRow("an hour ahead")
        << At(20, 0, 0) << QStringList{u"21:30:03:02:2005"_s, u"21:31:03:02:2005"_s}
        << QList<QDateTime>{At(20, 29, 59), At(20, 30, 0), At(20, 31, 0)} << QList<int>{60, 60, 60}
        << QStringList{u""_s, u"R1@60"_s, u"R2@60"_s} << QStringList();
    QTest::newRow("across midnight")
        << At(23, 0, 0) << QStringList{u"00:10:04:02:2005"_s, u"00:00:04:02:2005"_s}
        << QList<QDateTime>{At(23, 29, 30), At(23, 30, 30), At(23, 39, 30), At(23, 40, 30), At(0, 5, 30, feb4)}
        << QList<int>{30, 30, 30, 30, 5} << QStringList{u""_s, u"R2@30"_s, u""_s, u"R1@30"_s, u""_s} << QStringList();
    // The check at 21:26 reaches from 21:30, which the skipped 21:25 would have fired, to 21:31.
    // The minutes are counted from the check, so R1 has 4 left and R2 has 5.
    QTest::newRow("a skipped minute still fires ahead, once")
        << At(21, 0, 0) << QStringList{u"21:30:03:02:2005"_s, u"21:31:03:02:2005"_s}
        << QList<QDateTime>{At(21, 24, 10), At(21, 26, 10), At(21, 27, 10)} << QList<int>{5, 5, 5}
        << QStringList{u""_s, u"R1@4,R2@5"_s, u""_s} << QStringList();
    // At 21:21 the lead of 15 reaches to 21:36, which takes in R1 with 9 minutes left. R2 at 21:40
    // follows at 21:25, and R3 at 21:50 is out of reach to the end.
    QTest::newRow("a longer lead fires at once what it now reaches")
        << At(21, 0, 0) << QStringList{u"21:30:03:02:2005"_s, u"21:40:03:02:2005"_s, u"21:50:03:02:2005"_s}
        << QList<QDateTime>{At(21, 20, 30), At(21, 21, 30), At(21, 25, 30)} << QList<int>{0, 15, 15}
        << QStringList{u""_s, u"R1@9"_s, u"R2@15"_s} << QStringList{u"21:50:03:02:2005"_s};
    // The first check reaches to 21:30 and the second, with no lead, only to 21:21. R1 has gone by
    // then, and R2 at 21:35 must not be passed over because the reach went back.
    QTest::newRow("a shorter lead fires nothing twice and loses nothing")
        << At(21, 0, 0) << QStringList{u"21:30:03:02:2005"_s, u"21:35:03:02:2005"_s}
        << QList<QDateTime>{At(21, 20, 30), At(21, 21, 30), At(21, 30, 30), At(21, 35, 30)} << QList<int>{10, 0, 0, 0}
        << QStringList{u"R1@10"_s, u""_s, u""_s, u"R2@0"_s} << QStringList();
    // Five minutes ahead would have been 21:25, before the program ran. What counts against the
    // start is the stamp, and 21:30 is after it.
    QTest::newRow("started within the lead: the first check fires it")
        << At(21, 28, 0) << QStringList{u"21:30:03:02:2005"_s} << QList<QDateTime>{At(21, 29, 0)} << QList<int>{5}
        << QStringList{u"R1@1"_s} << QStringList();
    // At 21:40 both programmes have begun, so the minutes are negative. Ten back is late, two back
    // is within the five minutes and is not.
    QTest::newRow("clock set forward past the start: late")
        << At(21, 0, 0) << QStringList{u"21:30:03:02:2005"_s, u"21:38:03:02:2005"_s}
        << QList<QDateTime>{At(21, 0, 30), At(21, 40, 30)} << QList<int>{5, 5}
        << QStringList{u""_s, u"R1@-10 late,R2@-2"_s} << QStringList();
    QTest::newRow("clock turned back after it fired: nothing twice")
        << At(21, 0, 0) << QStringList{u"21:30:03:02:2005"_s}
        << QList<QDateTime>{At(21, 25, 30), At(21, 10, 30), At(21, 25, 30), At(21, 30, 30)} << QList<int>{5, 5, 5, 5}
        << QStringList{u"R1@5"_s, u""_s, u""_s, u""_s} << QStringList();
    QTest::newRow("a stamp from before the start never fires, whatever the lead")
        << At(21, 0, 0) << QStringList{u"20:59:03:02:2005"_s} << QList<QDateTime>{At(21, 0, 30), At(21, 1, 30)}
        << QList<int>{60, 60} << QStringList{u""_s, u""_s} << QStringList{u"20:59:03:02:2005"_s};
    // 27 March 2005: 03:00 became 04:00, so an hour before 04:10 is 02:10.
    QTest::newRow("spring forward: the lead counts the minutes that come")
        << At(1, 0, 0, Mar27) << QStringList{u"04:10:27:03:2005"_s, u"04:00:27:03:2005"_s, u"03:30:27:03:2005"_s}
        << QList<QDateTime>{At(1, 59, 30, Mar27), At(2, 0, 30, Mar27), At(2, 9, 30, Mar27), At(2, 10, 30, Mar27),
                            At(4, 30, 0, Mar27)}
        << QList<int>{60, 60, 60, 60, 60} << QStringList{u""_s, u"R2@60"_s, u""_s, u"R1@60"_s, u""_s}
        << QStringList{u"03:30:27:03:2005"_s};
    // 23:59 UTC reads 02:59 and with 30 minutes reaches 03:29, one short. 00:25 UTC is the first
    // 03:25 and fires R1; 01:25 UTC is the second and finds nothing.
    QTest::newRow("autumn back: the first of the repeated hour, once")
        << Utc(23, 0, 0, Oct30.addDays(-1)) << QStringList{u"03:30:30:10:2005"_s}
        << QList<QDateTime>{Utc(23, 59, 30, Oct30.addDays(-1)), Utc(0, 25, 30, Oct30), Utc(1, 25, 30, Oct30)}
        << QList<int>{30, 5, 5} << QStringList{u""_s, u"R1@5"_s, u""_s} << QStringList();
    // Taken as 500 minutes, the lead would fire R1 at the first check. Held to 60, that check
    // reaches 21:00, and R1 waits for 20:30.
    QTest::newRow("a lead beyond an hour counts as an hour")
        << At(20, 0, 0) << QStringList{u"21:30:03:02:2005"_s} << QList<QDateTime>{At(20, 0, 30), At(20, 30, 30)}
        << QList<int>{500, 500} << QStringList{u""_s, u"R1@60"_s} << QStringList();
}

void DueCheckTest::firesAheadOfTheProgramme()
{
    QFETCH(QDateTime, start);
    QFETCH(QStringList, stamps);
    QFETCH(QList<QDateTime>, checks);
    QFETCH(QList<int>, leads);
    QFETCH(QStringList, fired);
    QFETCH(QStringList, left);
    QCOMPARE(leads.size(), checks.size());
    QCOMPARE(fired.size(), checks.size());

    for (int k = 0; k < stamps.size(); ++k)
        AppendReminder(QStringLiteral("%1|R%2|kirjeldus|ETV").arg(stamps[k]).arg(k + 1).toStdString());
    ScopedClockForTests clock(start);
    ReminderDueCheck check(start);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        clock.Set(checks[i]);
        QStringList got;
        check.Run(
            [&](const DueReminder& due) {
                // A tag such as "R1@-10 late" puts title, minutes and lateness into one string, so
                // a row can state all three for a reminder at once.
                got << QStringLiteral("%1@%2%3")
                           .arg(QString::fromStdString(due.title))
                           .arg(due.minutesToStart)
                           .arg(due.late ? u" late"_s : QString());
                const qsizetype k = QString::fromStdString(due.title).mid(1).toInt() - 1;
                const QDateTime own = QDateTime::fromString(stamps[k], u"hh:mm:dd:MM:yyyy");
                QCOMPARE(due.startClock, own.toString(u"hh:mm"));
                QCOMPARE(due.dueTime, own.toString(u"hh:mm dd.MM.yyyy"));
                QCOMPARE(due.checkTime, AlertTimeText(checks[i]));
            },
            leads[i]);
        QVERIFY2(got.join(u',') == fired[i], qPrintable(QStringLiteral("the check at %1 with lead %2 fired \"%3\"")
                                                             .arg(checks[i].toString(u"dd.MM.yyyy hh:mm:ss"))
                                                             .arg(leads[i])
                                                             .arg(got.join(u','))));
    }
    QStringList inFile;
    for (const std::string& entry : ReadReminderEntries())
        inFile << QString::fromStdString(entry).section(u'|', 0, 0);
    QCOMPARE(inFile, left);
}

// The note of an alert that fires ahead, by the check's lead and the minutes
// left to the start.
void DueCheckTest::saysWhenTheProgrammeStarts_data()
{
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("minutesToStart");
    QTest::addColumn<bool>("late");
    QTest::addColumn<QString>("note");

    QTest::newRow("no lead: the alert as always") << 0 << 0 << false << QString();
    QTest::newRow("no lead, a few minutes on") << 0 << -3 << false << QString();
    QTest::newRow("five ahead") << 5 << 5 << false << u"algab 5 min pärast, kell 21:30"_s;
    QTest::newRow("an hour ahead") << 60 << 60 << false << u"algab 60 min pärast, kell 21:30"_s;
    // The note gives the minutes that are left, 2, and not the lead of 10.
    QTest::newRow("fired late within the lead") << 10 << 2 << false << u"algab 2 min pärast, kell 21:30"_s;
    QTest::newRow("at the start") << 5 << 0 << false << u"algab kohe, kell 21:30"_s;
    // The minus sign picks the past wording and is not printed: -2 becomes "2 min".
    QTest::newRow("begun a little while ago") << 5 << -2 << false << u"algas 2 min tagasi, kell 21:30"_s;
    // A late reminder gets no note here even with a lead set, so lateness outweighs the minutes.
    QTest::newRow("late says so in its own words") << 5 << -10 << true << QString();
}

void DueCheckTest::saysWhenTheProgrammeStarts()
{
    QFETCH(int, lead);
    QFETCH(int, minutesToStart);
    QFETCH(bool, late);
    QFETCH(QString, note);
    // The reminder is filled in by hand, so the wording is tested without a clock or a file.
    DueReminder reminder;
    reminder.leadMinutes = lead;
    reminder.minutesToStart = minutesToStart;
    reminder.late = late;
    reminder.startClock = u"21:30"_s;
    QCOMPARE(StartNoteText(reminder), note);
}

// The stamp and the alert's time are the local time's, with leading zeros.
void DueCheckTest::stampsOfLocalTime()
{
    // The 59 seconds are cut off, not rounded: the stamp says 09:05, not 09:06.
    const QDateTime time(Feb3, QTime(9, 5, 59));
    QCOMPARE(DueStamp(time), "09:05:03:02:2005");
    QCOMPARE(AlertTimeText(time), QStringLiteral("09:05 03.02.2005"));
    // Both ends belong to the span, so a check in the minute of its start gives the same minute
    // twice and not an empty span.
    const std::pair<QDateTime, QDateTime> oneMinute{At(9, 5, 0), At(9, 5, 0)};
    QCOMPARE(ReminderDueCheck(time).MinutesToCover(time), oneMinute);
    // An hour after the start the span opens at the start's own minute, 08:05, with the seconds
    // set to zero at both ends.
    const std::pair<QDateTime, QDateTime> sinceTheStart{At(8, 5, 0), At(9, 5, 0)};
    QCOMPARE(ReminderDueCheck(time.addSecs(-3600)).MinutesToCover(time), sinceTheStart);
}

// A long list loses nothing to a check: every due entry fires, in file
// order, the file is replaced once for all of them, and every other entry
// stays in its order.
void DueCheckTest::firesFromALongListInOneReplacement()
{
    // A hundred of these are due. A check that rewrote the file for every removal would write the
    // long list a hundred times.
    constexpr int count = 100000;
    // Every thousandth is due at the check's minute, the others later that
    // evening.
    const auto entry = [](int k) {
        // k = 1000 gives 20:05 and k = 61 gives 21:01. The minute is padded to two digits because
        // a stamp with a single digit would not be in the form that fires.
        const QString minute = k % 1000 == 0 ? u"20:05"_s : u"21:%1"_s.arg(k % 60, 2, 10, QChar(u'0'));
        return minute.toStdString() + ":03:02:2005|Saade " + std::to_string(k) + "||ETV";
    };
    // The file is built as one string and put down in one go, without an append for each entry.
    std::string content = "[timers]\r\n0=" + std::to_string(count) + "\r\n";
    for (int k = 1; k <= count; ++k)
        content += std::to_string(k) + "=" + entry(k) + "\r\n";
    PutFile(ReminderFile(), content);

    ScopedClockForTests clock(CheckTime);
    ReminderDueCheck check(StartTime);
    // Set up after the file was put in place, so that writing the test's own input is not counted.
    FileEventCounter replacements(folder_->Path());
    QVERIFY(replacements.Ok());
    std::vector<std::string> fired;
    check.Run([&](const DueReminder& due) { fired.push_back(due.title); });
    QCOMPARE(replacements.Count("timers.ini"), 1);

    // The expected lists come from the same rule as the file: 100 titles to fire and 99,900
    // entries to stay, both in rising order of k.
    std::vector<std::string> expectedFired;
    std::vector<std::string> expectedLeft;
    for (int k = 1; k <= count; ++k) {
        if (k % 1000 == 0)
            expectedFired.push_back("Saade " + std::to_string(k));
        else
            expectedLeft.push_back(entry(k));
    }
    QCOMPARE(fired, expectedFired);
    // Whole entries are compared, so a changed field or a swapped pair fails just as a missing
    // entry does.
    QCOMPARE(ReadReminderEntries(), expectedLeft);
}

QTEST_GUILESS_MAIN(DueCheckTest)
#include "duecheck.moc"
