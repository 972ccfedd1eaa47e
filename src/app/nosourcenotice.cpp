/*
 * Builds a two-row strip: the row picture behind both rows, a plain label on the first, a button
 * styled as a link on the second. The constructor creates and styles the children but gives them
 * no geometry; Place() does that and must run again when the width changes. A click leaves only as
 * chooseSource().
 */
#include "app/nosourcenotice.h"

#include "data/messages.h"
#include "ui/skin.h"
#include "ui/skinnedwindow.h"
#include "ui/skinpicture.h"
#include "update/scheduleaddress.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace kavalo {

NoSourceNotice::NoSourceNotice(const QPixmap& rowPicture, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"NoSource"_s);
    // Taken by reference, so the new pictures land in the array. Made before the label and button,
    // they stay beneath them.
    for (QWidget*& background : backgrounds_)
        background = new SkinPicture(rowPicture, this);

    // The look comes from the parent, which therefore must not be null.
    const SkinText look = SkinTextOf(*parent);
    line_ = new QLabel(NoSourceText(), this);
    line_->setObjectName(u"NoSourceLine"_s);
    line_->setTextFormat(Qt::PlainText);
    SetSkinText(*line_, look);
    line_->setAccessibleName(NoSourceText());

    choose_ = new QPushButton(u"Vali allikas…"_s, this);
    choose_->setObjectName(u"ChooseSource"_s);
    choose_->setAccessibleName(u"Vali allikas"_s);
    choose_->setAccessibleDescription(u"Avab seaded lehel „Allikas“"_s);
    choose_->setToolTip(choose_->accessibleDescription());
    choose_->setCursor(Qt::PointingHandCursor);
    choose_->setAutoDefault(false);
    QFont underlined = look.font;
    underlined.setUnderline(true);
    choose_->setFont(underlined);
    // A link on the skin, which is light in every theme: its own ink, and a
    // dotted frame while the keys are on it.
    choose_->setStyleSheet(u"QPushButton { border: 1px solid transparent; padding: 0; margin: 0; background: transparent;"
                           " color: #0a3c9e; text-align: left; }"
                           " QPushButton:focus { border: 1px dotted #0a3c9e; }"_s);
    connect(choose_, &QPushButton::clicked, this, Reporting([this] { emit chooseSource(); }));
}

void NoSourceNotice::Place(int width)
{
    setGeometry(0, SkinRowTop(1), width, 2 * SkinRowHeight);
    // Child coordinates count from the notice's own top, so its first row is 0 here.
    for (int row = 0; row < 2; ++row)
        backgrounds_[row]->setGeometry(0, row * SkinRowHeight, width, SkinRowHeight);
    line_->setGeometry(6, 0, width - 12, SkinRowHeight);
    // Measured in the underlined font set above. The cap keeps 4 pixels free on both sides: at
    // width 320, at most 312.
    const int textWidth = QFontMetrics(choose_->font()).horizontalAdvance(choose_->text()) + 6;
    choose_->setGeometry(4, SkinRowHeight, std::min(textWidth, width - 8), SkinRowHeight);
}

} // namespace kavalo
