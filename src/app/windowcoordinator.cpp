#include "app/windowcoordinator.h"

namespace kavalo {
namespace {

// What the day schedule window asks of the others.
void ConnectDaySchedule() {}

// What the settings dialog asks of the main window.
void ConnectSettingsDialog() {}

} // namespace

void ConnectWindows()
{
    ConnectDaySchedule();
    ConnectSettingsDialog();
}

} // namespace kavalo
