#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace kavalo {

// The program's font, Tahoma at the given point size. Where Tahoma is not
// installed the copy that Wine ships is loaded; failing that, the system's
// closest sans-serif stands in.
QFont ProgramFont(int pointSize = 8);

// The ink of texts drawn on the skin. The skin is light whatever the
// desktop's theme, so its texts keep their own dark colour.
QColor SkinTextColour();

// The program's icon in all its sizes, made at the first call and shared.
QIcon ProgramIcon();

// A skin picture by file name (":/topstrip.png"), a PNG; a null pixmap when
// the picture is missing, so the window still works without its skin.
QPixmap SkinPixmap(const char* name);

} // namespace kavalo
