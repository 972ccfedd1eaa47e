#include "reminders/reminderalert.h"

#include "data/codepage.h"
#include "reminders/duecheck.h"
#include "data/messages.h"
#include "ui/screenareas.h"
#include "ui/screenfit.h"
#include "ui/skin.h"
#include "ui/textmarks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace kavalo {

namespace {

constexpr QPoint Place(265, 162);
constexpr QSize OuterSize(260, 145);
constexpr int CascadeStep = 24;
constexpr int DescriptionHeight = 40;

QFont TahomaPixels(int pixels)
{
    QFont font = ProgramFont();
    font.setPixelSize(pixels);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, int pixels, bool wrap)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(wrap);
    label->setFont(TahomaPixels(pixels));
    label->setGeometry(geometry);   // fixed: what does not fit is cut off
    return label;
}

// An alert to assistive technologies, so a screen reader announces it.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(ReminderAlert::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

ReminderAlert::ReminderAlert(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleFactory), true);
    (void)factoryInstalled;
    setWindowTitle(QStringLiteral("Timer"));
    // An alert closing while the main window sits in the tray must not end
    // the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // It pops up while the user may be typing elsewhere: it must not take
    // the keys, the more so as Enter closes it.
    setAttribute(Qt::WA_ShowWithoutActivating);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    setPalette(palette);
    setAutoFillBackground(true);

    Label2 = MakeLabel(this, "Label2", QRect(1, 0, 24, 15), 13, false);
    Label2->setText(QStringLiteral("Kell"));
    Label5 = MakeLabel(this, "Label5", QRect(32, 0, 113, 15), 13, false);
    Label1 = MakeLabel(this, "Label1", QRect(152, 0, 97, 15), 13, false);
    Label6 = MakeLabel(this, "Label6", QRect(5, 16, 240, 30), 13, true);
    Label7 = MakeLabel(this, "Label7", QRect(5, 42, 240, DescriptionHeight), 11, true);
    // Left of the button, below the description: two lines of the small
    // font, each whole.
    Label3 = MakeLabel(this, "Label3", QRect(5, 84, 89, 29), 11, false);
    Label3->hide();
    // Under the description, which then keeps two lines: the start note is
    // no wider than they are, and the button's row has no room for it.
    Label4 = MakeLabel(this, "Label4", QRect(5, 68, 240, 15), 11, false);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label4->hide();
    // Room above the first line for the marks over capitals, with the two or
    // three lines of these labels still whole below it. The top line's
    // labels grow down by the pixel their marks and descenders need beyond
    // 15, into the gap above the title; all three alike, so they keep one
    // baseline.
    for (QLabel* label : {Label2, Label5, Label1, Label6, Label7, Label3, Label4})
        label->setContentsMargins(RoomForMarks(label->font()));
    for (QLabel* label : {Label2, Label5, Label1}) {
        const int whole = label->contentsMargins().top() + QFontMetrics(label->font()).height();
        label->resize(label->width(), std::max(label->height(), whole));
    }

    Button1 = new QPushButton(QStringLiteral("Sulge"), this);
    Button1->setGeometry(96, 88, 65, 25);
    connect(Button1, &QPushButton::clicked, this, Reporting(this, &ReminderAlert::Button1Click));

    // Until the window system tells the frame's size, guess one like the
    // usual title bar and border.
    resize(OuterSize - QSize(8, 27));
    PlaceInSlot(0);
    fitTimer_.setInterval(20);
    connect(&fitTimer_, &QTimer::timeout, this, Reporting(this, &ReminderAlert::FitOuterSize));
}

void ReminderAlert::ShowReminder(const DueReminder& reminder)
{
    Label5->setText(reminder.checkTime);
    Label6->setText(DecodeText(reminder.title));
    Label7->setText(DecodeText(reminder.description));
    Label1->setText(DecodeText(reminder.channel));
    Label3->setText(reminder.late ? QStringLiteral("Hilinenud, algus\n") + reminder.dueTime : QString());
    Label3->setVisible(reminder.late);
    const QString note = StartNoteText(reminder);
    Label4->setText(note);
    Label4->setVisible(!note.isEmpty());
    // Two whole lines of the description above the note, the note whole
    // below them, ending above the button.
    const int line = QFontMetrics(Label7->font()).lineSpacing();
    const int twoLines = Label7->contentsMargins().top() + 2 * line;
    Label7->resize(Label7->width(), note.isEmpty() ? DescriptionHeight : twoLines);
    const int noteHeight = Label4->contentsMargins().top() + QFontMetrics(Label4->font()).height();
    Label4->setGeometry(5, std::min(Label7->y() + twoLines, Button1->y() - noteHeight), 240, noteHeight);
    // What a screen reader announces: the top line, the programme, and that
    // it comes late or when it starts.
    QStringList said{Label2->text() + u' ' + Label5->text(), Label1->text(), Label6->text()};
    if (reminder.late)
        said << QString(Label3->text()).replace(u'\n', u' ');
    said << note;
    said.removeAll(QString());
    setAccessibleDescription(said.join(QStringLiteral(", ")));
}

void ReminderAlert::Button1Click()
{
    hide();
    close();
}

void ReminderAlert::FormKeyPress(QChar Key)
{
    if (Key.unicode() == 13 || Key.unicode() == 27)
        Button1Click();
}

void ReminderAlert::PlaceInSlot(int slot)
{
    slot_ = slot;
    place_ = CascadePlace(AvailableScreenAreas(), QRect(Place, OuterSize), slot, CascadeStep);
    move(place_);
}

void ReminderAlert::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const QChar typed = key == Qt::Key_Escape                           ? QChar(27)
                        : key == Qt::Key_Return || key == Qt::Key_Enter ? QChar(13)
                        : event->text().isEmpty()                       ? QChar()
                                                                        : event->text().front();
    if (typed.isNull()) {
        QWidget::keyPressEvent(event);
        return;
    }
    ReportingErrors([this, typed] { FormKeyPress(typed); });
}

void ReminderAlert::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        QAccessibleEvent shown(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
    fitTries_ = 0;
    FitOuterSize();
    if (!fitted_)
        fitTimer_.start();
}

// The fixed place and size are those of the window with its frame. Some
// window systems tell the frame's size only a moment after the window shows,
// so keep asking for a little while; without a frame the window is the
// whole of it.
void ReminderAlert::FitOuterSize()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull() && ++fitTries_ < FitTries)
        return;
    fitTimer_.stop();
    fitted_ = true;
    resize(OuterSize - frame);
    move(place_);
}

} // namespace kavalo
