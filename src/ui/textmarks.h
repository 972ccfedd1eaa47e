#pragma once

#include <QMargins>
#include <QString>

class QFont;
class QFontMetrics;

namespace kavalo {

// Tahoma's ascent leaves no room for the marks over capitals (Õ Ä Ö Ü Š Ž),
// and Ä and Å draw a pixel left of where their line starts. A text drawn in
// a box of its own height loses them; these give the room they need.

// How far above the baseline a line of the font reaches, marks included.
int MarkAscent(const QFontMetrics& metrics);

// The height of one whole line: MarkAscent and the descent.
int WholeLineHeight(const QFontMetrics& metrics);

// How much further than the descent the descenders reach when drawn at a
// scale above 1: the part of a pixel the rounded descent leaves out.
int DescenderSlack(const QFontMetrics& metrics);

// The room a label needs around its text for the marks over capitals and
// for letters that reach left of the line's start.
QMargins RoomForMarks(const QFont& font);

} // namespace kavalo
