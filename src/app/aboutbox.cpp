/*
 * Builds the about dialog from fixed pixel positions and keeps the current one in TheAboutBox.
 * RenewAboutBox makes the box without a parent and leaves showing it to the caller. OK only hides
 * it, so a dismissed box stays in memory until the next renewal or DestroyAboutBox.
 */
#include "app/aboutbox.h"

#include "data/version.h"
#include "ui/desktop.h"
#include "ui/skin.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// The parent owns the label. Its size comes from the text as set here, so a caller that changes
// the wrapping must set the geometry again.
QLabel* MakeLabel(QWidget* parent, const QString& text, QPoint place, const QString& objectName)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->move(place);
    label->adjustSize();
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"AboutBox"_s);
    setWindowTitle(u"About"_s);
    setAccessibleName(u"Programmist"_s);
    setFont(ProgramFont(8));
    setFixedSize(298, 213);
    KeepAboveProgram(*this);

    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    // A box drawn sunken is a lowered outer and a raised inner bevel.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->setGeometry(8, 8, 281, 161);

    auto* icon = new QLabel(panel);
    icon->setObjectName(u"ProgramIcon"_s);
    icon->setAccessibleName(u"Kavalo ikoon"_s);
    icon->setPixmap(SkinPixmap(":/about-32.png", devicePixelRatioF()));
    icon->setScaledContents(true);
    icon->setGeometry(8, 8, 65, 57);

    MakeLabel(panel, u"Kavalo"_s, QPoint(88, 16), u"ProductName"_s);
    MakeLabel(panel, QString::fromLatin1(ProgramVersion()), QPoint(88, 40), u"Version"_s);
    QLabel* comments = MakeLabel(panel, u"Pooleliolev versioon, vead ei ole välistatud, kõik funktsioonid ei ole toimivad"_s,
                                 QPoint(16, 104), u"Comments"_s);
    comments->setWordWrap(true);
    comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Replaces the size fitted to the unwrapped text: the right edge, 16 + 257 = 273, and the
    // bottom, 104 + 49 = 153, stay inside the 281 by 161 panel.
    comments->setGeometry(16, 104, 257, 49);

    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"OKButton"_s);
    // Centred across the dialog: (298 - 75) / 2 gives 111.
    ok->setGeometry(111, 180, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutBox::hide);

    // Centred on the screen it opens on, as made.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}

AboutBox& RenewAboutBox()
{
    // Must come before the assignment, which would otherwise drop the pointer to the old box
    // undeleted. References from earlier calls dangle from here on.
    DestroyAboutBox();
    TheAboutBox = new AboutBox();
    return *TheAboutBox;
}

// The QPointer turns null as the box dies, so a repeated call deletes null, which does nothing.
void DestroyAboutBox() { delete TheAboutBox.data(); }

} // namespace kavalo
