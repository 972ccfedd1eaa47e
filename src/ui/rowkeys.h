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

} // namespace kavalo
