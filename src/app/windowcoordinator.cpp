#include "app/windowcoordinator.h"

#include "app/mainwindow.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "reminders/reminderform.h"
#include "schedule/dayschedulewindow.h"
#include "search/searchwindow.h"
#include "settings/settingsdialog.h"
#include "settings/sourcepage.h"
#include "ui/mainwindowframe.h"
#include "update/scheduleaddress.h"

#include <QRadioButton>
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
    dialog->PrefillReminder(prefill);
}

// What the day schedule window asks of the others.
void ConnectDaySchedule()
{
    SetDayScheduleHooks({.openSearch = [] { OpenSearchWindow(); }, .openReminder = &OpenReminderPage});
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
    SetMainWindowFrameSource(
        [] { return TheMainWindow && TheMainWindow->isVisible() ? TheMainWindow->frameGeometry() : QRect(); });
    ConnectDaySchedule();
    ConnectSettingsDialog();
}

SettingsDialog* OpenSourceSettings()
{
    SettingsDialog* dialog = OpenSettingsDialog();
    if (!dialog)
        return nullptr;
    dialog->Tabs()->setCurrentWidget(dialog->SourceTab());
    // Where the chosen source is typed: the address can be written at once.
    SourcePage* page = dialog->SourceTab();
    page->FocusField(page->Controls().xmltvChoice->isChecked() ? SourceField::XmltvAddress : SourceField::ServerAddress);
    return dialog;
}

void OfferSourceAtFirstStart()
{
    if (HasScheduleSource() || IniFile(SettingsFile()).ReadInteger(SettingsSection, SourceOfferedKey, 0) == 1)
        return;
    SettingsDialog* dialog = OpenSourceSettings();
    if (!dialog)
        return;
    // Closed in any way, it is not offered again: the person has seen it.
    QObject::connect(dialog, &QDialog::finished, dialog, Reporting([] {
                         IniFile(SettingsFile()).WriteInteger(SettingsSection, SourceOfferedKey, 1);
                     }));
}

} // namespace kavalo
