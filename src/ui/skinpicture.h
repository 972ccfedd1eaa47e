#pragma once

#include "ui/taggedcontrol.h"

#include <QPixmap>

namespace kavalo {

// A picture control: draws its picture stretched over the whole control and
// reports presses and clicks. A null picture draws nothing.
class SkinPicture : public TaggedControl {
    Q_OBJECT
public:
    SkinPicture(const QPixmap& picture, QWidget* parent);

    const QPixmap& Picture() const { return picture_; }

signals:
    // Any button; pos is in the control's own coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace kavalo
