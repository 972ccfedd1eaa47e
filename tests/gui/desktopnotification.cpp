// An alert told to the desktop's notification service: a service of the
// test's own on a private session bus records what comes, and its signals
// act on the alert windows.
#include "data/paths.h"
#include "reminders/desktopnotification.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalert.h"
#include "reminders/reminderalerts.h"
#include "reminders/reminderfile.h"
#include "support/alertwindows.h"
#include "support/notificationservice.h"
#include "support/plainfiles.h"
#include "support/privatesessionbus.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>
#include <QWidget>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

// Checks that a reminder alert is also told to the desktop's notification service, and that window
// and notification stay tied together afterwards. A test writes reminder lines and settings,
// builds a due check, moves the fixture's clock with CheckAt, then reads what the recording
// service got over the private bus. Windows are compared at once, while bus traffic comes later
// and is waited for with the QTRY macros. The bus and the service last for the whole run; the
// fixture is made anew for each data row, so init empties the service's lists.
const QDateTime StartTime(QDate(2005, 2, 3), QTime(20, 0, 0));
const QDateTime CheckTime(QDate(2005, 2, 3), QTime(20, 5, 10));

} // namespace

class DesktopNotificationTest : public QObject {
    Q_OBJECT

private slots:
    // The bus is served before sessionBus() is used here, because Qt opens that connection once
    // and hands out the same one from then on.
    void initTestCase()
    {
        bus_.emplace();
        const QString failure = bus_->Serve(service_);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }
    void cleanupTestCase() { bus_.reset(); }
    // Runs before each data row, not once per test function. The service's id counter is not set
    // back, so tests work ids out from nextId instead of expecting fixed numbers.
    void init()
    {
        QVERIFY(f_.emplace(CheckTime).folder.IsValid());
        service_.notified.clear();
        service_.closed.clear();
        service_.capabilities = {u"body"_s, u"actions"_s};
    }
    void cleanup()
    {
        // The alerts go with the fixture, their notifications after them.
        f_.reset();
        // A call still under way could be recorded in the next row's lists, so the row ends only
        // when none is left.
        QTRY_VERIFY(!ProgramNotifications().Pending());
        // A row that took the name off the bus may have failed before giving it back.
        if (!ServiceBus().interface()->isServiceRegistered(NotificationServiceName))
            QVERIFY(ServiceBus().registerService(NotificationServiceName));
    }

    void notifiesTheDesktopOfAnAlert_data();
    void notifiesTheDesktopOfAnAlert();
    void defaultActionBringsTheAlertToTheFront();
    void closingTheAlertClosesItsNotification();
    void sendsNothingWhenItCannotOrMustNot_data();
    void sendsNothingWhenItCannotOrMustNot();

private:
    static QDBusConnection ServiceBus() { return PrivateNotificationBus::Connection(); }

    // Opens the alerts of a check at CheckTime plus `minutes`.
    void CheckAt(int minutes)
    {
        // Minutes count from CheckTime, not from the call before: CheckAt(1) means 20:06:10
        // whatever came earlier. The test must have filled check_ by now, as it is dereferenced
        // unchecked.
        f_->clock.Set(CheckTime.addSecs(60 * minutes));
        OpenDueReminderAlerts(*check_);
    }

    void EmitFromService(const QString& name, const QVariantList& arguments)
    {
        // The D-Bus types follow the QVariant types, so ids and reasons have to be passed as uint.
        QDBusMessage signal = QDBusMessage::createSignal(NotificationServicePath, NotificationServiceName, name);
        signal.setArguments(arguments);
        QVERIFY(ServiceBus().send(signal));
    }

    // Optional so that the bus starts in initTestCase and ends in cleanupTestCase, while service_
    // still exists.
    std::optional<PrivateNotificationBus> bus_;
    NotificationService service_;
    std::optional<AlertFixture> f_;
    std::optional<ReminderDueCheck> check_;
};

