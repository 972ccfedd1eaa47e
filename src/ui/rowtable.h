#pragma once

#include <QPointer>
#include <cstddef>
#include <vector>

namespace kavalo {

// The controls of a window's rows, slot i for row i, numbered from 1, as
// many as the rows built. A slot is empty before its row was first built and
// again once its control is gone; a row never built reads as empty.
template <typename Control>
class RowTable {
public:
    Control* operator[](int row) const
    {
        return row >= 1 && static_cast<std::size_t>(row) < slots_.size() ? slots_[static_cast<std::size_t>(row)].data()
                                                                          : nullptr;
    }
    QPointer<Control>& Slot(int row)
    {
        if (static_cast<std::size_t>(row) >= slots_.size())
            slots_.resize(static_cast<std::size_t>(row) + 1);
        return slots_.at(static_cast<std::size_t>(row));
    }
    // The rows that have had a control, empty ones among them.
    int Rows() const { return slots_.empty() ? 0 : static_cast<int>(slots_.size()) - 1; }

private:
    std::vector<QPointer<Control>> slots_;   // slot 0 unused
};

} // namespace kavalo
