/*
 * Shows one channel's day schedule in a window of its own. ShowDaySchedule replaces the former
 * window, reads the day's programmes and has BuildScheduleRows lay out a picture, a time label and
 * a title label for each row. The labels carry their row number as a tag, by which a click finds
 * its row again: a time opens the settings dialog with a reminder pre-filled, a title opens a
 * details balloon. The window's place is read from the settings on creation and written back on
 * closing or destruction if it has changed.
 */
#include "schedule/Unit2.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "schedule/detailsballoon.h"
#include "settings/reminderpage.h"
#include "settings/seaded.h"
#include "ui/messages.h"
#include "ui/desktop.h"
#include "ui/ellipslabel.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabWidget>

namespace kavalo {

namespace {

const QColor OnAirRed(255, 0, 0);
const QColor LastRowGreen(0, 128, 0);

// MS Sans Serif where the system has it; otherwise the main window's font.
QFont WindowFont()
{
    QFont font = ProgramFont(8);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), font.family()});
    return font;
}

// Gives 0, which is no row, for a null sender, one that is not an EllipsLabel, or a tag out of
// range. The click handlers test for it before they index the label arrays.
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

// The base class makes both strips, and it is constructed before the members, so TopStrip() and
// BottomStrip() can be asked for them here.
TForm2::TForm2(QWidget* parent)
    : SkinnedWindow(QSize(SkinWidth, TopStripHeight + BottomStripHeight), parent), Image1(TopStrip()),
      Image2(BottomStrip()), imgclosebut(MakeSkinPicture(this, ":/closebutton.png", QRect(305, 2, 8, 8)))
{
    // Closing this window never ends the program, even with the main
    // window in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(WindowFont());
    setFocusPolicy(Qt::StrongFocus);

    imgclosebut->setCursor(Qt::PointingHandCursor);
    imgclosebut->setAccessibleName(QStringLiteral("Sulge"));
    connect(Image1, &SkinPicture::mouseDown, this, Reporting(this, &TForm2::Image1MouseDown));
    connect(Image2, &SkinPicture::mouseDown, this, Reporting(this, &TForm2::Image2MouseDown));
    connect(imgclosebut, &SkinPicture::clicked, this, Reporting(this, &TForm2::imgclosebutClick));

    FormCreate();
}

TForm2::~TForm2()
{
    // An exception leaving a destructor ends the program, and storing the place can raise one.
    ReportingErrors([this] { FormDestroy(); });
}

void TForm2::FormCreate()
{
    const IniFile settings(SettingsFile());
    resize(settings.ReadInteger(SettingsSection, DayWidthKey, 200), height());
    MoveToStoredPlace({settings.ReadInteger(SettingsSection, DayLeftKey, 200),
                       settings.ReadInteger(SettingsSection, DayTopKey, 200)});
    ApplyBalloonPlacement(bc1, settings.ReadInteger(SettingsSection, DayBalloonCornerKey, 1));
    // Taken from the window after the resize and move, so that StoreGeometry compares like with
    // like. The height is held at 0 because it follows the number of rows and is not stored.
    storedPlace_ = QRect(x(), y(), width(), 0);
}

void TForm2::FormDestroy()
{
    // Skipped once WritePlaceInto has handed the place to a batch, so it is not written a second
    // time.
    if (!placeStoredElsewhere_)
        StoreGeometry();
}

// Only adds the place to the batch; committing it is up to the caller.
void TForm2::WritePlaceInto(IniBatch& settings)
{
    WritePlace(settings, DayTopKey, DayLeftKey, DayWidthKey);
    placeStoredElsewhere_ = true;
}

void TForm2::StoreGeometry()
{
    // A place the file already holds is not written again: each click on a
    // channel name renews this window, and a settings file that may not be
    // written would be reported at every click.
    SyncWindowPosition(this);
    if (storedPlace_ == QRect(x(), y(), width(), 0))
        return;
    Explaining("Päevakava akna asukohta ei salvestatud", [this] { StorePlace(DayTopKey, DayLeftKey, DayWidthKey); });
    // Remembered after the write, so a later call with the window unmoved, as when it is destroyed
    // after closing, returns early.
    storedPlace_ = QRect(x(), y(), width(), 0);
}

void TForm2::FormClose()
{
    // Balloons go first, so a place that cannot be written does not leave them open.
    CloseAllBalloons();
    StoreGeometry();
}

void TForm2::FormKeyPress(QChar Key)
{
    // 27 is Esc, in the form keyPressEvent passes it.
    if (Key.unicode() == 27)
        close();
}

void TForm2::Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image1, Button, Pos);
}

void TForm2::Image2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image2, Button, Pos);
}

void TForm2::imgclosebutClick() { close(); }

void TForm2::LabelkellClick(QObject* Sender)
{
    const int row = RowOf(Sender);
    const EllipsLabel* time = row ? ScheduleTimeLabels[row] : nullptr;
    if (!time)
        return;
    // May be null; the reminder is then pre-filled with an empty title and description.
    const EllipsLabel* title = ScheduleTitleLabels[row];
    // Taken before the dialog opens: the labels are this window's.
    const ReminderPrefill prefill{windowTitle(), time->Text(), title ? title->Text() : QString(),
                                  title ? title->Hint() : QString(), ScheduleDate};
    TPagesDlg* dialog = OpenSettingsDialog();
    if (!dialog)
        return;
    // The reminders page is brought to the front before it is filled, whichever page the dialog
    // had open.
    dialog->PageControl1->setCurrentWidget(dialog->Timerid);
    dialog->Timerid->PrefillReminder(prefill);
}