// What the service is told of one alert: the program's name and icon, the
// start time, channel and title in the body, a default action, normal
// urgency; a title in markup's letters is shown as written.
void DesktopNotificationTest::notifiesTheDesktopOfAnAlert_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("body");

    const QStringList plain{u"body"_s, u"actions"_s};
    const QStringList markup{u"body"_s, u"body-markup"_s, u"actions"_s};
    // A hex escape takes in every hex digit after it; the letters that follow the escapes in these
    // rows, h, r and n, are not hex digits. The entry's third field, Ilm, is not expected in the
    // body.
    QTest::newRow("at the programme's minute")
        << plain << 0 << QByteArray("20:05:03:02:2005|\xc3\x95htune \xc5\xbe\xc3\xbcrii|Ilm|ETV")
        << u"20:05 ETV\nÕhtune žürii"_s;
    // Due because 20:10 less the lead of 5 is 20:05, already passed at 20:05:10. Only 4 minutes 50
    // seconds are left by then, yet the text says 5.
    QTest::newRow("five minutes ahead") << plain << 5 << QByteArray("20:10:03:02:2005|Pealtnägija||ETV")
                                        << u"20:10 ETV\nPealtnägija\nalgab 5 min pärast, kell 20:10"_s;
    // The byte d5 followed by n is not valid UTF-8, so the title must be read in the code page to
    // give Õ.
    QTest::newRow("an hour ahead, a title of the Windows code page")
        << plain << 60 << QByteArray("21:05:03:02:2005|\xd5nne 13||Kanal 2")
        << u"21:05 Kanal 2\nÕnne 13\nalgab 60 min pärast, kell 21:05"_s;
    QTest::newRow("late") << plain << 0 << QByteArray("19:58:03:02:2005|Uudised||ETV")
                          << u"19:58 ETV\nUudised\nHilinenud, algus 19:58 03.02.2005"_s;
    QTest::newRow("markup's letters, to a server without markup")
        << plain << 0 << QByteArray("20:05:03:02:2005|Tom & Jerry <b>||ETV") << u"20:05 ETV\nTom & Jerry <b>"_s;
    QTest::newRow("markup's letters, to a server with markup")
        << markup << 0 << QByteArray("20:05:03:02:2005|Tom & Jerry <b>||ETV")
        << u"20:05 ETV\nTom &amp; Jerry &lt;b&gt;"_s;
}

