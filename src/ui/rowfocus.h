#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPainter;

namespace kavalo {

// The colour of the keyboard's marks: the dark blue of the strip's lower
// edge, which reads on the light rows and beside the white glyphs.
QColor KeyboardMarkColour();

// The mark of the row the keys are on: a bar at the row's left edge, left of
// every text, and a light wash of the mark's colour over the row, so the
// black and coloured texts stay as they are.
void DrawRowMark(QPainter& painter, const QRect& row);

// Whether a control shows its keyboard mark: once it got the focus by Tab
// or a key was used on it, until a mouse press on it. A window brought to
// the front gives the focus back without showing a mark that was not shown.
class KeyboardMarkShown {
public:
    void FocusIn(Qt::FocusReason reason);
    void KeyUsed() { shown_ = true; }
    void MousePressed() { shown_ = false; }
    bool Shown() const { return shown_; }

private:
    bool shown_ = false;
};

// The keyboard's way over a window's rows: a control over the rows, from
// the top strip down, that the mouse passes through. With the focus it moves
// a mark between the rows with Up and Down (Home and End to the ends,
// PageUp and PageDown a page), and tells Enter and Space on the marked row.
// Other keys go on to the window (F5, Esc). The marked row is the window's
// while it lives, never stored.
// A window with room for fewer rows than it has shows a part of them, from
// FirstShownRow() on: the mark's row is kept in view, the mouse wheel over
// the window scrolls, and the window places its rows at viewMoved.
class RowFocus : public QWidget {
    Q_OBJECT
public:
    explicit RowFocus(QWidget* window);

    // The number of rows the keys reach; the mark stays on its row where
    // the row is still there. The control covers them, raised over the rows.
    void SetRowCount(int count);
    int RowCount() const { return count_; }

    // The rows the window has room for; all of them until told.
    void SetShownRows(int shown);
    int ShownRows() const;
    int FirstShownRow() const { return first_; }
    // Scrolls the rows, held to those there are.
    void ScrollTo(int first);
    void ScrollBy(int rows) { ScrollTo(first_ + rows); }
    // Scrolls as a window opening on the row does: a third down the view.
    void ScrollOpeningOn(int row);

    int CurrentRow() const { return current_; }   // 0: none
    void SetCurrentRow(int row);
    // Puts the keys on a row with the mark shown, as if they had moved there.
    void MarkRow(int row);
    bool MarkShown() const;

    // What a screen reader says of a row while the mark is on it.
    void SetRowSpeech(std::function<QString(int row)> speech) { speech_ = std::move(speech); }

    // The keys, as handlers the tests may call.
    void MoveMark(int key);
    void PressKey(int key);
    // A key that reached the window from another of its controls (a caption
    // button lets them through): Up, Down, Home and End bring the keys back
    // to the rows and move the mark, Enter and Space act on the marked row
    // (without one they are left alone).
    // False for any other key, which stays the window's.
    bool TakeKeyFromWindow(const QKeyEvent& event);

signals:
    void rowEntered(int row);   // Enter or Return on the marked row
    void rowSpaced(int row);    // Space on the marked row
    void viewMoved(int first);  // the rows shown start at another row

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitWindow();
    void Speak();
    void MovePage(int step);

    int count_ = 0;
    int current_ = 0;
    int first_ = 1;
    int shown_ = -1;       // -1: room for every row
    int wheelEighths_ = 0;  // a wheel's turn not yet a row's
    KeyboardMarkShown mark_;
    std::function<QString(int)> speech_;
};

} // namespace kavalo
