#include "app/aboutbox.h"

#include "data/messages.h"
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

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    // A box drawn sunken is a lowered outer and a raised inner bevel.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setGeometry(8, 8, 281, 161);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(u"ProgramIcon"_s);
    ProgramIcon->setAccessibleName(u"Kavalo ikoon"_s);
    ProgramIcon->setPixmap(SkinPixmap(":/about-32.png"));
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setGeometry(8, 8, 65, 57);

    ProductName = MakeLabel(Panel1, u"Kavalo"_s, QPoint(88, 16), u"ProductName"_s);
    Version = MakeLabel(Panel1, u"0.8.1"_s, QPoint(88, 40), u"Version"_s);
    Comments = MakeLabel(Panel1, u"Pooleliolev versioon, vead ei ole välistatud, kõik funktsioonid ei ole toimivad"_s,
                         QPoint(16, 104), u"Comments"_s);
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setGeometry(16, 104, 257, 49);

    OKButton = new QPushButton(u"OK"_s, this);
    OKButton->setObjectName(u"OKButton"_s);
    OKButton->setGeometry(111, 180, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, Reporting(this, &AboutBox::OKButtonClick));

    // Centred on the screen it opens on, as made.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}

void AboutBox::OKButtonClick() { hide(); }

AboutBox& RenewAboutBox()
{
    DestroyAboutBox();
    TheAboutBox = new AboutBox();
    return *TheAboutBox;
}

void DestroyAboutBox() { delete TheAboutBox.data(); }

} // namespace kavalo
