// The main window's minute timer fires the reminders that are due.
#include "app/proov1.h"
#include "data/clock.h"
#include "data/paths.h"
#include "reminders/alarm.h"
#include "reminders/reminderfile.h"
#include "support/alertwindows.h"
#include "support/onairfiles.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kavalo;
using namespace kavalo::testing;

class RemindersTimerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(folder_.emplace().IsValid());
    }
    void cleanup()
    {
        qDeleteAll(VisibleAlertWindows());
        folder_.reset();
    }

    void timer3RunsEveryMinute();
    void firesOnceFromTheMinuteAfterStart();

private:
    std::optional<TestProgramFolder> folder_;
};

void RemindersTimerTest::timer3RunsEveryMinute()
{
    TForm1 form;
    QVERIFY(form.Timer3->isActive());
    QCOMPARE(form.Timer3->interval(), 60000);
    QVERIFY(!form.Timer3->isSingleShot());
}

// Started at 20:00:30: the 19:59 reminder is from before the start and stays;
// the 20:01 one fires at the first tick after its minute has come, once.
void RemindersTimerTest::firesOnceFromTheMinuteAfterStart()
{
    ScopedClockForTests clock(QDateTime(QDate(2005, 2, 3), QTime(20, 0, 30)));
    TForm1 form;
    AppendReminder("19:59:03:02:2005|Varasem||ETV");
    AppendReminder("20:01:03:02:2005|Uudised|Päeva uudised|ETV");

    form.Timer3->setInterval(5);   // the real one waits a minute
    QTest::qWait(50);
    QCOMPARE(VisibleAlertWindows().size(), 0);

    clock.Set(QDateTime(QDate(2005, 2, 3), QTime(20, 1, 40)));
    QTRY_COMPARE(VisibleAlertWindows().size(), 1);
    QCOMPARE(VisibleAlertWindows().front()->Label6->text(), QStringLiteral("Uudised"));
    QCOMPARE(VisibleAlertWindows().front()->Label5->text(), QStringLiteral("20:01 03.02.2005"));

    clock.Set(QDateTime(QDate(2005, 2, 3), QTime(20, 2, 40)));
    QTest::qWait(50);
    QCOMPARE(VisibleAlertWindows().size(), 1);
    const std::vector<std::string> left{"19:59:03:02:2005|Varasem||ETV"};
    QCOMPARE(ReadReminderEntries(), left);
}

QTEST_MAIN(RemindersTimerTest)
#include "reminderalerts.moc"
