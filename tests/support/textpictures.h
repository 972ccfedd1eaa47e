#pragma once

// Pictures of widgets that draw text, at a chosen device pixel ratio, and
// what their ink shows: whether the marks over capitals (Õ Ä Ö Ü Š Ž) are
// drawn, and how much ink a text leaves. For tests that link kavalo_gui.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

namespace kavalo::testing {

// The widget and its children drawn as the screen would at this ratio
// (2 as with QT_SCALE_FACTOR=2), in device pixels.
inline QImage Picture(QWidget& widget, qreal ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_RGB32);
}

// A widget's rectangle (in logical pixels) in a picture at this ratio.
inline QRect DeviceArea(QRect logical, qreal ratio)
{
    return QRect((QPointF(logical.topLeft()) * ratio).toPoint(), (QSizeF(logical.size()) * ratio).toSize());
}

// The colour most pixels of the area have: the paper the text is on.
inline QRgb Paper(const QImage& image, QRect area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    return commonest;
}

// The topmost row of the area with ink (a pixel unlike its paper), or -1.
inline int TopInkRow(const QImage& image, QRect area)
{
    const QRgb paper = Paper(image, area);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != paper)
                return y;
    return -1;
}

// Whether two pictures differ anywhere in the area above the given row.
inline bool DifferAbove(const QImage& one, const QImage& other, QRect area, int row)
{
    for (int y = area.top(); y < row; ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                return true;
    return false;
}

// The columns of a text area that hold the text's first letter (and the
// pixel left of it that some marks reach into).
inline QRect FirstLetterOf(QRect area, const QString& text, const QFont& font, qreal ratio)
{
    const int width = QFontMetrics(font).horizontalAdvance(text.left(1)) + 1;
    return QRect(area.topLeft(), QSize(static_cast<int>(width * ratio), area.height()));
}

// Of a text that starts with a capital: the picture with the mark over it
// (Õnne) against the picture with the bare letter (Onne). The mark is drawn
// when the pictures differ above the top of the bare capital's ink.
inline bool MarkDrawn(const QImage& marked, const QImage& bare, QRect area)
{
    const int capitalTop = TopInkRow(bare, area);
    return capitalTop >= 0 && DifferAbove(marked, bare, area, capitalTop);
}

// How many pixels of the area are dark ink on light paper.
inline int DarkInk(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 160;
    return count;
}

// The dark ink of a text drawn alone, in black on the given paper, with room
// to spare on every side.
inline int DarkInkOfFreeText(const QString& text, const QFont& font, qreal ratio, QRgb paper = 0xffffffff)
{
    const int room = 40;
    QImage image((QSizeF(QFontMetrics(font).horizontalAdvance(text) + 2 * room, 3 * room) * ratio).toSize(),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor::fromRgb(paper));
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(room, 2 * room), text);
    }
    image.setDevicePixelRatio(1);
    return DarkInk(image, image.rect());
}

// The ink the marks add to a text: that of the text with them less that of
// the text without, in the area. Drawn whole, they add as much as they add
// to the texts drawn alone; what both texts share (descenders) drops out.
inline int MarkInk(const QImage& marked, const QImage& bare, QRect area)
{
    return DarkInk(marked, area) - DarkInk(bare, area);
}

inline int MarkInkOfFreeText(const QString& marked, const QString& bare, const QFont& font, qreal ratio,
                             QRgb paper = 0xffffffff)
{
    return DarkInkOfFreeText(marked, font, ratio, paper) - DarkInkOfFreeText(bare, font, ratio, paper);
}

} // namespace kavalo::testing
