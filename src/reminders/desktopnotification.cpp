/*
 * Tells the session bus's notification service about each opened alert, using asynchronous calls
 * only, so control moves from one answer handler to the next. Notify queues an alert, the
 * capabilities answer empties the queue into Send, and Sent files the id it gets back in shown_.
 * The signal handlers and AlertGone then work from that map, valid only for the service named in
 * server_. Each call raises unanswered_ and its answer lowers it again, on errors too, which is
 * what Pending relies on.
 */
#include "reminders/desktopnotification.h"

#include "data/codepage.h"
#include "data/messages.h"
#include "reminders/duecheck.h"
#include "ui/desktop.h"
#include "ui/skin.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QIcon>
#include <QImage>
#include <QVariantMap>
#include <QWidget>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString Interface = u"org.freedesktop.Notifications"_s;
const QString AppId = u"ee.kavalo.Kavalo"_s;
constexpr int IconSide = 48;

// The "image-data" hint: the icon's pixels, so the notification shows it
// also where the icon theme does not have it (a program run from its build).
struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool alpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

} // namespace
} // namespace kavalo

// Has to stand at global scope, hence the namespace closed above and opened again below.
Q_DECLARE_METATYPE(kavalo::NotificationImage)

namespace kavalo {
namespace {

// The order and C++ types of the fields make up the D-Bus signature, so reordering them or
// changing a type changes what the service receives.
QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.alpha << image.bitsPerSample
             << image.channels << image.data;
    argument.endStructure();
    return argument;
}

// Registering the type takes both directions, although the image is only ever sent from here. The
// order must mirror the writing operator.
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.alpha >> image.bitsPerSample >>
        image.channels >> image.data;
    argument.endStructure();
    return argument;
}

NotificationImage IconImage()
{
    // This format fixes the byte order as red, green, blue, alpha on any machine, which is what
    // the struct's defaults of 8 bits, 4 channels and alpha describe.
    const QImage icon = ProgramIcon().pixmap(IconSide).toImage().convertToFormat(QImage::Format_RGBA8888);
    NotificationImage image;
    image.width = icon.width();
    image.height = icon.height();
    // In bytes, not pixels: a row 48 pixels wide takes 48 * 4 = 192. The size is read from the
    // image, as a pixmap may come out at another size than the one asked for.
    image.rowStride = static_cast<int>(icon.bytesPerLine());
    // Copies the pixels, which would otherwise go with the local image.
    image.data = QByteArray(reinterpret_cast<const char*>(icon.constBits()), icon.sizeInBytes());
    return image;
}

QDBusMessage NotificationCall(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

QString AlertNotificationBody(const DueReminder& reminder)
{
    QStringList lines{reminder.startClock + u' ' + DecodeText(reminder.channel), DecodeText(reminder.title)};
    // StartNoteText is empty for a late reminder, so a body has the start note or the late line,
    // never both.
    if (const QString note = StartNoteText(reminder); !note.isEmpty())
        lines << note;
    else if (reminder.late)
        lines << u"Hilinenud, algus "_s + reminder.dueTime;
    // A missing title leaves no blank line.
    lines.removeAll(QString());
    return lines.join(u'\n').trimmed();
}

DesktopNotifications::DesktopNotifications(QObject* parent) : QObject(parent)
{
    // Runs once per process, before any Send can put the image into a variant that D-Bus must
    // marshal.
    static const bool registered = (qDBusRegisterMetaType<NotificationImage>(), true);
    (void)registered;
}

void DesktopNotifications::Notify(QWidget* alert, const QString& body, bool ownSound)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    // The capabilities are asked anew for each minute's alerts: the service
    // may have been replaced by another since. The alerts go once they are
    // known, in the order they opened.
    waiting_.push_back({alert, body, ownSound});
    AskCapabilities();
}

void DesktopNotifications::AskCapabilities()
{
    // One query serves all alerts that arrive before its answer: three in a row make one
    // GetCapabilities call and then three Notify calls.
    if (asking_)
        return;
    asking_ = true;
    ++unanswered_;
    auto* call = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(NotificationCall(u"GetCapabilities"_s)), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, Reporting(this, &DesktopNotifications::CapabilitiesAnswered));
}

void DesktopNotifications::CapabilitiesAnswered(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    --unanswered_;
    // Cleared before the error check, so the next alert asks again even after a failure.
    asking_ = false;
    const QDBusPendingReply<QStringList> reply = *call;
    if (reply.isError()) {
        // No service: nothing is sent.
        waiting_.clear();
        return;
    }
    markup_ = reply.value().contains(u"body-markup"_s);
    // The queue is emptied before anything is sent, so no entry can go out twice.
    const std::vector<Waiting> now = std::exchange(waiting_, {});
    for (const Waiting& notification : now)
        Send(notification);
}

