// The main window's minute timer fires the reminders that are due.
#include "app/mainwindow.h"
#include "data/clock.h"
#include "data/messages.h"
#include "data/paths.h"
#include "reminders/reminderalert.h"
#include "reminders/reminderfile.h"
#include "support/alertwindows.h"
#include "support/mainwindowfixture.h"
#include "support/onairfiles.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDate Day(2005, 2, 3);

} // namespace

class ReminderAlertsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(folder_.emplace().IsValid());
    }
    void cleanup()
    {
        qDeleteAll(AlertWindows());
        folder_.reset();
    }

    void reminderCheckRunsEveryMinute();
    void firesOnceFromTheMinuteAfterStart();
    void firesWhatASuspendedMachineMissed();

private:
    std::optional<TestProgramFolder> folder_;
};

// The reminder check runs from the start, once a minute, and each run is the due check.
void ReminderAlertsTest::reminderCheckRunsEveryMinute()
{
    ScopedClockForTests clock(QDateTime(Day, QTime(20, 0, 30)));
    ScopedMessageRecorderForTests messages;
    MainWindow form;
    QVERIFY(form.ReminderCheckTimer().isActive());
    QCOMPARE(form.ReminderCheckTimer().interval(), 60000);
    QVERIFY(!form.ReminderCheckTimer().isSingleShot());

    AppendReminder("20:01:03:02:2005|Uudised|Päeva uudised|ETV");
    clock.Set(QDateTime(Day, QTime(20, 1, 40)));
    // What the timer does when its minute is up.
    QVERIFY(QMetaObject::invokeMethod(&Driven(form.ReminderCheckTimer()), "timeout"));
    QCOMPARE(VisibleAlertWindows().size(), 1);
    QCOMPARE(AlertLabel(*VisibleAlertWindows().front(), "Label6")->text(), QStringLiteral("Uudised"));
    QVERIFY(messages.Shown().empty());
}

// Started at 20:00:30: the 19:59 reminder is from before the start and stays;
// the 20:01 one fires at the first tick after its minute has come, once.
void ReminderAlertsTest::firesOnceFromTheMinuteAfterStart()
{
    ScopedClockForTests clock(QDateTime(Day, QTime(20, 0, 30)));
    MainWindow form;
    AppendReminder("19:59:03:02:2005|Varasem||ETV");
    AppendReminder("20:01:03:02:2005|Uudised|Päeva uudised|ETV");

    // The ticks of the same minute.
    form.CheckRemindersDue();
    form.CheckRemindersDue();
    QCOMPARE(VisibleAlertWindows().size(), 0);

    clock.Set(QDateTime(Day, QTime(20, 1, 40)));
    form.CheckRemindersDue();
    QCOMPARE(VisibleAlertWindows().size(), 1);
    QCOMPARE(AlertLabel(*VisibleAlertWindows().front(), "Label6")->text(), QStringLiteral("Uudised"));
    QCOMPARE(AlertLabel(*VisibleAlertWindows().front(), "Label5")->text(), QStringLiteral("20:01 03.02.2005"));

    clock.Set(QDateTime(Day, QTime(20, 2, 40)));
    form.CheckRemindersDue();
    QCOMPARE(VisibleAlertWindows().size(), 1);
    const std::vector<std::string> left{"19:59:03:02:2005|Varasem||ETV"};
    QCOMPARE(ReadReminderEntries(), left);
}

// The machine sleeps three hours right after the start; the first tick
// after it wakes fires every reminder of those hours at once, the old ones
// saying they come late, and the next tick none of them again.
void ReminderAlertsTest::firesWhatASuspendedMachineMissed()
{
    ScopedClockForTests clock(QDateTime(Day, QTime(17, 0, 30)));
    MainWindow form;
    AppendReminder("16:59:03:02:2005|Varasem||ETV");
    AppendReminder("17:30:03:02:2005|Õhtune uudis||ETV");
    AppendReminder("20:00:03:02:2005|Aktuaalne kaamera||ETV");

    clock.Set(QDateTime(Day, QTime(20, 0, 40)));
    form.CheckRemindersDue();
    QCOMPARE(VisibleAlertWindows().size(), 2);
    ReminderAlert* late = AlertTitled(QStringLiteral("Õhtune uudis"));
    ReminderAlert* onTime = AlertTitled(QStringLiteral("Aktuaalne kaamera"));
    QVERIFY(late && onTime);
    QVERIFY(AlertLabel(*late, "Label3")->isVisible());
    QCOMPARE(AlertLabel(*late, "Label3")->text(), QStringLiteral("Hilinenud, algus\n17:30 03.02.2005"));
    QVERIFY(!AlertLabel(*onTime, "Label3")->isVisible());
    for (ReminderAlert* alert : {late, onTime})
        QCOMPARE(AlertLabel(*alert, "Label5")->text(), QStringLiteral("20:00 03.02.2005"));

    clock.Set(QDateTime(Day, QTime(20, 1, 40)));
    form.CheckRemindersDue();
    QCOMPARE(VisibleAlertWindows().size(), 2);
    const std::vector<std::string> left{"16:59:03:02:2005|Varasem||ETV"};
    QCOMPARE(ReadReminderEntries(), left);
}

QTEST_MAIN(ReminderAlertsTest)
#include "reminderalerts.moc"
