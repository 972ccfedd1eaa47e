/*
 * Fills the caller's balloon control and shows it, placed by one shared optional point that falls
 * back to the mouse pointer.
 */
#include "ui/detailsballoon.h"

#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "ui/descriptionwrap.h"

#include <QCursor>

namespace kavalo {
namespace {

// Read only as a balloon opens, so a target set later does not move one already shown.
std::optional<QPoint> Target;

} // namespace

ScopedBalloonTarget::ScopedBalloonTarget(QPoint onScreen) : target_(Target, onScreen) {}

int CloseAllBalloons() { return BalloonTip::CloseAll(); }

BalloonTip* ShowDetailsBalloon(BalloonControl& balloon, std::string_view lineLengthKey,
                               const QString& title, const QString& description)
{
    const int lineLength = IniFile(SettingsFile()).ReadInteger(SettingsSection, lineLengthKey, 100);
    const QPoint pointer = Target ? *Target : QCursor::pos();
    CloseAllBalloons();
    // These overwrite whatever place, title and text the control held from an earlier call.
    balloon.PixelCoordinateX = pointer.x();
    balloon.PixelCoordinateY = pointer.y();
    balloon.Title = title;
    balloon.Text = WrapDescription(description, lineLength);
    return balloon.ShowBalloon();
}

} // namespace kavalo
