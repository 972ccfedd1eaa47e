#include "reminders/reminderalert.h"

#include "data/codepage.h"
#include "data/messages.h"
#include "reminders/duecheck.h"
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
// Between the window's edges and its texts, as in the skinned windows.
constexpr int InnerMargin = 5;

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

    timeWordLabel_ = MakeLabel(this, "Label2", QRect(InnerMargin, 0, 24, 15), 13, false);
    timeWordLabel_->setText(QStringLiteral("Kell"));
    checkTimeLabel_ = MakeLabel(this, "Label5", QRect(32, 0, 113, 15), 13, false);
    channelLabel_ = MakeLabel(this, "Label1", QRect(152, 0, 95, 15), 13, false);
    titleLabel_ = MakeLabel(this, "Label6", QRect(InnerMargin, 16, 240, 30), 13, true);
    descriptionLabel_ = MakeLabel(this, "Label7", QRect(InnerMargin, 42, 240, DescriptionHeight), 11, true);
    // Left of the button, below the description: two lines of the small
    // font, each whole.
    lateLabel_ = MakeLabel(this, "Label3", QRect(InnerMargin, 84, 89, 29), 11, false);
    lateLabel_->hide();
    // Under the description, which then keeps two lines: the start note is
    // no wider than they are, and the button's row has no room for it.
    startLabel_ = MakeLabel(this, "Label4", QRect(InnerMargin, 68, 240, 15), 11, false);
    startLabel_->setFont(BoldFont(startLabel_->font(), devicePixelRatioF()));
    startLabel_->hide();
    // Room above the first line for the marks over capitals, with the two or
    // three lines of these labels still whole below it. The top line's
    // labels grow down by the pixel their marks and descenders need beyond
    // 15, into the gap above the title; all three alike, so they keep one
    // baseline.
    for (QLabel* label :
         {timeWordLabel_, checkTimeLabel_, channelLabel_, titleLabel_, descriptionLabel_, lateLabel_, startLabel_})
        label->setContentsMargins(RoomForMarks(label->font()));
    for (QLabel* label : {timeWordLabel_, checkTimeLabel_, channelLabel_}) {
        const int whole = label->contentsMargins().top() + QFontMetrics(label->font()).height();
        label->resize(label->width(), std::max(label->height(), whole));
    }

    closeButton_ = new QPushButton(QStringLiteral("Sulge"), this);
    closeButton_->setGeometry(96, 88, 65, 25);
    connect(closeButton_, &QPushButton::clicked, this, Reporting(this, &ReminderAlert::Dismiss));

    // Until the window system tells the frame's size, guess one like the
    // usual title bar and border.
    resize(OuterSize - QSize(8, 27));
    PlaceInSlot(0);
    fitTimer_.setInterval(20);
    connect(&fitTimer_, &QTimer::timeout, this, Reporting(this, &ReminderAlert::FitOuterSize));
}

void ReminderAlert::ShowReminder(const DueReminder& reminder)
{
    checkTimeLabel_->setText(reminder.checkTime);
    titleLabel_->setText(DecodeText(reminder.title));
    descriptionLabel_->setText(DecodeText(reminder.description));
    channelLabel_->setText(DecodeText(reminder.channel));
    lateLabel_->setText(reminder.late ? QStringLiteral("Hilinenud, algus\n") + reminder.dueTime : QString());
    lateLabel_->setVisible(reminder.late);
    const QString note = StartNoteText(reminder);
    startLabel_->setText(note);
    startLabel_->setVisible(!note.isEmpty());
    // Two whole lines of the description above the note, the note whole
    // below them, ending above the button.
    const int line = QFontMetrics(descriptionLabel_->font()).lineSpacing();
    const int twoLines = descriptionLabel_->contentsMargins().top() + 2 * line;
    descriptionLabel_->resize(descriptionLabel_->width(), note.isEmpty() ? DescriptionHeight : twoLines);
    const int noteHeight = startLabel_->contentsMargins().top() + QFontMetrics(startLabel_->font()).height();
    startLabel_->setGeometry(InnerMargin, std::min(descriptionLabel_->y() + twoLines, closeButton_->y() - noteHeight), 240,
                             noteHeight);
    // What a screen reader announces: the top line, the programme, and that
    // it comes late or when it starts.
    QStringList said{timeWordLabel_->text() + u' ' + checkTimeLabel_->text(), channelLabel_->text(),
                     titleLabel_->text()};
    if (reminder.late)
        said << QString(lateLabel_->text()).replace(u'\n', u' ');
    said << note;
    said.removeAll(QString());
    setAccessibleDescription(said.join(QStringLiteral(", ")));
}

void ReminderAlert::Dismiss()
{
    hide();
    close();
}

void ReminderAlert::DismissOnKey(QChar key)
{
    if (key.unicode() == 13 || key.unicode() == 27)
        Dismiss();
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
    ReportingErrors([this, typed] { DismissOnKey(typed); });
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
