#pragma once

#include "ui/rowfocus.h"
#include "ui/taggedcontrol.h"

#include <QPixmap>

namespace kavalo {

// A picture control: draws its picture stretched over the whole control and
// reports presses and clicks. A null picture draws nothing.
//
// Once something listens to its clicked() it is a button: Tab reaches it,
// Space and Enter click it as the mouse does, it shows a mark while the keys
// are on it, and assistive technologies see a push button with a press
// action, named by its accessible name.
class SkinPicture : public TaggedControl {
    Q_OBJECT
public:
    SkinPicture(const QPixmap& picture, QWidget* parent);

    const QPixmap& Picture() const { return picture_; }
    // What it paints from: the picture's drawing for the window's device
    // pixel ratio (SkinPixmapFor), made at the first paint at that ratio.
    const QPixmap& Drawn() const { return drawn_; }
    bool IsButton() const { return button_; }
    bool MarkShown() const { return hasFocus() && mark_.Shown(); }

signals:
    // Any button; pos is in the control's own coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    QPixmap picture_;
    QPixmap drawn_;
    qreal drawnFor_ = 0;   // the ratio drawn_ was chosen for
    bool button_ = false;
    KeyboardMarkShown mark_;
};

} // namespace kavalo
