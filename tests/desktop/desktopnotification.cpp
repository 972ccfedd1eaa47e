// The notification's default action on a real desktop: the window manager
// makes the alert the active window, also one the user had minimised.
#include "data/clock.h"
#include "data/paths.h"
#include "desktop/xdesktop.h"
#include "reminders/desktopnotification.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalert.h"
#include "reminders/reminderalerts.h"
#include "reminders/reminderfile.h"
#include "support/alertwindows.h"
#include "support/notificationservice.h"
#include "support/privatesessionbus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <QWidget>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

// The reminder appended below is for 20:05 on 3 February 2005, which lies between these two times,
// so a check started at 20:00:00 finds it due at 20:05:10.
const QDateTime StartTime(QDate(2005, 2, 3), QTime(20, 0, 0));
const QDateTime CheckTime(QDate(2005, 2, 3), QTime(20, 5, 10));

} // namespace

// One private bus and service serve both data rows, while each row gets a fresh fixture. A row
// puts another window in front, lets a due reminder open its alert, then plays the service's part
// by sending the action signal.
class DesktopNotificationDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        bus_.emplace();
        const QString failure = bus_->Serve(service_);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { bus_.reset(); }
    void init()
    {
        QVERIFY(f_.emplace(CheckTime).folder.IsValid());
    }
    void cleanup()
    {
        f_.reset();
        // Waited for after the fixture is gone, so that one row's outstanding notification work
        // does not run into the next row.
        QTRY_VERIFY(!ProgramNotifications().Pending());
    }

    void defaultActionActivatesTheAlert_data();
    void defaultActionActivatesTheAlert();

private:
    static QDBusConnection ServiceBus() { return PrivateNotificationBus::Connection(); }

    // Reset explicitly in cleanupTestCase, while service_ still exists; member destruction alone
    // would take service_ first.
    std::optional<PrivateNotificationBus> bus_;
    NotificationService service_;
    std::optional<AlertFixture> f_;
};

void DesktopNotificationDesktopTest::defaultActionActivatesTheAlert_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("behind the window in use") << false;
    QTest::newRow("minimised") << true;
}

void DesktopNotificationDesktopTest::defaultActionActivatesTheAlert()
{
    QFETCH(bool, minimised);
    QWidget other;
    other.setGeometry(600, 400, 300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QTRY_COMPARE(ActiveWindow(), other.winId());

    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    ReminderDueCheck check(StartTime);
    // The service outlives the row, so without this the count of 1 below would include the
    // previous row's notification.
    service_.notified.clear();
    OpenDueReminderAlerts(check);
    ReminderAlert* alert = AlertWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    QTRY_COMPARE(service_.notified.size(), 1);
    if (minimised) {
        alert->showMinimized();
        QTRY_VERIFY(alert->isMinimized());
    }
    // The comparison below is made once, without retrying, so any activation still under way must
    // have settled first.
    QVERIFY(WindowManagerCaughtUp());
    QCOMPARE(ActiveWindow(), other.winId());

    QDBusMessage signal =
        QDBusMessage::createSignal(NotificationServicePath, NotificationServiceName, u"ActionInvoked"_s);
    // The id handed out last: with nextId at 8, the signal names notification 7.
    signal << service_.nextId - 1 << u"default"_s;
    QVERIFY(ServiceBus().send(signal));
    QTRY_COMPARE(ActiveWindow(), alert->winId());
    QVERIFY(!alert->isMinimized());
    // Qt learns of the activation through its own events, possibly later than the window manager's
    // record shows it.
    QTRY_COMPARE(QApplication::activeWindow(), alert);
}

QTEST_MAIN(DesktopNotificationDesktopTest)
#include "desktopnotification.moc"
