#include "ui/skinpicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavalo {

SkinPicture::SkinPicture(const QPixmap& picture, QWidget* parent) : TaggedControl(parent), picture_(picture)
{
    // An opaque picture covers every pixel, so Qt need not paint what lies under it.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull() && !picture_.hasAlphaChannel());
}

void SkinPicture::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture_);
}

void SkinPicture::mousePressEvent(QMouseEvent* event)
{
    TaggedControl::mousePressEvent(event);
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

} // namespace kavalo
