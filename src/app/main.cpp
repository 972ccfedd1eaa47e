#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "app/singlecopy.h"
#include "app/windowcoordinator.h"
#include "data/paths.h"
#include "data/temporaryfiles.h"
#include "data/version.h"
#include "schedule/dayschedulewindow.h"
#include "settings/settingsdialog.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/detailsballoon.h"
#include "ui/skin.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// Every argument but --version is Qt's own (-platform, -style) to take.
bool AsksForVersion(int argc, char** argv)
{
    for (int k = 1; k < argc && std::string_view(argv[k]) != "--"; ++k)
        if (std::string_view(argv[k]) == "--version")
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kavalo;

    // Answered before the application is made, so it needs no display.
    if (AsksForVersion(argc, argv)) {
        const std::string_view version = ProgramVersion();
        std::printf("kavalo %.*s\n", static_cast<int>(version.size()), version.data());
        return 0;
    }

    // 1. The application, titled "Kavalo". Only the main window's close ends
    // the program; SIGTERM and SIGINT end it the same ordinary way.
    KavaloApplication app(argc, argv);
    KavaloApplication::setQuitOnLastWindowClosed(false);
    // An installed copy's user folder is made on its first start; the
    // program runs on without it (every write then says why it failed).
    ReportingErrors([] { EnsureFilesFolder(); });
    // One copy a folder of files: a later start brings the running one
    // forward and ends here, before any file is read.
    SingleCopy singleCopy(FilesFolder());
    if (singleCopy.HandOverOrListen([] {
            if (TheMainWindow)
                TheMainWindow->RestoreFromTray();
        }))
        return 0;
    KavaloApplication::setWindowIcon(ProgramIcon());
    QuitOnTerminationSignals();
    RemoveStaleTemporariesOfTheProgram();   // what writers killed mid-write left

    // 2. The main window; its creation builds the rows.
    auto mainWindow = std::make_unique<MainWindow>();

    // 3. The other windows are made afresh at each opening (the settings
    // dialog, the day schedule window, the about box, the reminder alert),
    // so one made hidden here would never be shown: each is made when it is
    // first opened. Together they would cost the start some 8 ms and 5 MiB.

    // 4. The event loop, showing the main window unless it starts in the tray.
    if (!mainWindow->Minimised())
        mainWindow->show();
    // A new user without a source is shown where to choose one.
    ReportingErrors([] { OfferSourceAtFirstStart(); });
    // A signal that came while the windows were made (an error's box open,
    // say) ends the program here.
    const int result = TerminationRequested() ? 0 : KavaloApplication::exec();

    // 5. The windows go. The main window at its end stores its place and
    // the day schedule window's in one replacement of the settings file; a
    // day schedule window never opened is made now, from the settings file
    // as it stands, so its place is stored all the same.
    CloseAllBalloons();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!TheDayScheduleWindow)
        RenewDaySchedule();
    mainWindow.reset();
    DestroySettingsDialog();
    DestroyDaySchedule();
    DestroyAboutBox();
    return result;
}
