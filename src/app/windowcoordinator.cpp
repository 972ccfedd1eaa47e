#include "app/windowcoordinator.h"

#include "app/mainwindow.h"
#include "reminders/reminderform.h"
#include "schedule/dayschedulewindow.h"
#include "search/searchwindow.h"
#include "settings/settingsdialog.h"

namespace kavalo {
namespace {

// "Seaded" on "Timerid", the adding form filled in; nothing where the
// dialog may not open now.
void OpenReminderPage(const ReminderPrefill& prefill)
{
    SettingsDialog* dialog = OpenSettingsDialog();
    if (!dialog)
        return;
    dialog->PrefillReminder(prefill);
}

// What the day schedule window asks of the others.
void ConnectDaySchedule()
{
    SetDayScheduleHooks({.openSearch = [] { OpenSearchWindow(); },
                         .openReminder = &OpenReminderPage,
                         .besideWindow = [] {
                             return TheMainWindow && TheMainWindow->isVisible() ? TheMainWindow->frameGeometry()
                                                                                : QRect();
                         }});
}

// What the settings dialog asks of the main window.
void ConnectSettingsDialog()
{
    SettingsDialogHooks hooks;
    hooks.applySettings = [] {
        if (!TheMainWindow)
            return false;
        TheMainWindow->ApplyWindowSettings();
        TheMainWindow->LayoutCaptionButtons();
        return true;
    };
    hooks.fetchNow = [] {
        if (TheMainWindow)
            TheMainWindow->DownloadScheduleAsCheck();
    };
    hooks.mainScreen = []() -> QScreen* { return TheMainWindow ? TheMainWindow->screen() : nullptr; };
    SetSettingsDialogHooks(std::move(hooks));
}

} // namespace

void ConnectWindows()
{
    ConnectDaySchedule();
    ConnectSettingsDialog();
}

} // namespace kavalo
