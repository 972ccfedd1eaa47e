#pragma once

#include "onair/onairchoice.h"
#include "ui/rowtable.h"

#include <QPixmap>
#include <functional>

class QWidget;

namespace kavalo {

class EllipsLabel;
class SkinPicture;
class SkinnedWindow;

inline RowTable<EllipsLabel, RowSlots> ChannelNameLabels;
inline RowTable<EllipsLabel, RowSlots> TimeLabels;
inline RowTable<EllipsLabel, RowSlots> TitleLabels;
inline RowTable<SkinPicture, RowSlots> RowImages;

// What the rows are built into: the main window's frame, the picture behind
// each row, the control that stays in front of them, and what a click on a
// channel name or a title does.
struct OnAirRowsWindow {
    SkinnedWindow& window;
    QPixmap rowPicture;
    QWidget* frontControl = nullptr;
    std::function<void(EllipsLabel*)> nameClicked;
    std::function<void(EllipsLabel*)> titleClicked;
};

// Sizes the window for the chosen channels and makes every row anew from the
// settings file and the day file of the broadcast date. Malformed entries
// are skipped and reported once for each version of the day file.
void BuildOnAirRows(const OnAirRowsWindow& into);

} // namespace kavalo
