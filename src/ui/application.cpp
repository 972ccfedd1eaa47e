#include "ui/application.h"

#include "data/messages.h"
#include "ui/messageboxes.h"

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
    // The last net only: handlers report their own errors, since an exception
    // that unwinds through Qt's frames leaves Qt's state behind half done.
    bool handled = false;
    ReportingErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace kavalo
