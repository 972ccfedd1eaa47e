#pragma once

#include <QWidget>

class QMouseEvent;

namespace kavalo {

// A control that takes no keyboard focus, holds a number of the caller's
// (the row it stands in) and reports a left-button click: pressed and
// released over the control.
class TaggedControl : public QWidget {
    Q_OBJECT
public:
    explicit TaggedControl(QWidget* parent = nullptr);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int tag_ = 0;
    bool leftPressed_ = false;
};

} // namespace kavalo
