/*
 * Draws one line of plain text cut to the label's width and turns a left press and release into
 * the Click signal, with pressed_ carrying the state between the two handlers.
 */
#include "schedule/schedulelabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavalo {

ScheduleLabel::ScheduleLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
}

void ScheduleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    QString shown = text();
    if (metrics.horizontalAdvance(shown) > width()) {
        const QString dots = QStringLiteral("...");
        // The dots count towards the width, so letters go until both fit; in a very narrow label
        // only the dots remain.
        while (!shown.isEmpty() && metrics.horizontalAdvance(shown + dots) > width())
            shown.chop(1);
        shown += dots;
    }
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void ScheduleLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ScheduleLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press let go outside the label emits nothing.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit Click();
}

} // namespace kavalo
