#pragma once

namespace kavalo {

class ReminderDueCheck;

// The work of the main window's minute timer: runs the due check and opens
// an alert window of its own for each reminder that fires, the last one on
// top, each further open one offset from the one before so all can be seen.
// An alert closes every details balloon. A closed alert window is destroyed.
// The settings' lead time applies; each alert is also sent to the desktop's
// notifications unless they are turned off, and with the sound on the
// alerts of a check play it once.
void OpenDueReminderAlerts(ReminderDueCheck& check);

} // namespace kavalo
