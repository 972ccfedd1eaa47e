#pragma once

// A notification server of the test's own, to be registered on a private
// session bus as org.freedesktop.Notifications at its path: it keeps what it
// is asked and answers as a server does. A test that uses it has this header
// among its sources (tests/CMakeLists.txt), so it is run through moc.

#include "support/privatesessionbus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace kavalo::testing {

inline const QString NotificationServiceName = QStringLiteral("org.freedesktop.Notifications");
inline const QString NotificationServicePath = QStringLiteral("/org/freedesktop/Notifications");

// What a notification server is asked, as it arrives.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        QString imageSignature;   // of the "image-data" hint
        int imageWidth = 0;
        int imageHeight = 0;
        int imageBytes = 0;
    };
    QList<Notification> notified;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    uint nextId = 41;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Notification made{appName, replacesId, appIcon, summary, body, actions, hints, timeout, {}, 0, 0, 0};
        if (hints.contains(QStringLiteral("image-data"))) {
            const QDBusArgument image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
            made.imageSignature = image.currentSignature();
            int rowStride = 0, bits = 0, channels = 0;
            bool alpha = false;
            QByteArray data;
            image.beginStructure();
            image >> made.imageWidth >> made.imageHeight >> rowStride >> alpha >> bits >> channels >> data;
            image.endStructure();
            made.imageBytes = static_cast<int>(data.size());
        }
        notified << made;
        return nextId++;
    }
    void CloseNotification(uint id) { closed << id; }
};

// The program's session bus made a private one, with a service of the
// test's own serving notifications on it through a connection named
// "service". The bus is the program's from its first alert on, so this is
// set up before any.
class PrivateNotificationBus {
public:
    // Empty when the service serves; else what did not start.
    QString Serve(NotificationService& service)
    {
        bus_.emplace();
        if (bus_->Address().isEmpty())
            return QStringLiteral("dbus-daemon (package dbus-daemon) does not start");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().toUtf8());
        QDBusConnection connection = Connection();
        if (!connection.isConnected())
            return QStringLiteral("no connection to the private bus");
        if (!connection.registerObject(NotificationServicePath, &service, QDBusConnection::ExportAllSlots) ||
            !connection.registerService(NotificationServiceName))
            return QStringLiteral("the service cannot register on the private bus");
        return {};
    }
    ~PrivateNotificationBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        bus_.reset();
    }

    // The service's connection.
    static QDBusConnection Connection()
    {
        return QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                             QStringLiteral("service"));
    }

private:
    std::optional<PrivateSessionBus> bus_;
};

} // namespace kavalo::testing
