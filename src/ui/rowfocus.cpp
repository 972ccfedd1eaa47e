#include "ui/rowfocus.h"

#include "data/messages.h"
#include "ui/rowkeys.h"
#include "ui/skinnedwindow.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace kavalo {

QColor KeyboardMarkColour() { return QColor(44, 70, 101); }

void DrawRowMark(QPainter& painter, const QRect& row)
{
    QColor wash = KeyboardMarkColour();
    wash.setAlpha(40);
    painter.fillRect(row, wash);
    painter.fillRect(QRect(row.left(), row.top(), 3, row.height()), KeyboardMarkColour());
}

void KeyboardMarkShown::FocusIn(Qt::FocusReason reason)
{
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        shown_ = true;
}

RowFocus::RowFocus(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    window->installEventFilter(this);
    FitWindow();
    // The first of the window's controls the keys reach; the mark shows
    // only once they are used.
    if (!window->focusWidget())
        setFocus(Qt::OtherFocusReason);
    show();
}

void RowFocus::SetRowCount(int count)
{
    count_ = std::max(0, count);
    current_ = KeptRow(current_, count_);
    FitWindow();
    raise();
    update();
}

void RowFocus::SetCurrentRow(int row)
{
    row = KeptRow(row, count_);
    if (row == current_)
        return;
    current_ = row;
    update();
    Speak();
}

void RowFocus::MarkRow(int row)
{
    mark_.KeyUsed();
    SetCurrentRow(row);
    update();
}

bool RowFocus::MarkShown() const { return hasFocus() && mark_.Shown() && current_ > 0; }

void RowFocus::MoveMark(int key)
{
    const RowMove move = key == Qt::Key_Up     ? RowMove::Previous
                         : key == Qt::Key_Home ? RowMove::First
                         : key == Qt::Key_End  ? RowMove::Last
                                               : RowMove::Next;
    mark_.KeyUsed();
    SetCurrentRow(NextRow(current_, count_, move));
    update();
}

void RowFocus::PressKey(int key)
{
    mark_.KeyUsed();
    if (current_ == 0)
        SetCurrentRow(NextRow(current_, count_, RowMove::First));
    update();
    const int row = current_;
    if (row == 0)
        return;
    // Last: the receiver may rebuild the rows or close the window.
    if (key == Qt::Key_Space)
        emit rowSpaced(row);
    else
        emit rowEntered(row);
}

bool RowFocus::TakeKeyFromWindow(const QKeyEvent& event)
{
    const int key = event.key();
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || count_ == 0)
        return false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        setFocus(Qt::OtherFocusReason);
        MoveMark(key);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Only on a row the person marked: a stray Enter opens nothing.
        if (current_ == 0)
            return false;
        PressKey(key);
        return true;
    default:
        return false;
    }
}

void RowFocus::FitWindow()
{
    const QWidget* window = parentWidget();
    setGeometry(0, TopStripHeight, window->width(), SkinRowHeight * count_);
}

void RowFocus::Speak()
{
    if (!speech_ || current_ == 0)
        return;
    setAccessibleDescription(speech_(current_));
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void RowFocus::paintEvent(QPaintEvent*)
{
    ReportingErrors([this] {
        if (!MarkShown())
            return;
        QPainter painter(this);
        DrawRowMark(painter, QRect(0, SkinRowHeight * (current_ - 1), width(), SkinRowHeight));
    });
}

void RowFocus::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || count_ == 0) {
        event->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        ReportingErrors([this, key] { MoveMark(key); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        ReportingErrors([this, key] { PressKey(key); });
        break;
    default:
        event->ignore();   // F5 and Esc are the window's
    }
}

void RowFocus::focusInEvent(QFocusEvent* event)
{
    ReportingErrors([this, event] {
        mark_.FocusIn(event->reason());
        if (mark_.Shown() && current_ == 0)
            SetCurrentRow(NextRow(0, count_, RowMove::First));
        Speak();
        update();
    });
}

void RowFocus::focusOutEvent(QFocusEvent*)
{
    ReportingErrors([this] { update(); });
}

bool RowFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ReportingErrors([this] { FitWindow(); });
    return false;
}

} // namespace kavalo
