#include "ui/messageboxes.h"

#include "ui/desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace kavalo {

bool QtMessagePresenter::Present(MessageKind kind, const QString& text, const QString& details)
{
    // The program is ending: no box holds it up, and no question is answered Yes.
    if (TerminationRequested())
        return false;
    const QString caption = QApplication::applicationName();
    QMessageBox box(kind == MessageKind::Question ? QMessageBox::Information : QMessageBox::NoIcon,
                    caption, text,
                    kind == MessageKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);   // error texts may quote file data
    // The machine's own words, for whoever wants them, behind "Üksikasjad".
    if (!details.isEmpty())
        box.setDetailedText(details);
    if (kind == MessageKind::ErrorReport)
        box.setIcon(QMessageBox::Critical);
    KeepAboveProgram(box);
    // A box a timer opens while the person works in another program waits
    // behind the focus instead of taking the keys they are typing.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        box.setAttribute(Qt::WA_ShowWithoutActivating);
    const int answer = box.exec();
    return !TerminationRequested() && answer != QMessageBox::No;
}

} // namespace kavalo
