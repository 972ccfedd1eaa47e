#include "ui/desktop.h"

#include <QWidget>

namespace kavalo {

void HideTaskbarButton(QWidget*) {}

void StartWindowMove(QWidget*, Qt::MouseButton, QPoint) {}

bool AnswerHitTest(const QByteArray&, void*, qintptr*) { return false; }

void QuitOnTerminationSignals() {}

} // namespace kavalo
