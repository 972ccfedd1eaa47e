#include "ui/skinpicture.h"

#include "data/messages.h"
#include "ui/skin.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace kavalo {
namespace {

class SkinPictureAccessible : public QAccessibleWidget {
public:
    explicit SkinPictureAccessible(SkinPicture* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    // Asked each time: a picture becomes a button when its command is connected.
    QAccessible::Role role() const override
    {
        return Picture()->IsButton() ? QAccessible::PushButton : QAccessible::Graphic;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (Picture()->IsButton() && !names.contains(pressAction()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && Picture()->IsButton())
            emit Picture()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    SkinPicture* Picture() const { return static_cast<SkinPicture*>(widget()); }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(SkinPicture::staticMetaObject.className()) && object && object->isWidgetType())
        return new SkinPictureAccessible(static_cast<SkinPicture*>(object));
    return nullptr;
}

} // namespace

void SkinDrawing::Paint(QPainter& painter, const QRect& place, qreal ratio)
{
    if (drawnFor_ != ratio) {
        drawn_ = SkinPixmapFor(picture_, ratio);
        drawnFor_ = ratio;
    }
    if (drawn_.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, drawn_.size() != (QSizeF(place.size()) * ratio).toSize());
    painter.drawPixmap(place, drawn_);
}

SkinPicture::SkinPicture(const QPixmap& picture, QWidget* parent) : TaggedControl(parent), drawing_(picture)
{
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleFactory), true);
    (void)factoryInstalled;
    // An opaque picture covers every pixel, so Qt need not paint what lies under it.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture.isNull() && !picture.hasAlphaChannel());
}

void SkinPicture::paintEvent(QPaintEvent*)
{
    ReportingErrors([this] {
        QPainter painter(this);
        drawing_.Paint(painter, rect(), devicePixelRatioF());
        if (MarkShown()) {
            // The glyphs are white on the strip's blue: a ring of the mark's
            // dark blue round them, a white one inside it.
            painter.setPen(KeyboardMarkColour());
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            painter.setPen(Qt::white);
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    });
}

void SkinPicture::mousePressEvent(QMouseEvent* event)
{
    mark_.MousePressed();
    if (hasFocus())
        update();
    TaggedControl::mousePressEvent(event);
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void SkinPicture::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!button_ || !press || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        event->ignore();   // F5, Esc and the rest are the window's
        return;
    }
    mark_.KeyUsed();
    update();
    emit clicked();   // last: the command may close the window
}

void SkinPicture::focusInEvent(QFocusEvent* event)
{
    mark_.FocusIn(event->reason());
    update();
}

void SkinPicture::focusOutEvent(QFocusEvent*) { update(); }

void SkinPicture::connectNotify(const QMetaMethod& signal)
{
    TaggedControl::connectNotify(signal);
    if (button_ || signal != QMetaMethod::fromSignal(&TaggedControl::clicked))
        return;
    button_ = true;
    // Tab reaches it; a mouse click leaves the keys where they were.
    setFocusPolicy(Qt::TabFocus);
}

} // namespace kavalo
