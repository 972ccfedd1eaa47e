#include "reminders/reminderalerts.h"

#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/alertsound.h"
#include "reminders/desktopnotification.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalert.h"
#include "reminders/reminderoptions.h"
#include "ui/detailsballoon.h"

#include <QApplication>
#include <set>

namespace kavalo {

namespace {

// The first place of the cascade that no open alert holds, so each alert
// of a minute can be seen and one that closed leaves its place to the next.
int FreeAlertSlot()
{
    std::set<int> taken;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (const auto* alert = qobject_cast<const ReminderAlert*>(window); alert && alert->isVisible())
            taken.insert(alert->Slot());
    int slot = 0;
    while (taken.count(slot))
        ++slot;
    return slot;
}

} // namespace

void OpenDueReminderAlerts(ReminderDueCheck& check)
{
    const ReminderOptions options = ReadReminderOptions(IniFile(SettingsFile()));
    bool opened = false;
    check.Run(
        [&](const DueReminder& reminder) {
            auto* alert = new ReminderAlert;
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->ShowReminder(reminder);
            alert->PlaceInSlot(FreeAlertSlot());
            // An open details balloon stays on top of everything, the alert too.
            CloseAllBalloons();
            alert->show();
            opened = true;
            if (options.notification)
                ProgramNotifications().Notify(alert, AlertNotificationBody(reminder), options.sound);
        },
        options.leadMinutes);
    // One sound for the alerts of a minute.
    if (opened && options.sound)
        PlayAlertSound();
}

} // namespace kavalo
