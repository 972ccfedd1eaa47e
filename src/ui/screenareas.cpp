/*
 * Asks Qt for the screens afresh on each call and keeps no copy.
 */
#include "ui/screenareas.h"

#include <QGuiApplication>
#include <QScreen>

namespace kavalo {

std::vector<QRect> AvailableScreenAreas()
{
    std::vector<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(primary->availableGeometry());
    // screens() lists the primary too; skipping it keeps its area from appearing twice.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.push_back(screen->availableGeometry());
    return areas;
}

} // namespace kavalo
