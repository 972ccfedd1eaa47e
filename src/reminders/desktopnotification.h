#pragma once

// A reminder's alert also told to the desktop's notification service
// (org.freedesktop.Notifications on the session bus), whose default action
// brings the alert window to the front. Every call is asynchronous, and the
// bus is first touched when the first alert opens; without a service, or
// without a session bus, nothing is sent and nothing changes.

#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QDBusPendingCallWatcher;
class QWidget;

namespace kavalo {

struct DueReminder;

// The notification's body: the programme's start and channel, its title,
// and what the alert says beyond that (when it starts, that it comes late).
QString AlertNotificationBody(const DueReminder& reminder);

class DesktopNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);

    // Sends the notification of an alert window that has just opened. With
    // `ownSound` the server is asked to play none of its own.
    void Notify(QWidget* alert, const QString& body, bool ownSound);

    // Whether a call to the service is still unanswered.
    bool Pending() const { return unanswered_ > 0; }

public Q_SLOTS:
    // The service's signals; only those of the service that took the
    // notifications count.
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    struct Waiting {
        QPointer<QWidget> alert;
        QString body;
        bool ownSound;
    };
    void AskCapabilities();
    void CapabilitiesAnswered(QDBusPendingCallWatcher* call);
    void Send(const Waiting& notification);
    void Sent(QDBusPendingCallWatcher* call, QPointer<QWidget> alert);
    void ListenToService();
    void AlertGone(QObject* alert);
    void CloseNotice(uint id);

    int unanswered_ = 0;
    bool asking_ = false;
    bool markup_ = false;      // the body may hold markup, so its text is escaped
    bool listening_ = false;
    QString server_;           // the unique bus name that answered
    std::vector<Waiting> waiting_;
    std::map<uint, QPointer<QWidget>> shown_;
};

// The program's one notifier, made at its first use.
DesktopNotifications& ProgramNotifications();

} // namespace kavalo
