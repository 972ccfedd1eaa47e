/*
 * Stateless arithmetic on row numbers that may be stale. KeptRow brings the mark and HeldFirstRow
 * the view back into range, and the other functions build on these two.
 */
#include "ui/rowkeys.h"

#include <algorithm>

namespace kavalo {

int KeptRow(int current, int count)
{
    if (count <= 0 || current <= 0)
        return 0;
    return std::min(current, count);
}

int NextRow(int current, int count, RowMove move)
{
    if (count <= 0)
        return 0;
    current = KeptRow(current, count);
    switch (move) {
    case RowMove::First:
        return 1;
    case RowMove::Last:
        return count;
    case RowMove::Next:
        return current == 0 ? 1 : std::min(current + 1, count);
    case RowMove::Previous:
        return current == 0 ? count : std::max(current - 1, 1);
    }
    return current;
}


int HeldFirstRow(int first, int shown, int count)
{
    if (count <= 0 || shown <= 0)
        return 1;
    // With 20 rows and 5 shown, the last start is 16. The inner max keeps the bounds in order when
    // more rows fit than exist.
    return std::clamp(first, 1, std::max(1, count - shown + 1));
}

int FirstRowShowing(int row, int first, int shown, int count)
{
    first = HeldFirstRow(first, shown, count);
    if (row < 1 || row > count || shown <= 0)
        return first;
    if (row < first)
        return row;
    // Row 12 with 5 shown from 3 gives 8, so the row becomes the last in view.
    if (row >= first + shown)
        return HeldFirstRow(row - shown + 1, shown, count);
    return first;
}

int FirstRowOpeningOn(int row, int shown, int count)
{
    if (row < 1 || row > count)
        return 1;
    return HeldFirstRow(row - shown / 3, shown, count);
}

int PageRow(int current, int first, int shown, int count, int step)
{
    if (count <= 0 || shown <= 0)
        return 0;
    first = HeldFirstRow(first, shown, count);
    const int last = std::min(first + shown - 1, count);
    current = KeptRow(current, count);
    if (step < 0)
        return current == 0 || current > first ? first : std::max(current - std::max(shown - 1, 1), 1);
    // A page is one row less than the view, so one row stays as context: with 5 shown from 1, row
    // 5 goes to 9. The inner max lets a one-row view still move.
    return current == 0 || current < last ? last : std::min(current + std::max(shown - 1, 1), count);
}

} // namespace kavalo
