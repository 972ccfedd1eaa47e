#pragma once

#include <QPixmap>
#include <QWidget>

namespace kavalo {

// A picture control: draws its picture stretched over the whole control and
// reports presses and clicks. A null picture draws nothing.
class SkinPicture : public QWidget {
    Q_OBJECT
public:
    explicit SkinPicture(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

signals:
    // Any button; pos is in the control's own coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // Left button pressed and released over the control.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    int tag_ = 0;
    bool leftPressed_ = false;
};

} // namespace kavalo
