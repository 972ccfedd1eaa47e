#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>

class QWidget;

namespace kavalo {

// The program's font, Tahoma at the given point size. Where Tahoma is not
// installed the copy that Wine ships is loaded; failing that, the system's
// closest sans-serif stands in.
QFont ProgramFont(int pointSize = 8);

// The font made bold for a screen of the device pixel ratio. Wine's Tahoma
// is bold only in its bitmaps, up to 16 pixels a line; its bold outlines are
// the regular face's, spaced wider. Larger than that (8 points at 2x), a real
// bold stands in: DejaVu Sans, condensed.
QFont BoldFont(QFont font, qreal ratio);
// Whether such a bold font is drawn from Tahoma's bitmaps at that ratio.
bool BoldFromBitmaps(const QFont& font, qreal ratio);

// The ink of texts drawn on the skin. The skin is light whatever the
// desktop's theme, so its texts keep their own dark colour.
QColor SkinTextColour();

// The font and the ink of a text drawn on a window's skin: the window's font
// at the point size and the skin's colour, each set whole on the control.
// Under an application style sheet Qt hands a control the application's font
// and palette in place of its window's (the font once the window was shown),
// so a control made at a later rebuild would draw otherwise than the first.
struct SkinText {
    QFont font;
    QPalette palette;
};
SkinText SkinTextOf(const QWidget& window, int pointSize = 8);
void SetSkinText(QWidget& control, const SkinText& text);

// The program's icon in all its sizes, made at the first call and shared.
QIcon ProgramIcon();

// A skin picture by file name (":/topstrip.png"), a PNG; a null pixmap when
// the picture is missing, so the window still works without its skin. Read
// once and shared.
QPixmap SkinPixmap(const char* name);

// The device pixel ratios the pictures are drawn for besides 1, as
// ":/topstrip@1.5x.png", ":/topstrip@2x.png", ":/topstrip@3x.png".
inline constexpr qreal SkinRatios[] = {1.5, 2, 3};

// The drawing of a skin picture for a device pixel ratio: of the picture and
// its drawings for the ratios above, the coarsest at least as fine as
// `ratio`, else the finest there is; its own ratio set, so that it paints at
// the picture's size.
QPixmap SkinPixmap(const char* name, qreal ratio);
// The same for a picture that SkinPixmap(name) gave; any other as it is.
QPixmap SkinPixmapFor(const QPixmap& picture, qreal ratio);

} // namespace kavalo
