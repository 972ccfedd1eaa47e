/*
 * Pure arithmetic on row numbers; NextRow brings a stale row into range through KeptRow before
 * moving it.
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
    // With 5 rows left, a stale 8 becomes 5, so Previous gives 4 rather than 7.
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

} // namespace kavalo
