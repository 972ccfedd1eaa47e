#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace kavalo {

class IniBatch;
class SkinPicture;

// The frame of the program's skinned windows, in pixels.
inline constexpr int SkinWidth = 320;
inline constexpr int TopStripHeight = 12;
inline constexpr int BottomStripHeight = 6;
inline constexpr int SkinRowHeight = 13;

// The top of row `row` (from 1) below the top strip.
constexpr int SkinRowTop(int row) { return TopStripHeight + SkinRowHeight * (row - 1); }

// Puts the controls of row `row` where a view of the rows from `first` on,
// `shown` of them, has that row, and shows them; hides them when the row is
// out of view, so a screen reader meets only what is seen.
void PlaceRowInView(std::initializer_list<QWidget*> controls, int row, int first, int shown);

// A picture control showing a skin picture (":/topstrip.png") at a place.
SkinPicture* MakeSkinPicture(QWidget* parent, const char* picture, QRect place);

// The picture behind every row of both windows.
QPixmap RowPicture();

// A borderless white window of the skin: a top strip and a bottom strip, made
// first so every later control lies over them. The window's handlers move it
// by either strip with StartWindowMove.
class SkinnedWindow : public QWidget {
    Q_OBJECT
public:
    explicit SkinnedWindow(QSize size, QWidget* parent = nullptr);

    SkinPicture* TopStrip() const { return topStrip_; }
    SkinPicture* BottomStrip() const { return bottomStrip_; }

    // Moves the window to a place read from the settings file. Once
    // SizeForRows has given it its size, a place that leaves the window
    // mostly off every screen moves it onto the nearest one.
    void MoveToStoredPlace(QPoint place);

    // Sizes the window for this many rows (320 wide, 13 a row and the two
    // strips), the strips as wide as it, the bottom one at the bottom edge
    // and in front of the controls made so far, and gives the rows it has
    // room for. The window stays within the available area of its screen
    // (FitRowsOnScreen): moved up where its bottom would run off, and with
    // room for fewer rows, the rest scrolled to, where it is taller than the
    // screen. A window whose size stays as it was stays where it is: a
    // place the user dragged it to is the user's.
    int SizeForRows(int rows);
    // The rows the window has room for since it was last sized.
    int ShownRows() const { return shownRows_; }
    // Lines of a row's height under the rows (a status line), within the
    // window's height; sizes the window again for the rows it was sized for.
    void SetLinesBelowRows(int lines);

    // Stores the window's top, left and width under these keys of [seaded],
    // in one replacement of the settings file.
    void StorePlace(std::string_view topKey, std::string_view leftKey, std::string_view widthKey);
    // The same into a store that others write into too.
    void WritePlace(IniBatch& settings, std::string_view topKey, std::string_view leftKey,
                    std::string_view widthKey);

protected:
    // The strips follow the window's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QPoint> storedPlace_;   // until the window has its size
    int rows_ = 0;          // asked for at the last sizing
    int shownRows_ = 0;
    int linesBelow_ = 0;
    SkinPicture* topStrip_;
    SkinPicture* bottomStrip_;
};

} // namespace kavalo