void DesktopNotificationTest::notifiesTheDesktopOfAnAlert()
{
    QFETCH(QStringList, capabilities);
    QFETCH(int, lead);
    QFETCH(QByteArray, entry);
    QFETCH(QString, body);
    service_.capabilities = capabilities;
    PutFile(SettingsFile(), CrLf({"[seaded]", "meeldetuletus=" + std::to_string(lead)}));
    AppendReminder(entry.toStdString());
    // This gives 19:00, earlier than the late row's 19:58 as well; StartTime itself would lie
    // after it.
    check_.emplace(StartTime.addSecs(-3600));
    CheckAt(0);
    QCOMPARE(VisibleAlertWindows().size(), 1);

    QTRY_COMPARE(service_.notified.size(), 1);
    const NotificationService::Notification& got = service_.notified.front();
    QCOMPARE(got.appName, u"Kavalo"_s);
    QCOMPARE(got.summary, u"Kavalo"_s);
    QCOMPARE(got.body, body);
    QCOMPARE(got.replacesId, 0u);
    QCOMPARE(got.appIcon, u"ee.kavalo.Kavalo"_s);
    QCOMPARE(got.actions, (QStringList{u"default"_s, u"Näita"_s}));
    QCOMPARE(got.timeout, -1);
    // Urgency normal, as a byte.
    QCOMPARE(got.hints.value(u"urgency"_s).metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(got.hints.value(u"urgency"_s).value<uchar>(), uchar(1));
    QCOMPARE(got.hints.value(u"desktop-entry"_s).toString(), u"ee.kavalo.Kavalo"_s);
    // The icon's pixels, whole rows of RGBA.
    QCOMPARE(got.imageSignature, u"(iiibiiay)"_s);
    QCOMPARE(got.imageWidth, 48);
    QCOMPARE(got.imageHeight, 48);
    QCOMPARE(got.imageBytes, 48 * 48 * 4);
    QVERIFY(!got.hints.contains(u"suppress-sound"_s));
    // The alert stays the reminder's own window.
    QVERIFY(VisibleAlertWindows().front()->isVisible());
}

void DesktopNotificationTest::defaultActionBringsTheAlertToTheFront()
{
    AppendReminder("20:05:03:02:2005|Uudised||ETV");
    check_.emplace(StartTime);
    QWidget other;
    other.setWindowTitle(u"Muu aken"_s);
    other.resize(200, 100);
    CheckAt(0);
    QCOMPARE(VisibleAlertWindows().size(), 1);
    ReminderAlert* alert = VisibleAlertWindows().front();
    QTRY_COMPARE(service_.notified.size(), 1);
    // nextId is the id the next notification will get, so the last one given is one less. It is
    // read only after the notification has arrived.
    const uint id = service_.nextId - 1;

    // Another window takes the focus first; otherwise the alert might be active already and the
    // action would prove nothing.
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    EmitFromService(u"ActionInvoked"_s, {id, u"default"_s});
    QTRY_COMPARE(QApplication::activeWindow(), alert);
    QVERIFY(alert->isVisible());
}

void DesktopNotificationTest::closingTheAlertClosesItsNotification()
{
    AppendReminder("20:05:03:02:2005|Esimene||ETV");
    AppendReminder("20:05:03:02:2005|Teine||ETV");
    check_.emplace(StartTime);
    CheckAt(0);
    QTRY_COMPARE(service_.notified.size(), 2);
    // The two ids are consecutive. If they are 7 and 8, second is 8, Esimene has 7, and Kolmas
    // below gets 9.
    const uint second = service_.nextId - 1;
    AlertTitled(u"Teine"_s)->Dismiss();
    QTRY_COMPARE(service_.closed, QList<uint>{second});
    // The one the user dismissed on the desktop is not closed again.
    EmitFromService(u"NotificationClosed"_s, {second - 1, 2u});
    AppendReminder("20:06:03:02:2005|Kolmas||ETV");
    CheckAt(1);
    QTRY_COMPARE(service_.notified.size(), 3);
    // Esimene goes before Kolmas on purpose: a close sent for it would be recorded ahead of second
    // + 1, and the list could never equal the expected pair.
    AlertTitled(u"Esimene"_s)->Dismiss();
    AlertTitled(u"Kolmas"_s)->Dismiss();
    QTRY_COMPARE(service_.closed, (QList<uint>{second, second + 1}));
}

// No service, or notifications turned off: the alert opens as ever, at once,
// and nothing reaches the bus; the next alert that may be told is told alone.
void DesktopNotificationTest::sendsNothingWhenItCannotOrMustNot_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<QByteArray>("teavitus");   // null: no key

    QTest::newRow("no service") << false << QByteArray();
    QTest::newRow("turned off") << true << QByteArray("0");
}

void DesktopNotificationTest::sendsNothingWhenItCannotOrMustNot()
{
    QFETCH(bool, service);
    QFETCH(QByteArray, teavitus);
    // Only the name leaves the bus; the service object stays and can take it again below.
    if (!service)
        QVERIFY(ServiceBus().unregisterService(NotificationServiceName));
    if (!teavitus.isNull())
        PutFile(SettingsFile(), CrLf({"[seaded]", "teavitus=" + teavitus.toStdString()}));
    AppendReminder("20:05:03:02:2005|Esimene||ETV");
    AppendReminder("20:06:03:02:2005|Teine||ETV");
    check_.emplace(StartTime);
    CheckAt(0);
    QCOMPARE(VisibleAlertWindows().size(), 1);
    // Nothing waited for an answer.
    QCOMPARE(ProgramNotifications().Pending(), teavitus.isNull());
    // Without a service the attempt must have ended before the name returns, or it could still
    // reach the service and be counted.
    QTRY_VERIFY(!ProgramNotifications().Pending());

    if (!service)
        QVERIFY(ServiceBus().registerService(NotificationServiceName));
    PutFile(SettingsFile(), CrLf({"[seaded]", "teavitus=1"}));
    CheckAt(1);
    QCOMPARE(VisibleAlertWindows().size(), 2);
    // One entry for two open windows: the first alert is not told later, once telling is possible
    // again.
    QTRY_COMPARE(service_.notified.size(), 1);
    QCOMPARE(service_.notified.front().body, u"20:06 ETV\nTeine"_s);
}

QTEST_MAIN(DesktopNotificationTest)
#include "desktopnotification.moc"
