#include "schedule/Unit2.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "schedule/detailsballoon.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/ellipslabel.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace kavalo {

ScheduleRowTable<SkinPicture> ScheduleRowImages;
ScheduleRowTable<EllipsLabel> ScheduleTimeLabels;
ScheduleRowTable<EllipsLabel> ScheduleTitleLabels;

TForm2* Form2 = nullptr;

namespace {

constexpr int WindowWidth = 320;
constexpr int TopStripHeight = 12;
constexpr int BottomStripHeight = 6;
constexpr int RowHeight = 13;

const QColor OnAirRed(255, 0, 0);
const QColor LastRowGreen(0, 128, 0);

// MS Sans Serif where the system has it; otherwise the main window's font.
QFont WindowFont()
{
    QFont font = ProgramFont(8);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), font.family()});
    return font;
}

SkinPicture* Picture(QWidget* parent, const char* picture, QRect place)
{
    auto* control = new SkinPicture(parent);
    control->SetPicture(SkinPixmap(picture));
    control->setGeometry(place);
    return control;
}

int RowOf(QObject* sender)
{
    const auto* label = qobject_cast<EllipsLabel*>(sender);
    return label && label->Tag() >= 1 && label->Tag() <= ScheduleRowCapacity ? label->Tag() : 0;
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
      Image1(Picture(this, ":/topstrip.png", QRect(0, 0, WindowWidth, TopStripHeight))),
      Image2(Picture(this, ":/bottomstrip.png", QRect(0, TopStripHeight, WindowWidth, BottomStripHeight))),
      imgclosebut(Picture(this, ":/closebutton.png", QRect(305, 2, 8, 8)))
{
    // Closing this window never ends the program, even with the main
    // window in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(width(), TopStripHeight + BottomStripHeight);

    imgclosebut->setCursor(Qt::PointingHandCursor);
    imgclosebut->setAccessibleName(QStringLiteral("Sulge"));
    connect(Image1, &SkinPicture::mouseDown, this, &TForm2::Image1MouseDown);
    connect(Image2, &SkinPicture::mouseDown, this, &TForm2::Image2MouseDown);
    connect(imgclosebut, &SkinPicture::clicked, this, &TForm2::imgclosebutClick);
    Image1->installEventFilter(this);
    Image2->installEventFilter(this);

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
    resize(settings.ReadInteger(SettingsSection, DayWidthKey, 200), height());
    move(settings.ReadInteger(SettingsSection, DayLeftKey, 200), settings.ReadInteger(SettingsSection, DayTopKey, 200));
    ApplyBalloonPlacement(bc1, settings.ReadInteger(SettingsSection, DayBalloonCornerKey, 1));
}

void TForm2::FormDestroy() { StoreGeometry(); }

void TForm2::StoreGeometry() const
{
    IniBatch batch{IniFile(SettingsFile())};
    batch.WriteInteger(SettingsSection, DayTopKey, y());
    batch.WriteInteger(SettingsSection, DayLeftKey, x());
    batch.WriteInteger(SettingsSection, DayWidthKey, width());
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

void TForm2::Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartMoving(Image1, Button, Pos);
}

void TForm2::Image2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartMoving(Image2, Button, Pos);
}

void TForm2::imgclosebutClick() { close(); }

void TForm2::LabelkellClick(QObject*)
{
    // A start time will pre-fill a reminder once the reminders page exists.
}

void TForm2::LabelsaadeClick(QObject* Sender)
{
    const int row = RowOf(Sender);
    EllipsLabel* label = row ? ScheduleTitleLabels[static_cast<std::size_t>(row)].data() : nullptr;
    if (!label)
        return;
    ShowDetailsBalloon(bc1, DayBalloonLineLengthKey, label->Text(), label->Hint());
}

void TForm2::BuildScheduleRows(const std::vector<ScheduleEntry>& programmes, ScheduleMark mark)
{
    const int count = std::min(static_cast<int>(programmes.size()), ScheduleRowCapacity);
    resize(WindowWidth, RowHeight * count + TopStripHeight + BottomStripHeight);
    Image1->setGeometry(0, 0, width(), TopStripHeight);
    Image2->setGeometry(0, height() - BottomStripHeight, width(), BottomStripHeight);

    const QPixmap rowPicture = SkinPixmap(":/rowback.png");
    QFont labelFont = font();
    labelFont.setPointSize(8);
    for (int i = 1; i <= count; ++i) {
        const ScheduleEntry& programme = programmes[static_cast<std::size_t>(i - 1)];
        const int top = TopStripHeight + RowHeight * (i - 1);
        const auto slot = static_cast<std::size_t>(i);

        auto* image = new SkinPicture(this);
        image->SetPicture(rowPicture);
        image->setGeometry(0, top, width(), RowHeight);
        image->SetTag(i);

        auto* time = new EllipsLabel(this);
        time->setGeometry(6, top, 30, RowHeight);
        time->SetText(DecodeText(programme.time));

        auto* title = new EllipsLabel(this);
        title->setGeometry(36, top, width() - 42, RowHeight);
        title->SetText(DecodeText(programme.title));
        title->SetHint(DecodeText(programme.description));

        for (EllipsLabel* label : {time, title}) {
            label->SetTag(i);
            label->setFont(labelFont);
            label->SetClickable(true);
        }
        connect(time, &EllipsLabel::clicked, this, [this, time] { LabelkellClick(time); });
        connect(title, &EllipsLabel::clicked, this, [this, title] { LabelsaadeClick(title); });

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
    // Like the main window, the program's windows keep off the taskbar.
    HideTaskbarButton(this);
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
    // While a strip is followed by hand, the window goes where the mouse goes
    // until every button is up.
    if (following_ && watched == following_) {
        if (event->type() == QEvent::MouseMove) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            following_ = nullptr;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::StartMoving(SkinPicture* strip, Qt::MouseButton button, QPoint pos)
{
    // The window manager's move ends on a left-button release only, so only
    // a left press is handed to it; other buttons, and window systems that
    // refuse, are followed by hand.
    QWindow* window = windowHandle();
    if (button == Qt::LeftButton && window && window->startSystemMove())
        return;
    following_ = strip;
    grabOffset_ = strip->mapToGlobal(pos) - this->pos();
}

void ShowDaySchedule(int row, const QString& displayName)
{
    const QDate date = BroadcastDate(ScheduleCutoffHour);
    delete Form2;
    Form2 = nullptr;
    Form2 = new TForm2;
    Form2->setWindowTitle(displayName);

    const std::vector<ScheduleEntry> programmes = ReadChannelDay(date, ChannelCodeOfRow(row));
    if (programmes.empty())
        return;
    std::vector<std::string> startTimes;
    startTimes.reserve(programmes.size());
    for (const ScheduleEntry& programme : programmes)
        startTimes.push_back(programme.time);
    Form2->BuildScheduleRows(programmes, OnAirMark(startTimes, Now().time()));
}

} // namespace kavalo
