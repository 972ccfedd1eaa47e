#include "app/windowcoordinator.h"

#include "schedule/dayschedulewindow.h"
#include "search/searchwindow.h"
#include "settings/reminderform.h"
#include "settings/reminderpage.h"
#include "settings/settingsdialog.h"

#include <QTabWidget>

namespace kavalo {
namespace {

// "Seaded" on "Timerid", the adding form filled in; nothing where the
// dialog may not open now.
void OpenReminderPage(const ReminderPrefill& prefill)
{
    SettingsDialog* dialog = OpenSettingsDialog();
    if (!dialog)
        return;
    dialog->PageControl1->setCurrentWidget(dialog->Timerid);
    dialog->Timerid->PrefillReminder(prefill);
}

// What the day schedule window asks of the others.
void ConnectDaySchedule()
{
    SetDayScheduleHooks({.openSearch = [] { OpenSearchWindow(); }, .openReminder = &OpenReminderPage});
}

// What the settings dialog asks of the main window.
void ConnectSettingsDialog() {}

} // namespace

void ConnectWindows()
{
    ConnectDaySchedule();
    ConnectSettingsDialog();
}

} // namespace kavalo