void DesktopNotifications::Send(const Waiting& notification)
{
    // The alert was closed while the capabilities were being asked for.
    if (!notification.alert)
        return;
    QVariantMap hints;
    // The hint is a single byte on the bus; a plain int would be marshalled as another type. 1 is
    // normal urgency.
    hints.insert(u"urgency"_s, QVariant::fromValue(uchar(1)));
    hints.insert(u"desktop-entry"_s, AppId);
    hints.insert(u"category"_s, u"x-kavalo.reminder"_s);
    hints.insert(u"image-data"_s, QVariant::fromValue(IconImage()));
    if (notification.ownSound)
        hints.insert(u"suppress-sound"_s, true);
    // A title is shown as written, also one that looks like markup.
    const QString body = markup_ ? notification.body.toHtmlEscaped() : notification.body;
    QDBusMessage message = NotificationCall(u"Notify"_s);
    ++unanswered_;
    // The explicit uint and int keep the argument types the method expects. 0 replaces no earlier
    // notification, and -1 leaves the display time to the service. The action key "default" is the
    // one ActionInvoked compares with.
    message << u"Kavalo"_s << uint(0) << AppId << u"Kavalo"_s << body << QStringList{u"default"_s, u"Näita"_s}
            << hints << int(-1);
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            Reporting([this, alert = notification.alert](QDBusPendingCallWatcher* finished) { Sent(finished, alert); }));
}

void DesktopNotifications::Sent(QDBusPendingCallWatcher* call, QPointer<QWidget> alert)
{
    call->deleteLater();
    --unanswered_;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError())
        return;
    const QString server = reply.reply().service();
    // Ids mean something only to the service that issued them, so those of a previous one are
    // dropped before the new id is stored.
    if (server != server_) {
        server_ = server;
        shown_.clear();
    }
    ListenToService();
    const uint id = reply.value();
    if (!alert) {
        // Closed while the notification was on its way: it goes too.
        CloseNotice(id);
        return;
    }
    // From here on a click on the notification finds the window, and the window's end finds the
    // notification.
    shown_[id] = alert;
    connect(alert, &QObject::destroyed, this, Reporting(this, &DesktopNotifications::AlertGone));
}

void DesktopNotifications::ListenToService()
{
    if (listening_)
        return;
    // Any sender: a service name here would make Qt ask the bus for its
    // owner and wait. The sender is checked against the one that answered.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The result is kept, so if this subscription fails, the next notification sent tries again.
    listening_ = bus.connect(QString(), Path, Interface, u"ActionInvoked"_s, this, SLOT(ActionInvoked(uint,QString)));
    bus.connect(QString(), Path, Interface, u"NotificationClosed"_s, this, SLOT(NotificationClosed(uint,uint)));
}

void DesktopNotifications::ActionInvoked(uint id, const QString& action)
{
    ReportingErrors([&] {
        // Signals come from any sender, so another one's equal id must not raise a window. A
        // direct call from within the program has no sender to compare.
        if (calledFromDBus() && message().service() != server_)
            return;
        const auto shown = shown_.find(id);
        // The service also announces actions on other programs' notifications, whose ids are not
        // in the map.
        if (shown == shown_.end() || action != u"default"_s)
            return;
        if (QWidget* alert = shown->second) {
            alert->showNormal();
            BringToForeground(alert);
        }
    });
}

void DesktopNotifications::NotificationClosed(uint id, uint /*reason*/)
{
    ReportingErrors([&] {
        if (calledFromDBus() && message().service() != server_)
            return;
        // Once forgotten here, the alert's own closing no longer asks the service to close this
        // id.
        shown_.erase(id);
    });
}

void DesktopNotifications::CloseNotice(uint id)
{
    ++unanswered_;
    auto* call = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(NotificationCall(u"CloseNotification"_s) << id), this);
    // Whether the close succeeded makes no difference; the answer only settles the count.
    connect(call, &QDBusPendingCallWatcher::finished, this, Reporting([this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                --unanswered_;
            }));
}

void DesktopNotifications::AlertGone(QObject* alert)
{
    // The alert closed: its notification has nothing left to bring back.
    for (auto shown = shown_.begin(); shown != shown_.end();) {
        // The pointer may already be null when the destroyed signal arrives, so an empty entry
        // counts as closed too.
        if (!shown->second || shown->second.data() == alert) {
            CloseNotice(shown->first);
            // Erasing gives the next valid position, so only the other branch advances.
            shown = shown_.erase(shown);
        } else {
            ++shown;
        }
    }
}

DesktopNotifications& ProgramNotifications()
{
    // The application object owns the notifier and deletes it at its own end; the guarded pointer
    // then reads null instead of dangling.
    static QPointer<DesktopNotifications> notifications;
    if (!notifications)
        notifications = new DesktopNotifications(QCoreApplication::instance());
    return *notifications;
}

} // namespace kavalo
