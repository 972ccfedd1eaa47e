#pragma once

namespace kavalo {

class ReminderDueCheck;

// The work of the main window's minute timer: runs the due check and opens
// an alert window of its own for each reminder that fires, the last one on
// top, each further open one offset from the one before so all can be seen.
// An alert closes every details balloon. A closed alert window is destroyed.
void OpenDueReminderAlerts(ReminderDueCheck& check);

} // namespace kavalo
