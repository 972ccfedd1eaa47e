/*
 * Turns keys, focus changes and wheel turns into a marked row and a scroll position, leaving the
 * row arithmetic to the rowkeys functions. The key handlers note in mark_ that a key was used,
 * then go through SetCurrentRow, which scrolls, repaints and speaks. Scrolling ends in ScrollTo,
 * which emits viewMoved when the first row changes. The window's resizes and wheel turns arrive
 * through an event filter, since the control itself lets the mouse through.
 */
#include "ui/rowfocus.h"

#include "data/messages.h"
#include "ui/rowkeys.h"
#include "ui/skinnedwindow.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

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
    // Other reasons leave the flag as it was instead of clearing it, so a window activated again
    // shows the mark just as before.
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
    // Fewer rows can leave first_ too far down: with 5 shown from row 16, a cut from 20 rows to 12
    // brings it back to 8. Where it still holds, no viewMoved is emitted.
    ScrollTo(first_);
}

void RowFocus::SetShownRows(int shown)
{
    shown_ = std::max(0, shown);
    FitWindow();
    update();
    ScrollTo(FirstRowShowing(current_, first_, ShownRows(), count_));
}

int RowFocus::ShownRows() const { return shown_ < 0 ? count_ : std::min(shown_, count_); }

void RowFocus::ScrollTo(int first)
{
    first = HeldFirstRow(first, ShownRows(), count_);
    // An unchanged view emits nothing, so a receiver of viewMoved that scrolls to the same row
    // again does not loop.
    if (first == first_)
        return;
    first_ = first;
    update();
    emit viewMoved(first_);
}

void RowFocus::ScrollOpeningOn(int row) { ScrollTo(FirstRowOpeningOn(row, ShownRows(), count_)); }

void RowFocus::MovePage(int step)
{
    mark_.KeyUsed();
    SetCurrentRow(PageRow(current_, first_, ShownRows(), count_, step));
    // SetCurrentRow returns early when the row stays the same, but KeyUsed may just have made the
    // mark visible, so a repaint is asked for here too.
    update();
}

void RowFocus::SetCurrentRow(int row)
{
    row = KeptRow(row, count_);
    if (row == current_)
        return;
    current_ = row;
    // Scrolled before speaking, so viewMoved has gone out by the time the speech callback is asked
    // about the row.
    ScrollTo(FirstRowShowing(current_, first_, ShownRows(), count_));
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
    // Up, Home and End are told apart; whatever else is passed, Down included, counts as Next.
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
    // With no row marked, the first press marks row 1 and acts on it at once. With no rows at all
    // the mark stays at 0 and nothing is emitted.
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
    // The keypad's modifier is masked out, so its arrows and Enter count as plain keys, while
    // Ctrl, Shift or Alt leave the key to the window.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || count_ == 0)
        return false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Focus comes first, because Speak notifies screen readers only while this control has it.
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
    setGeometry(0, TopStripHeight, window->width(), SkinRowHeight * ShownRows());
}

void RowFocus::Speak()
{
    if (!speech_ || current_ == 0)
        return;
    setAccessibleDescription(speech_(current_));
    // The description is kept current even without focus; only the announcement waits for it.
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void RowFocus::paintEvent(QPaintEvent*)
{
    ReportingErrors([this] {
        QPainter painter(this);
        if (ShownRows() < count_) {
            // Where the rows in view lie among all: a slim bar at the right
            // edge, over the row pictures' margin.
            QColor bar = KeyboardMarkColour();
            bar.setAlpha(110);
            // With a height of 100, 20 rows and 5 shown from row 6, the bar starts at 100 * 5 / 20
            // = 25 and is 25 long. count_ is above ShownRows() here, so it cannot be zero.
            const int top = height() * (first_ - 1) / count_;
            const int length = std::max(height() * ShownRows() / count_, 6);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(bar);
            // The 6 pixel minimum can make the bar longer than its share, so its top is held back
            // to keep the end inside the control.
            painter.drawRoundedRect(QRectF(width() - 4, std::min(top, height() - length), 3, length), 1.5, 1.5);
        }
        if (!MarkShown() || current_ < first_ || current_ >= first_ + ShownRows())
            return;
        DrawRowMark(painter, QRect(0, SkinRowHeight * (current_ - first_), width(), SkinRowHeight));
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
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        ReportingErrors([this, key] { MovePage(key == Qt::Key_PageUp ? -1 : 1); });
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
        // Tabbing in with no row marked starts on the first one, so the focus is visible
        // somewhere.
        if (mark_.Shown() && current_ == 0)
            SetCurrentRow(NextRow(0, count_, RowMove::First));
        // Called even when the row did not change, since SetCurrentRow is silent then and a
        // returning focus would go unannounced.
        Speak();
        update();
    });
}

void RowFocus::focusOutEvent(QFocusEvent*)
{
    // MarkShown depends on the focus, so the mark must be painted away.
    ReportingErrors([this] { update(); });
}

bool RowFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ReportingErrors([this] { FitWindow(); });
    // The wheel over any part of the window, three rows a notch; a
    // touchpad's smaller turns add up.
    if (watched == parentWidget() && event->type() == QEvent::Wheel && ShownRows() < count_) {
        wheelEighths_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A usual notch is 120, which makes 3 rows. A turn of 50 gives 1 row and keeps 10;
        // division truncates toward zero, so turns the other way add up alike.
        const int rows = wheelEighths_ / 40;
        wheelEighths_ -= rows * 40;
        // A positive delta scrolls toward the first row, hence the minus.
        ReportingErrors([this, rows] { ScrollBy(-rows); });
        return true;
    }
    return false;
}

} // namespace kavalo
