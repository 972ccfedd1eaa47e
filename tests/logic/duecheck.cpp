// The minute check with the clock frozen: which minutes a check covers, so
// a skipped minute still fires, what never fires, and what the check does
// to the reminder file.
#include "data/clock.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/duecheck.h"
#include "reminders/reminderfile.h"
#include "support/onairfiles.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::FileBytes;
using kavalo::testing::PutFile;
using kavalo::testing::TestProgramFolder;

namespace {

const QDate Feb3(2005, 2, 3);

QDateTime At(int hour, int minute, int second, QDate date = Feb3)
{
    return QDateTime(date, QTime(hour, minute, second));
}

// Checks run at 20:05:30 on 3 February 2005; the program started at 20:05.
const QDateTime CheckTime = At(20, 5, 30);
const QDateTime StartTime = At(20, 5, 0);

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

} // namespace

class DueCheckTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(folder_.emplace().IsValid());
    }
    void cleanup()
    {
        folder_.reset();
    }

    void firesDueReminders_data();
    void firesDueReminders();
    void removesWhatFiresFromTheFile_data();
    void removesWhatFiresFromTheFile();
    void failedRemovalFiresLater();
    void stampsOfLocalTime();

private:
    std::optional<TestProgramFolder> folder_;
};

// Reminder k (counted from 1) has the title "Rk" and the k-th stamp. The
// checks run in turn, each at its time; fired holds per check the titles it
// fired, and left the stamps still in the file after the last.
void DueCheckTest::firesDueReminders_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("stamps");
    QTest::addColumn<QList<QDateTime>>("checks");
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("one check a minute")
        << At(20, 0, 5) << QStringList{u"20:01:03:02:2005"_s, u"20:02:03:02:2005"_s}
        << QList<QDateTime>{At(20, 1, 5), At(20, 2, 5), At(20, 3, 5)} << QStringList{u"R1"_s, u"R2"_s, u""_s}
        << QStringList();
    QTest::newRow("a skipped minute still fires, once")
        << At(20, 0, 5) << QStringList{u"20:02:03:02:2005"_s, u"20:03:03:02:2005"_s}
        << QList<QDateTime>{At(20, 1, 5), At(20, 3, 7), At(20, 4, 7), At(20, 5, 7)}
        << QStringList{u""_s, u"R1,R2"_s, u""_s, u""_s} << QStringList();
    QTest::newRow("a late timer: two checks in one minute, none in the next")
        << At(20, 0, 5) << QStringList{u"20:02:03:02:2005"_s, u"20:03:03:02:2005"_s}
        << QList<QDateTime>{At(20, 2, 1), At(20, 2, 59), At(20, 4, 0)} << QStringList{u"R1"_s, u""_s, u"R2"_s}
        << QStringList();
    QTest::newRow("covered minutes fire in file order")
        << At(20, 0, 0) << QStringList{u"20:03:03:02:2005"_s, u"20:01:03:02:2005"_s, u"20:03:03:02:2005"_s}
        << QList<QDateTime>{At(20, 3, 30)} << QStringList{u"R1,R2,R3"_s} << QStringList();
    QTest::newRow("the minute of the start fires")
        << At(20, 0, 50) << QStringList{u"20:00:03:02:2005"_s} << QList<QDateTime>{At(20, 1, 50)}
        << QStringList{u"R1"_s} << QStringList();
    QTest::newRow("a stamp from before the start never fires")
        << At(20, 0, 30) << QStringList{u"19:59:03:02:2005"_s, u"19:58:03:02:2005"_s}
        << QList<QDateTime>{At(20, 1, 30), At(20, 2, 30), At(20, 3, 30)} << QStringList{u""_s, u""_s, u""_s}
        << QStringList{u"19:59:03:02:2005"_s, u"19:58:03:02:2005"_s};
    QTest::newRow("at most five minutes back")
        << At(19, 0, 0)
        << QStringList{u"20:14:03:02:2005"_s, u"20:15:03:02:2005"_s, u"20:10:03:02:2005"_s, u"20:20:03:02:2005"_s}
        << QList<QDateTime>{At(19, 1, 0), At(20, 20, 30)} << QStringList{u""_s, u"R2,R4"_s}
        << QStringList{u"20:14:03:02:2005"_s, u"20:10:03:02:2005"_s};
    QTest::newRow("a one-digit hour never fires")
        << At(9, 0, 0) << QStringList{u"9:05:03:02:2005"_s, u"09:05:3:02:2005"_s}
        << QList<QDateTime>{At(9, 5, 10), At(9, 6, 10)} << QStringList{u""_s, u""_s}
        << QStringList{u"9:05:03:02:2005"_s, u"09:05:3:02:2005"_s};
    QTest::newRow("a stamp with more to it never fires")
        << At(20, 0, 0) << QStringList{u"20:01:03:02:2005 "_s, u"20:01:03:02:2005:00"_s, u"20:01:03:02:05"_s}
        << QList<QDateTime>{At(20, 1, 10)} << QStringList{u""_s}
        << QStringList{u"20:01:03:02:2005 "_s, u"20:01:03:02:2005:00"_s, u"20:01:03:02:05"_s};
    QTest::newRow("minutes before midnight are covered after it")
        << At(23, 50, 0) << QStringList{u"23:59:03:02:2005"_s, u"00:00:04:02:2005"_s}
        << QList<QDateTime>{At(23, 58, 10), At(0, 1, 10, Feb3.addDays(1))} << QStringList{u""_s, u"R1,R2"_s}
        << QStringList();
    QTest::newRow("clock turned back: the current minute is still checked")
        << At(20, 0, 0) << QStringList{u"20:03:03:02:2005"_s} << QList<QDateTime>{At(20, 10, 0), At(20, 3, 20)}
        << QStringList{u""_s, u"R1"_s} << QStringList();
}

