#pragma once

#include <QPointer>
#include <array>
#include <cstddef>

namespace kavalo {

// The controls of a window's rows, slot i for row i, numbered from 1. A slot
// is empty before its row was first built and again once its control is gone.
template <typename Control, int Slots>
class RowTable {
public:
    Control* operator[](int row) const { return slots_.at(static_cast<std::size_t>(row)).data(); }
    QPointer<Control>& Slot(int row) { return slots_.at(static_cast<std::size_t>(row)); }

private:
    std::array<QPointer<Control>, Slots + 1> slots_{};   // slot 0 unused
};

} // namespace kavalo
