#include "schedule/Unit2.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "schedule/detailsballoon.h"
#include "schedule/schedulelabel.h"
#include "ui/application.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

namespace kavalo {

ScheduleRowTable<QLabel> ScheduleRowImages;
ScheduleRowTable<ScheduleLabel> ScheduleTimeLabels;
ScheduleRowTable<ScheduleLabel> ScheduleTitleLabels;

TForm2* Form2 = nullptr;

namespace {

constexpr int WindowWidth = 320;
constexpr int TopStripHeight = 12;
constexpr int BottomStripHeight = 6;
constexpr int RowHeight = 13;

const QColor OnAirRed(255, 0, 0);
const QColor LastRowGreen(0, 128, 0);

QFont WindowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QLabel* Picture(QWidget* parent, const QString& resource)
{
    auto* picture = new QLabel(parent);
    picture->setPixmap(QPixmap(resource));
    picture->setScaledContents(true);
    return picture;
}

int RowOf(QObject* sender)
{
    const auto* label = qobject_cast<ScheduleLabel*>(sender);
    return label && label->Tag >= 1 && label->Tag <= ScheduleRowCapacity ? label->Tag : 0;
}

void Colour(QWidget* label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      Image1(Picture(this, QStringLiteral(":/topstrip.png"))),
      Image2(Picture(this, QStringLiteral(":/bottomstrip.png"))),
      imgclosebut(Picture(this, QStringLiteral(":/closebutton.png")))
{
    // Closing this window never ends the program, even with the main
    // window in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(WindowFont());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    Image1->setGeometry(0, 0, WindowWidth, TopStripHeight);
    Image2->setGeometry(0, TopStripHeight, WindowWidth, BottomStripHeight);
    imgclosebut->setGeometry(305, 2, 8, 8);
    imgclosebut->setCursor(Qt::PointingHandCursor);
    imgclosebut->setAccessibleName(QStringLiteral("Sulge"));
    for (QLabel* control : {Image1, Image2, imgclosebut})
        control->installEventFilter(this);
    resize(width(), TopStripHeight + BottomStripHeight);

    bc1.Duration = 0;
    bc1.BalloonType = blnInfo;
    bc1.AnimationType = baBlend;
    bc1.AnimationSpeed = 300;
    bc1.Position = blnArrowTopLeft;
    FormCreate();
}

TForm2::~TForm2()
{
    ReportingErrors([this] { FormDestroy(); });
}

void TForm2::FormCreate()
{
    const IniFile settings(SettingsFile());
    resize(settings.ReadInteger("seaded", "f2laius", 200), height());
    move(settings.ReadInteger("seaded", "f2lastleft", 200), settings.ReadInteger("seaded", "f2lasttop", 200));
    ApplyBalloonPlacement(bc1, settings.ReadInteger("seaded", "b2tyyp", 1));
}

void TForm2::FormDestroy() { StoreGeometry(); }

void TForm2::StoreGeometry() const
{
    IniBatch batch{IniFile(SettingsFile())};
    batch.WriteInteger("seaded", "f2lasttop", y());
    batch.WriteInteger("seaded", "f2lastleft", x());
    batch.WriteInteger("seaded", "f2laius", width());
    batch.Commit();
}

void TForm2::FormClose()
{
    CloseAllBalloons();
    StoreGeometry();
}

void TForm2::FormKeyPress(QChar Key)
{
    if (Key.unicode() == 27)
        close();
}

void TForm2::Image1MouseDown(QMouseEvent* event) { StartMoving(event); }

void TForm2::Image2MouseDown(QMouseEvent* event) { StartMoving(event); }

void TForm2::imgclosebutClick() { close(); }

void TForm2::LabelkellClick(QObject*)
{
    // A start time will pre-fill a reminder once the reminders page exists.
}

void TForm2::LabelsaadeClick(QObject* Sender)
{
    const int row = RowOf(Sender);
    ScheduleLabel* label = row ? ScheduleTitleLabels[static_cast<std::size_t>(row)].data() : nullptr;
    if (!label)
        return;
    ShowDetailsBalloon(bc1, "b2reapikkus", label->text(), label->Hint);
}

void TForm2::BuildScheduleRows(const std::vector<ProgrammeLine>& programmes, ScheduleMark mark)
{
    const int count = std::min(static_cast<int>(programmes.size()), ScheduleRowCapacity);
    resize(WindowWidth, RowHeight * count + TopStripHeight + BottomStripHeight);
    Image1->setGeometry(0, 0, width(), TopStripHeight);
    Image2->setGeometry(0, height() - BottomStripHeight, width(), BottomStripHeight);

    const QPixmap rowPicture(QStringLiteral(":/rowback.png"));
    QFont labelFont = font();
    labelFont.setPointSize(8);
    for (int i = 1; i <= count; ++i) {
        const ProgrammeLine& programme = programmes[static_cast<std::size_t>(i - 1)];
        const int top = TopStripHeight + RowHeight * (i - 1);
        const auto slot = static_cast<std::size_t>(i);

        auto* image = new QLabel(this);
        image->setPixmap(rowPicture);
        image->setScaledContents(true);
        image->setGeometry(0, top, width(), RowHeight);

        auto* time = new ScheduleLabel(this);
        time->setGeometry(6, top, 30, RowHeight);
        time->setText(DecodeText(programme.time));

        auto* title = new ScheduleLabel(this);
        title->setGeometry(36, top, width() - 42, RowHeight);
        title->setText(DecodeText(programme.title));
        title->Hint = DecodeText(programme.description);
        title->setAccessibleDescription(title->Hint);

        for (ScheduleLabel* label : {time, title}) {
            label->Tag = i;
            label->setFont(labelFont);
            label->setCursor(Qt::PointingHandCursor);
        }
        connect(time, &ScheduleLabel::Click, this, [this, time] { LabelkellClick(time); });
        connect(title, &ScheduleLabel::Click, this, [this, title] { LabelsaadeClick(title); });

        ScheduleRowImages[slot] = image;
        ScheduleTimeLabels[slot] = time;
        ScheduleTitleLabels[slot] = title;
        image->show();
        time->show();
        title->show();
    }

    if (mark.row >= 1 && mark.row <= count) {
        const QColor colour = mark.colour == MarkColour::Red ? OnAirRed : LastRowGreen;
        const auto slot = static_cast<std::size_t>(mark.row);
        Colour(ScheduleTimeLabels[slot], colour);
        Colour(ScheduleTitleLabels[slot], colour);
    }
    imgclosebut->raise();
    show();
    raise();
    activateWindow();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(QChar(27));
    else if (!event->text().isEmpty())
        FormKeyPress(event->text().front());
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool motion = type == QEvent::MouseMove;
    if (!press && !release && !motion)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);

    if (watched == Image1 || watched == Image2) {
        if (press) {
            if (watched == Image1)
                Image1MouseDown(mouse);
            else
                Image2MouseDown(mouse);
        } else if (motion && following_) {
            move(mouse->globalPosition().toPoint() - grabOffset_);
        } else if (release) {
            following_ = following_ && mouse->buttons() != Qt::NoButton;
        }
        return true;
    }
    if (watched == imgclosebut) {
        if (press) {
            closePressed_ = mouse->button() == Qt::LeftButton;
        } else if (release) {
            const bool click = closePressed_ && mouse->button() == Qt::LeftButton &&
                               imgclosebut->rect().contains(mouse->position().toPoint());
            closePressed_ = false;
            if (click)
                imgclosebutClick();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::StartMoving(QMouseEvent* event)
{
    // The window manager's move follows the left button only; other buttons
    // and window systems that refuse are followed by hand.
    QWindow* window = windowHandle();
    if (event->button() == Qt::LeftButton && window && window->startSystemMove())
        return;
    following_ = true;
    grabOffset_ = event->globalPosition().toPoint() - pos();
}

void ShowDaySchedule(int row, const QString& displayName)
{
    const QDate date = BroadcastDate(ScheduleCutoffHour);
    delete Form2;
    Form2 = nullptr;
    Form2 = new TForm2;
    Form2->setWindowTitle(displayName);

    const std::vector<ProgrammeLine> programmes = ReadChannelDay(date, ChannelCodeOfRow(row));
    if (programmes.empty())
        return;
    std::vector<std::string> startTimes;
    startTimes.reserve(programmes.size());
    for (const ProgrammeLine& programme : programmes)
        startTimes.push_back(programme.time);
    Form2->BuildScheduleRows(programmes, OnAirMark(startTimes, Now().time()));
}

} // namespace kavalo
