// The main window's minute timer fires the reminders that are due.
#include "app/proov1.h"
#include "data/clock.h"
#include "data/paths.h"
#include "reminders/alarm.h"
#include "reminders/reminderfile.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kavalo;

namespace {

// Hidden or closed alerts are left out, so the size of this list is the number of reminders now on
// screen.
QList<TForm4*> AlertWindows()
{
    QList<TForm4*> alerts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* alert = qobject_cast<TForm4*>(widget); alert && alert->isVisible())
            alerts << alert;
    return alerts;
}

} // namespace

class RemindersTimerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir_.emplace().isValid());
        folder_.emplace(dir_->path().toStdString());
    }
    void cleanup()
    {
        // Alerts are top-level windows that outlive the form, so one left over would be counted by
        // the next test.
        qDeleteAll(AlertWindows());
        // The folder override goes before the directory whose path it was given.
        folder_.reset();
        dir_.reset();
    }

    void timer3RunsEveryMinute();
    void firesOnceFromTheMinuteAfterStart();

private:
    std::optional<QTemporaryDir> dir_;
    std::optional<ScopedProgramFolderForTests> folder_;
};

void RemindersTimerTest::timer3RunsEveryMinute()
{
    TForm1 form;
    QVERIFY(form.Timer3->isActive());
    // The interval is in milliseconds: 60 × 1000 is one minute.
    QCOMPARE(form.Timer3->interval(), 60000);
    QVERIFY(!form.Timer3->isSingleShot());
}

// Started at 20:00:30: the 19:59 reminder is from before the start and stays;
// the 20:01 one fires at the first tick after its minute has come, once.
void RemindersTimerTest::firesOnceFromTheMinuteAfterStart()
{
    ScopedClockForTests clock(QDateTime(QDate(2005, 2, 3), QTime(20, 0, 30)));
    TForm1 form;
    // An entry reads hour:minute:day:month:year, then title, description and channel, parted by
    // bars.
    AppendReminder("19:59:03:02:2005|Varasem||ETV");
    AppendReminder("20:01:03:02:2005|Uudised|Päeva uudised|ETV");

    // At 5 ms a wait of 50 ms leaves room for several ticks, so a reminder fired wrongly would
    // show up in the count.
    form.Timer3->setInterval(5);   // the real one waits a minute
    QTest::qWait(50);
    QCOMPARE(AlertWindows().size(), 0);

    clock.Set(QDateTime(QDate(2005, 2, 3), QTime(20, 1, 40)));
    // The tick arrives through the event loop, so the check is repeated until the alert appears or
    // the time runs out.
    QTRY_COMPARE(AlertWindows().size(), 1);
    QCOMPARE(AlertWindows().front()->Label6->text(), QStringLiteral("Uudised"));
    QCOMPARE(AlertWindows().front()->Label5->text(), QStringLiteral("20:01 03.02.2005"));

    clock.Set(QDateTime(QDate(2005, 2, 3), QTime(20, 2, 40)));
    QTest::qWait(50);
    QCOMPARE(AlertWindows().size(), 1);
    // The fired entry has left the file, which keeps it from firing again; the 19:59 one is still
    // stored.
    const std::vector<std::string> left{"19:59:03:02:2005|Varasem||ETV"};
    QCOMPARE(ReadReminderEntries(), left);
}

QTEST_MAIN(RemindersTimerTest)
#include "reminderstimer.moc"
