#include "reminders/reminderalerts.h"

#include "reminders/alarm.h"
#include "reminders/duecheck.h"

namespace kavalo {

void OpenDueReminderAlerts(ReminderDueCheck& check)
{
    check.Run([](const DueReminder& reminder) {
        auto* alert = new TForm4;
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->ShowReminder(reminder);
        alert->show();
    });
}

} // namespace kavalo
