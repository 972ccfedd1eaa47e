/*
 * Raises the style's line height by what the marks need beyond the font's ascent.
 */
#include "ui/roomformarksdelegate.h"

#include "ui/textmarks.h"

#include <QFontMetrics>
#include <algorithm>

namespace kavalo {

RoomForMarksDelegate::RoomForMarksDelegate(QObject* parent, Around around)
    : QStyledItemDelegate(parent), around_(around)
{
}

QSize RoomForMarksDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const int room = MarkAscent(metrics) - metrics.ascent();
    const int line = around_ == Around::StyleLine ? size.height() : metrics.height() + 2;
    // With a style height of 16 and marks 2 pixels above the ascent, StyleLine gives 16 + 2 * 2 =
    // 20.
    size.setHeight(std::max(size.height(), line + 2 * room));
    return size;
}

} // namespace kavalo
