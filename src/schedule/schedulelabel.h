#pragma once

#include <QLabel>

namespace kavalo {

// Stand-in row label until the shared ellipsis label arrives: one line of
// plain text ending in "..." when too wide, a hidden hint, a row tag and a
// click signal.
class ScheduleLabel : public QLabel {
    Q_OBJECT
public:
    explicit ScheduleLabel(QWidget* parent);

    int Tag = 0;
    QString Hint;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace kavalo
