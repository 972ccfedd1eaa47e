#pragma once

#include <QSystemTrayIcon>
#include <QTimer>

namespace kavalo {

// The program's icon in the notification area: Qt's tray icon, which speaks
// the XEmbed tray of X11 panels and the StatusNotifierItem hosts of KDE and
// GNOME. Qt docks the icon again by itself when a tray comes later; what it
// does not tell is that the tray came or went, which a window hidden into the
// tray needs to know, so the icon watches for that while asked to.
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

    // Whether a tray is there to hold the icon now.
    static bool Available();

    // While on, availabilityChanged comes within a second of a tray coming
    // or going.
    void WatchAvailability(bool on);
    bool Watching() const { return watch_.isActive(); }

signals:
    void leftClicked();
    void availabilityChanged(bool available);

private:
    QTimer watch_;
    bool available_ = false;
};

} // namespace kavalo
