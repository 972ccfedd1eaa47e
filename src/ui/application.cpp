#include "ui/application.h"

#include "data/messages.h"
#include "ui/messageboxes.h"

#include <QTranslator>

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
    // Qt has no Estonian of its own texts (file chooser, standard buttons,
    // text field menus); the program carries the ones it shows.
    auto* toolkit = new QTranslator(this);
    if (toolkit->load(QStringLiteral(":/translations/qtbase_et.qm")))
        installTranslator(toolkit);
    else
        delete toolkit;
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
