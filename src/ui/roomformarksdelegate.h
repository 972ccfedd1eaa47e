#pragma once

#include <QStyledItemDelegate>

namespace kavalo {

// List lines with room for the marks over capitals (Õ Ä Ö Ü Š Ž): in Tahoma
// they reach above the font's ascent, and a line only as high as the font
// cuts them off. The room they need is kept above and below the centred text.
class RoomForMarksDelegate : public QStyledItemDelegate {
public:
    // What the room is added to: the line the style gives, or the font's own
    // line and a pixel above and below it, the style's line being the least.
    enum class Around { StyleLine, FontLine };

    explicit RoomForMarksDelegate(QObject* parent, Around around = Around::StyleLine);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Around around_;
};

} // namespace kavalo
