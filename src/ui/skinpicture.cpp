#include "ui/skinpicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavalo {

SkinPicture::SkinPicture(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void SkinPicture::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    // An opaque picture covers every pixel, so Qt need not paint what lies under it.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull() && !picture_.hasAlphaChannel());
    update();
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
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void SkinPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressed = leftPressed_;
    leftPressed_ = false;
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit clicked();   // last: a receiver may delete this control
}

} // namespace kavalo
