// The minute check with the clock frozen: which minutes a check covers, so
// a skipped minute still fires, and what never fires.
#include "data/clock.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/duecheck.h"
#include "reminders/reminderfile.h"
#include "support/onairfiles.h"

#include <QTest>

#include <optional>

using namespace kavalo;
using kavalo::testing::TestProgramFolder;

namespace {

// "hh:mm:ss" on 3 February 2005, or a whole "yyyy-MM-dd hh:mm:ss".
QDateTime At(const QString& text)
{
    if (text.size() > 8)
        return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QDateTime(QDate(2005, 2, 3), QTime::fromString(text, QStringLiteral("hh:mm:ss")));
}

} // namespace

class ReminderDueCheckTest : public QObject {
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

    void checks_data();
    void checks();
    void stampsOfLocalTime();

private:
    std::optional<TestProgramFolder> folder_;
};

// Reminder k (counted from 1) has the title "Rk" and the k-th stamp. After
// the checks have run at the given times, fired lists per check the titles
// fired, and left the stamps still in the file.
void ReminderDueCheckTest::checks_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("stamps");
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("one check a minute")
        << "20:00:05" << QStringList{"20:01:03:02:2005", "20:02:03:02:2005"}
        << QStringList{"20:01:05", "20:02:05", "20:03:05"} << QStringList{"R1", "R2", ""} << QStringList();
    QTest::newRow("a skipped minute still fires, once")
        << "20:00:05" << QStringList{"20:02:03:02:2005", "20:03:03:02:2005"}
        << QStringList{"20:01:05", "20:03:07", "20:04:07", "20:05:07"} << QStringList{"", "R1,R2", "", ""}
        << QStringList();
    QTest::newRow("a late timer: two checks in one minute, none in the next")
        << "20:00:05" << QStringList{"20:02:03:02:2005", "20:03:03:02:2005"}
        << QStringList{"20:02:01", "20:02:59", "20:04:00"} << QStringList{"R1", "", "R2"} << QStringList();
    QTest::newRow("covered minutes fire in file order")
        << "20:00:00" << QStringList{"20:03:03:02:2005", "20:01:03:02:2005", "20:03:03:02:2005"}
        << QStringList{"20:03:30"} << QStringList{"R1,R2,R3"} << QStringList();
    QTest::newRow("the minute of the start fires")
        << "20:00:50" << QStringList{"20:00:03:02:2005"} << QStringList{"20:01:50"} << QStringList{"R1"}
        << QStringList();
    QTest::newRow("a stamp from before the start never fires")
        << "20:00:30" << QStringList{"19:59:03:02:2005", "19:58:03:02:2005"}
        << QStringList{"20:01:30", "20:02:30", "20:03:30"} << QStringList{"", "", ""}
        << QStringList{"19:59:03:02:2005", "19:58:03:02:2005"};
    QTest::newRow("at most five minutes back")
        << "19:00:00"
        << QStringList{"20:14:03:02:2005", "20:15:03:02:2005", "20:10:03:02:2005", "20:20:03:02:2005"}
        << QStringList{"19:01:00", "20:20:30"} << QStringList{"", "R2,R4"}
        << QStringList{"20:14:03:02:2005", "20:10:03:02:2005"};
    QTest::newRow("a one-digit hour never fires")
        << "09:00:00" << QStringList{"9:05:03:02:2005", "09:05:3:02:2005"}
        << QStringList{"09:05:10", "09:06:10"} << QStringList{"", ""}
        << QStringList{"9:05:03:02:2005", "09:05:3:02:2005"};
    QTest::newRow("a stamp with more to it never fires")
        << "20:00:00" << QStringList{"20:01:03:02:2005 ", "20:01:03:02:2005:00", "20:01:03:02:05"}
        << QStringList{"20:01:10"} << QStringList{""}
        << QStringList{"20:01:03:02:2005 ", "20:01:03:02:2005:00", "20:01:03:02:05"};
    QTest::newRow("minutes before midnight are covered after it")
        << "2005-02-03 23:50:00" << QStringList{"23:59:03:02:2005", "00:00:04:02:2005"}
        << QStringList{"2005-02-03 23:58:10", "2005-02-04 00:01:10"} << QStringList{"", "R1,R2"}
        << QStringList();
    QTest::newRow("clock turned back: the current minute is still checked")
        << "20:00:00" << QStringList{"20:03:03:02:2005"} << QStringList{"20:10:00", "20:03:20"}
        << QStringList{"", "R1"} << QStringList();
}

void ReminderDueCheckTest::checks()
{
    QFETCH(QString, start);
    QFETCH(QStringList, stamps);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, fired);
    QFETCH(QStringList, left);

    for (int k = 0; k < stamps.size(); ++k)
        AppendReminder(QStringLiteral("%1|R%2|kirjeldus|ETV").arg(stamps[k]).arg(k + 1).toStdString());

    ScopedClockForTests clock(At(start));
    ReminderDueCheck check(At(start));
    QStringList got;
    for (const QString& time : checks) {
        clock.Set(At(time));
        QStringList titles;
        check.Run([&](const DueReminder& due) {
            QCOMPARE(due.checkTime, AlertTimeText(At(time)));
            titles << QString::fromStdString(due.title);
        });
        got << titles.join(',');
    }
    QCOMPARE(got, fired);

    QStringList inFile;
    for (const std::string& entry : ReadReminderEntries())
        inFile << QString::fromStdString(entry).section('|', 0, 0);
    QCOMPARE(inFile, left);
}

// The stamp and the alert's time are the local time's, with leading zeros.
void ReminderDueCheckTest::stampsOfLocalTime()
{
    const QDateTime time(QDate(2005, 2, 3), QTime(9, 5, 59));
    QCOMPARE(DueStamp(time), "09:05:03:02:2005");
    QCOMPARE(AlertTimeText(time), QStringLiteral("09:05 03.02.2005"));
    ReminderDueCheck check(time.addSecs(-3600));
    const std::vector<std::string> oneMinute{"09:05:03:02:2005"};
    QCOMPARE(ReminderDueCheck(time).StampsToCover(time), oneMinute);
    QCOMPARE(check.StampsToCover(time).size(), std::size_t(ReminderDueCheck::MaxMinutesBack + 1));
    QCOMPARE(check.StampsToCover(time).front(), "09:00:03:02:2005");
}

QTEST_GUILESS_MAIN(ReminderDueCheckTest)
#include "duecheck.moc"
