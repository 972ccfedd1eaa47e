#include "ui/trayicon.h"

#include "data/messages.h"
#include "ui/skin.h"

#include <QIcon>

using namespace Qt::StringLiterals;

namespace kavalo {

namespace {

// Its drawings for finer screens as larger sizes: a tray asks for a size in
// its own pixels.
QIcon TrayPicture()
{
    QIcon icon(SkinPixmap(":/tray-32.png"));
    for (qreal ratio : SkinRatios) {
        QPixmap drawn = SkinPixmap(":/tray-32.png", ratio);
        drawn.setDevicePixelRatio(1);
        icon.addPixmap(drawn);
    }
    return icon;
}

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QSystemTrayIcon(TrayPicture(), parent)
{
    connect(this, &QSystemTrayIcon::activated, this, Reporting([this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    emit leftClicked();
            }));
    // Asking costs a look at the tray's selection, so it is asked only while
    // a window depends on the answer.
    watch_.setInterval(500);
    connect(&watch_, &QTimer::timeout, this, Reporting([this] {
                const bool now = Available();
                if (now != available_) {
                    available_ = now;
                    emit availabilityChanged(now);
                }
            }));
}

bool TrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::WatchAvailability(bool on)
{
    if (on == watch_.isActive())
        return;
    if (on) {
        available_ = Available();
        watch_.start();
    } else {
        watch_.stop();
    }
}

} // namespace kavalo
