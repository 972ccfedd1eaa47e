#pragma once

#include "onair/onairchoice.h"
#include "ui/rowtable.h"

#include <QPixmap>
#include <functional>

class QWidget;

namespace kavalo {

class EllipsLabel;
class RowFocus;
class SkinPicture;
class SkinnedWindow;

inline RowTable<EllipsLabel> ChannelNameLabels;
inline RowTable<EllipsLabel> TimeLabels;
inline RowTable<EllipsLabel> TitleLabels;
inline RowTable<SkinPicture> RowImages;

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
// The rows are reached by the keys too (ui/rowfocus.h): Enter on a row does
// what a click on its channel name does, Space what a click on its title does,
// the balloon then pointing at the title.
void BuildOnAirRows(const OnAirRowsWindow& into);

// Removes every row, for a window that shows something else in their place.
void RemoveOnAirRows(const QWidget& window);

// The keys' control over a window's rows, once its rows were built.
RowFocus* OnAirRowFocus(const QWidget& window);

} // namespace kavalo
