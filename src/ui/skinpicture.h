#pragma once

#include "ui/rowfocus.h"
#include "ui/taggedcontrol.h"

#include <QPixmap>
#include <utility>

class QPainter;

namespace kavalo {

// A skin picture and its drawing for the device pixel ratio last painted at
// (SkinPixmapFor), made at the first paint at that ratio.
class SkinDrawing {
public:
    explicit SkinDrawing(QPixmap picture) : picture_(std::move(picture)) {}

    const QPixmap& Picture() const { return picture_; }
    const QPixmap& Drawn() const { return drawn_; }
    // Drawn for the ratio it covers the place pixel for pixel; one that does
    // not fit (13 rows x 1.5) is resampled, not cut.
    void Paint(QPainter& painter, const QRect& place, qreal ratio);

private:
    QPixmap picture_;
    QPixmap drawn_;
    qreal drawnFor_ = 0;   // the ratio drawn_ was chosen for
};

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

    const QPixmap& Picture() const { return drawing_.Picture(); }
    // What it paints from: the picture's drawing for the window's device
    // pixel ratio.
    const QPixmap& Drawn() const { return drawing_.Drawn(); }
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
    SkinDrawing drawing_;
    bool button_ = false;
    KeyboardMarkShown mark_;
};

} // namespace kavalo
