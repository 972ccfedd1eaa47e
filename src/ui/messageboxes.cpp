#include "ui/messageboxes.h"

#include <QApplication>
#include <QMessageBox>

namespace kavalo {

bool QtMessagePresenter::Present(MessageKind kind, const QString& text)
{
    const QString caption = QApplication::applicationName();
    QMessageBox box(kind == MessageKind::Question ? QMessageBox::Information : QMessageBox::NoIcon,
                    caption, text,
                    kind == MessageKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);   // error texts may quote file data
    if (kind == MessageKind::ErrorReport)
        box.setIcon(QMessageBox::Critical);
    return box.exec() != QMessageBox::No;
}

} // namespace kavalo
