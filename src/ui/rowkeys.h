#pragma once

namespace kavalo {

// The moves of the keyboard's mark over a window's rows.
enum class RowMove { Previous, Next, First, Last };

// The row the mark moves to, rows counted from 1 and 0 for none: from none,
// Next goes to the first row and Previous to the last; otherwise one row on,
// held at either end (no wrap, as list boxes do). With no rows it is none;
// a row past the end, left by a rebuild with fewer rows, counts as the last.
int NextRow(int current, int count, RowMove move);

// A row kept across a rebuild of the rows: the same number while it exists,
// else the last row, none with no rows.
int KeptRow(int current, int count);


// A window with more rows than it has room for shows `shown` of its `count`
// rows, from row `first` on; the rest are scrolled to.

// The first row shown held to the rows there are: from 1 to the last start
// that still fills the view.
int HeldFirstRow(int first, int shown, int count);

// The first row shown once `row` is to be in view: unchanged where it is,
// else moved just far enough.
int FirstRowShowing(int row, int first, int shown, int count);

// The first row shown when a window opens on `row`: a third down the view,
// so the rows before it are seen too.
int FirstRowOpeningOn(int row, int shown, int count);

// The row PageUp (step -1) or PageDown (step 1) moves the mark to, as list
// boxes do: to the first or the last row in view, and from there a page on.
// From none, the first or the last row in view.
int PageRow(int current, int first, int shown, int count, int step);

} // namespace kavalo
