#include "ui/application.h"

#include "ui/messageboxes.h"
#include "ui/messages.h"

namespace kavalo {
namespace {

QtMessagePresenter& Boxes()
{
    static QtMessagePresenter boxes;
    return boxes;
}

} // namespace

KavaloApplication::KavaloApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kavalo"));
    // Only the name: a display name would be appended to every window title
    // on X11 ("Timer — Kavalo").
    InstallMessagePresenter(&Boxes());
}

KavaloApplication::~KavaloApplication() { InstallMessagePresenter(nullptr); }

bool KavaloApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ShowErrorReport(QStringLiteral("Tundmatu viga"));
    }
    return false;
}

} // namespace kavalo