void DueCheckTest::firesDueReminders()
{
    QFETCH(QDateTime, start);
    QFETCH(QStringList, stamps);
    QFETCH(QList<QDateTime>, checks);
    QFETCH(QStringList, fired);
    QFETCH(QStringList, left);
    QCOMPARE(fired.size(), checks.size());   // the row gives an outcome for each check

    for (int k = 0; k < stamps.size(); ++k)
        AppendReminder(QStringLiteral("%1|R%2|kirjeldus|ETV").arg(stamps[k]).arg(k + 1).toStdString());

    ScopedClockForTests clock(start);
    ReminderDueCheck check(start);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        clock.Set(checks[i]);
        QStringList titles;
        QStringList times;
        check.Run([&](const DueReminder& due) {
            titles << QString::fromStdString(due.title);
            times << due.checkTime;
        });
        const QString at = checks[i].toString(u"hh:mm:ss");
        QVERIFY2(titles.join(u',') == fired[i],
                 qPrintable(QStringLiteral("the check at %1 fired \"%2\"").arg(at, titles.join(u','))));
        QCOMPARE(times, QStringList(titles.size(), AlertTimeText(checks[i])));
    }

    QStringList inFile;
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

    const char* due1 = "1=20:05:03:02:2005|Esimene|kirjeldus|ETV";
    const char* later = "2=21:05:03:02:2005|Teine|kirjeldus|ETV";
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
    QTest::newRow("a count that is not a number fires nothing")
        << Bytes(CrLf({"[timers]", "0=üks", due1})) << Bytes(CrLf({"[timers]", "0=üks", due1})) << QStringList();
    QTest::newRow("a one-digit hour, an empty stamp and another day stay")
        << Bytes(CrLf({"[timers]", "0=3", "1=9:05:03:02:2005|Yks||ETV", "2=::::|Tyhi||ETV",
                        "3=20:05:04:02:2005|Homme||ETV"}))
        << Bytes(CrLf({"[timers]", "0=3", "1=9:05:03:02:2005|Yks||ETV", "2=::::|Tyhi||ETV",
                        "3=20:05:04:02:2005|Homme||ETV"}))
        << QStringList();
    QTest::newRow("an entry with fewer fields fires and goes")
        << Bytes(CrLf({"[timers]", "0=2", "1=20:05:03:02:2005|Poolik", "2=20:05:03:02:2005"}))
        << Bytes(CrLf({"[timers]", "0=0", "1=0", "2=0"})) << QStringList{u"Poolik"_s, u""_s};
    QTest::newRow("no file") << QByteArray() << QByteArray() << QStringList();
}

void DueCheckTest::removesWhatFiresFromTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, fired);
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
        ScopedRefusedFileWrites refused;
        QVERIFY_THROWS_EXCEPTION(IniWriteError, check.Run(alert));
    }
    QCOMPARE(fired, QStringList());
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), before);

    clock.Set(CheckTime.addSecs(60));
    check.Run(alert);
    QCOMPARE(fired, (QStringList{u"Esimene"_s, u"Teine"_s}));
    check.Run(alert);
    QCOMPARE(fired.size(), 2);
    QCOMPARE(ReadReminderCount(), 0);
}

// The stamp and the alert's time are the local time's, with leading zeros.
void DueCheckTest::stampsOfLocalTime()
{
    const QDateTime time(Feb3, QTime(9, 5, 59));
    QCOMPARE(DueStamp(time), "09:05:03:02:2005");
    QCOMPARE(AlertTimeText(time), QStringLiteral("09:05 03.02.2005"));
    ReminderDueCheck check(time.addSecs(-3600));
    const std::vector<std::string> oneMinute{"09:05:03:02:2005"};
    QCOMPARE(ReminderDueCheck(time).StampsToCover(time), oneMinute);
    QCOMPARE(check.StampsToCover(time).size(), std::size_t(ReminderDueCheck::MaxMinutesBack + 1));
    QCOMPARE(check.StampsToCover(time).front(), "09:00:03:02:2005");
}

QTEST_GUILESS_MAIN(DueCheckTest)
#include "duecheck.moc"
