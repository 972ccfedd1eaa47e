#include "app/proov1.h"
#include "data/temporaryfiles.h"
#include "reminders/alarm.h"
#include "schedule/Unit2.h"
#include "schedule/detailsballoon.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/skin.h"

#include <memory>

int main(int argc, char** argv)
{
    using namespace kavalo;

    // 1. The application, titled "Kavalo". Only the main window's close ends
    // the program; SIGTERM and SIGINT end it the same ordinary way.
    KavaloApplication app(argc, argv);
    KavaloApplication::setQuitOnLastWindowClosed(false);
    KavaloApplication::setWindowIcon(ProgramIcon());
    QuitOnTerminationSignals();
    RemoveStaleTemporariesOfTheProgram();   // what writers killed mid-write left

    // 2. The main window; its creation builds the rows.
    auto mainWindow = std::make_unique<TForm1>();

    // 3. The other windows, hidden, in this order: the settings dialog
    // (TPagesDlg), the day schedule window (TForm2), the about box
    // (TAboutBox), the reminder alert window (TForm4).
    RenewDaySchedule();
    const std::unique_ptr<TForm4> alertWindow = std::make_unique<TForm4>();
    Form4 = alertWindow.get();

    // 4. The event loop, showing the main window unless it starts in the tray.
    if (!mainWindow->isMinimized())
        mainWindow->show();
    const int result = KavaloApplication::exec();

    // 5. The windows go, the main window last: its FormDestroy stores its place.
    CloseAllBalloons();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DestroyDaySchedule();
    return result;   // the alert window goes, then the main window
}
