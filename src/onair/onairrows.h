#pragma once

#include <QPointer>
#include <array>

namespace kavalo {

class EllipsLabel;
class SkinPicture;
class TForm1;

inline constexpr int RowSlots = 53;

// The controls of the main window's rows, slot i for row i, numbered from 1.
// A slot is empty before its row was first built and again once the window
// that owned the control is gone.
template <typename Control>
class RowTable {
public:
    Control* operator[](int row) const { return slots_.at(static_cast<std::size_t>(row)).data(); }
    QPointer<Control>& Slot(int row) { return slots_.at(static_cast<std::size_t>(row)); }

private:
    std::array<QPointer<Control>, RowSlots + 1> slots_{};   // slot 0 unused
};

inline RowTable<EllipsLabel> ChannelNameLabels;
inline RowTable<EllipsLabel> TimeLabels;
inline RowTable<EllipsLabel> TitleLabels;
inline RowTable<SkinPicture> RowImages;

// Sizes the main window for the chosen channels and makes every row anew from
// the settings file and the day file of the broadcast date. A malformed entry
// stops the run at its row with an exception; the rows before it are done,
// the rows after it keep their earlier controls.
void BuildOnAirRows(TForm1& form);
// The same for Form1.
void BuildOnAirRows();

} // namespace kavalo
