#include "app/windowcoordinator.h"

#include "app/mainwindow.h"
#include "settings/settingsdialog.h"

namespace kavalo {
namespace {

// What the day schedule window asks of the others.
void ConnectDaySchedule() {}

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