void TForm2::LabelsaadeClick(QObject* Sender)
{
    const int row = RowOf(Sender);
    EllipsLabel* label = row ? ScheduleTitleLabels[row] : nullptr;
    if (!label)
        return;
    // The hint is the programme's description, put there by BuildScheduleRows.
    ShowDetailsBalloon(bc1, DayBalloonLineLengthKey, label->Text(), label->Hint());
}

// Meant for a window without rows: it removes none, so a second call would lay new labels over the
// old ones. The widgets are children of the window and are destroyed with it.
void TForm2::BuildScheduleRows(const std::vector<ScheduleEntry>& programmes, ScheduleMark mark)
{
    // Programmes beyond the capacity get no row. Rows count from 1, so row 1 shows programmes[0].
    const int count = std::min(static_cast<int>(programmes.size()), ScheduleRowCapacity);
    SizeForRows(count);

    const QPixmap rowPicture = RowPicture();
    QFont labelFont = font();
    labelFont.setPointSize(8);
    for (int i = 1; i <= count; ++i) {
        const ScheduleEntry& programme = programmes[static_cast<std::size_t>(i - 1)];
        const int top = SkinRowTop(i);

        // Made before the labels, because later siblings stack on top and the picture would
        // otherwise cover the text.
        auto* image = new SkinPicture(rowPicture, this);
        image->setGeometry(0, top, width(), SkinRowHeight);
        image->SetTag(i);

        auto* time = new EllipsLabel(this);
        time->setGeometry(6, top, 30, SkinRowHeight);
        time->SetText(DecodeText(programme.time));

        auto* title = new EllipsLabel(this);
        // Starts where the time label ends (6 + 30) and leaves 6 pixels free on the right: a
        // window 200 wide gives a title of 158.
        title->setGeometry(36, top, width() - 42, SkinRowHeight);
        title->SetText(DecodeText(programme.title));
        title->SetHint(DecodeText(programme.description));

        for (EllipsLabel* label : {time, title}) {
            label->SetTag(i);
            label->setFont(labelFont);
            label->SetClickable(true);
        }
        // The lambda passes the label on as the sender, since the handlers find the row by its
        // tag.
        connect(time, &EllipsLabel::clicked, this, Reporting([this, time] { LabelkellClick(time); }));
        connect(title, &EllipsLabel::clicked, this, Reporting([this, title] { LabelsaadeClick(title); }));

        ScheduleRowImages.Slot(i) = image;
        ScheduleTimeLabels.Slot(i) = time;
        ScheduleTitleLabels.Slot(i) = title;
        image->show();
        time->show();
        title->show();
    }

    // A mark on row 0, or on a programme cut off by the capacity, colours nothing.
    if (mark.row >= 1 && mark.row <= count) {
        const QColor colour = mark.colour == MarkColour::Red ? OnAirRed : LastRowGreen;
        Colour(ScheduleTimeLabels[mark.row], colour);
        Colour(ScheduleTitleLabels[mark.row], colour);
    }
    // The rows were created after the close picture and so lie above it until it is raised.
    imgclosebut->raise();
    show();
    // Like the main window, the program's windows keep off the taskbar.
    HideTaskbarButton(this);
    raise();
    activateWindow();
}

// Each reports its own errors: none may unwind into Qt.

void TForm2::closeEvent(QCloseEvent* event)
{
    ReportingErrors([this] { FormClose(); });
    // Accepted even when storing the place failed: the error is reported and the window still
    // closes.
    event->accept();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Keys such as Shift have no text, and front() must not be called on an empty string; they
    // give a null character, which is passed over below.
    const QChar key = event->key() == Qt::Key_Escape ? QChar(27)
                      : event->text().isEmpty()     ? QChar()
                                                    : event->text().front();
    if (!key.isNull())
        ReportingErrors([this, key] { FormKeyPress(key); });
}

TForm2& RenewDaySchedule()
{
    // The old window must go first: its destructor stores its place, which the new one's
    // FormCreate then reads, so the schedule reopens where it stood.
    DestroyDaySchedule();
    Form2 = new TForm2;
    return *Form2;
}

// Deleting a null pointer does nothing, so this may be called with no window open.
void DestroyDaySchedule() { delete Form2.data(); }

void ShowDaySchedule(int row, const QString& displayName)
{
    // Taken once, so the file read and the date handed to a reminder agree even if the cutoff hour
    // passes in between.
    const QDate date = BroadcastDate(ScheduleCutoffHour);
    TForm2& window = RenewDaySchedule();
    window.setWindowTitle(displayName);
    window.ScheduleDate = date;

    DayFileFaultReport faults;
    const std::vector<ScheduleEntry> programmes = ReadChannelDay(date, ChannelCodeOfRow(row), displayName, faults);
    // The former window is already gone by now and the new one stays unshown; the user gets only
    // what the fault report has to say.
    if (programmes.empty()) {
        faults.Tell();
        return;
    }
    std::vector<std::string> startTimes;
    startTimes.reserve(programmes.size());
    for (const ScheduleEntry& programme : programmes)
        startTimes.push_back(programme.time);
    // The start times keep the order of the programmes, so the marked row number fits the rows
    // built from the same list.
    window.BuildScheduleRows(programmes, OnAirMark(startTimes, Now().time()));
    faults.Tell();
}

} // namespace kavalo
