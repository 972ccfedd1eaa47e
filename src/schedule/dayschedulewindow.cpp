#include "schedule/dayschedulewindow.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "onair/programmespan.h"
#include "data/storeddays.h"
#include "ui/detailsballoon.h"
#include "search/searchwindow.h"
#include "settings/reminderpage.h"
#include "settings/settingsdialog.h"
#include "data/messages.h"
#include "ui/desktop.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"
#include "ui/textmarks.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <iterator>
#include <array>
#include <initializer_list>

using namespace Qt::StringLiterals;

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

int RowOf(QObject* sender)
{
    const auto* label = qobject_cast<EllipsLabel*>(sender);
    return label && label->Tag() >= 1 && label->Tag() <= ScheduleRowCapacity ? label->Tag() : 0;
}

// The white of the caption glyphs: the strip is a blue that darkens
// downwards, where black would fade into it.
const QColor StripTextColour(246, 249, 252);

// The largest small size of the program's font whose lines, marks over the
// capitals included, fit the top strip.
QFont StripFont()
{
    QFont font = ProgramFont();
    for (int pixels = 10; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (WholeLineHeight(QFontMetrics(font)) <= TopStripHeight - 1)
            break;
    }
    return font;
}

// The caption's text starts here and ends short of the day arrows.
const QRect CaptionPlace(5, 0, 274, TopStripHeight);
const QRect PreviousDayPlace(283, 2, 8, 8);
const QRect NextDayPlace(294, 2, 8, 8);

QString RowSpeech(int row)
{
    QStringList parts;
    for (const EllipsLabel* label : {ScheduleTimeLabels[row], ScheduleTitleLabels[row]})
        if (label && !label->SpokenText().isEmpty())
            parts << label->SpokenText();
    if (const EllipsLabel* title = ScheduleTitleLabels[row]; title && !title->SpokenNote().isEmpty())
        parts << title->SpokenNote();
    return parts.join(QStringLiteral(", "));
}

QPoint TitleTarget(const EllipsLabel& title)
{
    const int drawn = std::min(title.width(), QFontMetrics(title.font()).horizontalAdvance(title.DisplayedText()));
    return title.mapToGlobal(QPoint(std::max(4, drawn / 2), title.height() / 2));
}

void Colour(QWidget* label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

namespace {

// "teisipäev 22.12"
QString WeekdayAndDate(QDate date)
{
    static const std::array<const char16_t*, 7> weekdays{u"esmaspäev", u"teisipäev", u"kolmapäev", u"neljapäev",
                                                         u"reede",      u"laupäev",   u"pühapäev"};
    return QString::fromUtf16(weekdays[static_cast<std::size_t>(date.dayOfWeek() - 1)]) + QStringLiteral(" ") +
           date.toString(QStringLiteral("dd.MM"));
}

} // namespace

QString DayCaption(const QString& channel, QDate date, const QFontMetrics& metrics, int width)
{
    if (!date.isValid())
        return EndEllipsis(channel, metrics, width);
    const QString day = WeekdayAndDate(date);
    const QString between = QStringLiteral(" · ");
    // The date is what the channel's name gives way to; without the weekday
    // where even that is too long.
    for (const QString& tail : {between + day, between + date.toString(QStringLiteral("dd.MM"))}) {
        const int room = width - metrics.horizontalAdvance(tail);
        const QString name = EndEllipsis(channel, metrics, room);
        if (room > 0 && metrics.horizontalAdvance(name + tail) <= width && name != QStringLiteral("..."))
            return name + tail;
    }
    return EndEllipsis(channel + between + day, metrics, width);
}

DayScheduleWindow::DayScheduleWindow(QWidget* parent)
    : SkinnedWindow(QSize(SkinWidth, TopStripHeight + BottomStripHeight), parent), Image1(TopStrip()),
      Image2(BottomStrip()), imgclosebut(MakeSkinPicture(this, ":/closebutton.png", QRect(305, 2, 8, 8))),
      Caption(new EllipsLabel(this))
{
    // Closing this window never ends the program, even with the main
    // window in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(WindowFont());
    // The keys go to its rows and its close glyph, and on to it from there;
    // it is no stop of its own for Tab.
    setFocusPolicy(Qt::NoFocus);

    imgclosebut->setCursor(Qt::PointingHandCursor);
    imgclosebut->setAccessibleName(QStringLiteral("Sulge"));

    // The window has no visible caption of its own: the strip says which
    // channel and day it shows. Drags go through it to the strip.
    Caption->setGeometry(CaptionPlace);
    Caption->setFont(StripFont());
    Caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    Colour(Caption, StripTextColour);
    Caption->show();
    connect(Image1, &SkinPicture::mouseDown, this, Reporting(this, &DayScheduleWindow::Image1MouseDown));
    connect(Image2, &SkinPicture::mouseDown, this, Reporting(this, &DayScheduleWindow::Image2MouseDown));
    connect(imgclosebut, &SkinPicture::clicked, this, Reporting(this, &DayScheduleWindow::imgclosebutClick));
    MakeDayArrows();

    AddSearchShortcut(*this);   // Ctrl+F: "Otsi"
    // The rows' tooltips also while another program is active: the window
    // is looked at more than it is used.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    FormCreate();
}

DayScheduleWindow::~DayScheduleWindow()
{
    ReportingErrors([this] { FormDestroy(); });
}

void DayScheduleWindow::FormCreate()
{
    const IniFile settings(SettingsFile());
    resize(settings.ReadInteger(SettingsSection, DayWidthKey, 200), height());
    MoveToStoredPlace({settings.ReadInteger(SettingsSection, DayLeftKey, 200),
                       settings.ReadInteger(SettingsSection, DayTopKey, 200)});
    ApplyBalloonPlacement(bc1, settings.ReadInteger(SettingsSection, DayBalloonCornerKey, 1));
    storedPlace_ = QRect(x(), y(), width(), 0);
}

void DayScheduleWindow::FormDestroy()
{
    if (!placeStoredElsewhere_)
        StoreGeometry();
}

void DayScheduleWindow::WritePlaceInto(IniBatch& settings)
{
    WritePlace(settings, DayTopKey, DayLeftKey, DayWidthKey);
    placeStoredElsewhere_ = true;
}

void DayScheduleWindow::StoreGeometry()
{
    // A place the file already holds is not written again: each click on a
    // channel name renews this window, and a settings file that may not be
    // written would be reported at every click.
    SyncWindowPosition(this);
    if (storedPlace_ == QRect(x(), y(), width(), 0))
        return;
    Explaining("Päevakava akna asukohta ei salvestatud", [this] { StorePlace(DayTopKey, DayLeftKey, DayWidthKey); });
    storedPlace_ = QRect(x(), y(), width(), 0);
}

void DayScheduleWindow::FormClose()
{
    CloseAllBalloons();
    StoreGeometry();
}

void DayScheduleWindow::FormKeyPress(QChar Key)
{
    if (Key.unicode() == 27)
        close();
}

void DayScheduleWindow::Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image1, Button, Pos);
}

void DayScheduleWindow::Image2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image2, Button, Pos);
}

void DayScheduleWindow::imgclosebutClick() { close(); }

void DayScheduleWindow::imgprevdayClick() { ShowOtherDay(-1); }

void DayScheduleWindow::imgnextdayClick() { ShowOtherDay(1); }

void DayScheduleWindow::LabelkellClick(QObject* Sender)
{
    const int row = RowOf(Sender);
    const EllipsLabel* time = row ? ScheduleTimeLabels[row] : nullptr;
    if (!time)
        return;
    const EllipsLabel* title = ScheduleTitleLabels[row];
    // Taken before the dialog opens: the labels are this window's.
    const ReminderPrefill prefill{windowTitle(), time->Text(), title ? title->Text() : QString(),
                                  title ? title->Hint() : QString(), ScheduleDate};
    SettingsDialog* dialog = OpenSettingsDialog();
    if (!dialog)
        return;
    dialog->PageControl1->setCurrentWidget(dialog->Timerid);
    dialog->Timerid->PrefillReminder(prefill);
}

void DayScheduleWindow::LabelsaadeClick(QObject* Sender)
{
    const int row = RowOf(Sender);
    EllipsLabel* label = row ? ScheduleTitleLabels[row] : nullptr;
    if (!label)
        return;
    ShowDetailsBalloon(bc1, DayBalloonLineLengthKey, label->Text(), label->Hint());
}

void DayScheduleWindow::BuildScheduleRows(const std::vector<ScheduleEntry>& programmes, ScheduleMark mark)
{
    const int count = std::min(static_cast<int>(programmes.size()), ScheduleRowCapacity);
    SizeForRows(count);
    ShowCaption();

    const QPixmap rowPicture = RowPicture();
    const SkinText look = SkinTextOf(*this);   // the window's font at 8 points
    for (int i = 1; i <= count; ++i) {
        const ScheduleEntry& programme = programmes[static_cast<std::size_t>(i - 1)];
        const int top = SkinRowTop(i);

        auto* image = new SkinPicture(rowPicture, this);
        image->setGeometry(0, top, width(), SkinRowHeight);
        image->SetTag(i);

        auto* time = new EllipsLabel(this);
        time->setGeometry(6, top, 30, SkinRowHeight);
        time->SetText(DecodeText(programme.time));

        auto* title = new EllipsLabel(this);
        title->setGeometry(36, top, width() - 42, SkinRowHeight);
        title->SetText(DecodeText(programme.title));
        title->SetHint(DecodeText(programme.description));

        for (EllipsLabel* label : {time, title}) {
            label->SetTag(i);
            SetSkinText(*label, look);
            label->SetClickable(true);
        }
        connect(time, &EllipsLabel::clicked, this, Reporting([this, time] { LabelkellClick(time); }));
        connect(title, &EllipsLabel::clicked, this, Reporting([this, title] { LabelsaadeClick(title); }));

        ScheduleRowImages.Slot(i) = image;
        ScheduleTimeLabels.Slot(i) = time;
        ScheduleTitleLabels.Slot(i) = title;
        image->show();
        time->show();
        title->show();
    }

    ShowRowTooltips(programmes, count);

    if (mark.row >= 1 && mark.row <= count) {
        const QColor colour = mark.colour == MarkColour::Red ? OnAirRed : LastRowGreen;
        Colour(ScheduleTimeLabels[mark.row], colour);
        Colour(ScheduleTitleLabels[mark.row], colour);
    }
    // Read aloud: the programme that is on air, which the green of the last
    // row does not always mean.
    std::vector<std::string> startTimes;
    for (int i = 1; i <= count; ++i)
        startTimes.push_back(programmes[static_cast<std::size_t>(i - 1)].time);
    // Only the broadcast day under way has a programme on air; another day
    // comes without a mark.
    if (const int onAir = OnAirProgramme(startTimes, Now().time());
        mark.colour != MarkColour::None && onAir >= 1 && onAir <= count)
        ScheduleTitleLabels[onAir]->SetSpokenNote(QStringLiteral("eetris"));

    MakeRowKeys(count);
    ShowDayArrows();
    imgclosebut->raise();
    show();
    // Like the main window, the program's windows keep off the taskbar.
    HideTaskbarButton(this);
    raise();
    activateWindow();
}

void DayScheduleWindow::ShowRowTooltips(const std::vector<ScheduleEntry>& programmes, int count)
{
    // Each row's start and end, the end being the next row's start.
    for (int i = 1; i <= count; ++i) {
        const QString tip = ScheduleRowTooltip(programmes, static_cast<std::size_t>(i - 1));
        for (EllipsLabel* label : {ScheduleTimeLabels[i], ScheduleTitleLabels[i]})
            label->SetToolTipSource([tip] { return tip; });
    }
}

void DayScheduleWindow::ShowCaption()
{
    Caption->SetText(DayCaption(windowTitle(), ScheduleDate, QFontMetrics(Caption->font()), Caption->width()));
    Caption->SetSpokenText(windowTitle() + (ScheduleDate.isValid()
                                                ? QStringLiteral(", ") + ScheduleDate.toString(QStringLiteral("dd.MM.yyyy"))
                                                : QString()));
    Caption->raise();
}

void DayScheduleWindow::MakeRowKeys(int count)
{
    if (!RowKeys) {
        RowKeys = new RowFocus(this);
        RowKeys->setAccessibleName(QStringLiteral("Saated"));
        RowKeys->SetRowSpeech(&RowSpeech);
        connect(RowKeys, &RowFocus::rowEntered, this, Reporting([this](int row) {
                    LabelkellClick(ScheduleTimeLabels[row]);
                }));
        connect(RowKeys, &RowFocus::rowSpaced, this, Reporting([this](int row) {
                    EllipsLabel* title = ScheduleTitleLabels[row];
                    if (!title)
                        return;
                    const ScopedBalloonTarget target(TitleTarget(*title));
                    LabelsaadeClick(title);
                }));
    }
    RowKeys->SetRowCount(count);
}

void DayScheduleWindow::MakeDayArrows()
{
    imgprevday = MakeSkinPicture(this, ":/prevdaybutton.png", PreviousDayPlace);
    imgnextday = MakeSkinPicture(this, ":/nextdaybutton.png", NextDayPlace);
    imgprevday->setAccessibleName(u"Eelmine päev"_s);
    imgnextday->setAccessibleName(u"Järgmine päev"_s);
    for (SkinPicture* arrow : {imgprevday, imgnextday}) {
        arrow->setCursor(Qt::PointingHandCursor);
        arrow->hide();   // until a day is shown and another lies that way
    }
    connect(imgprevday, &SkinPicture::clicked, this, Reporting(this, &DayScheduleWindow::imgprevdayClick));
    connect(imgnextday, &SkinPicture::clicked, this, Reporting(this, &DayScheduleWindow::imgnextdayClick));
}

void DayScheduleWindow::ShowDayArrows()
{
    imgprevday->setVisible(OtherStoredDay(-1).isValid());
    imgnextday->setVisible(OtherStoredDay(1).isValid());
    // Tab goes from the rows over the arrows, left to right, and on to the
    // close glyph, the first in the chain.
    if (RowKeys) {
        setTabOrder(RowKeys, imgprevday);
        setTabOrder(imgprevday, imgnextday);
    }
    imgprevday->raise();
    imgnextday->raise();
}

QDate DayScheduleWindow::OtherStoredDay(int step) const
{
    if (!ScheduleDate.isValid() || step == 0)
        return {};
    // Days whose file lacks the channel are passed over: moving onto one
    // would leave nothing to show, and the window would vanish under the keys.
    const std::vector<QDate> days = StoredDays();
    const auto hasProgrammes = [this](QDate day) { return !ReadChannelDay(day, ChannelCode).empty(); };
    if (step < 0) {
        const auto first = std::make_reverse_iterator(std::lower_bound(days.begin(), days.end(), ScheduleDate));
        const auto it = std::find_if(first, days.rend(), hasProgrammes);
        return it == days.rend() ? QDate() : *it;
    }
    const auto it = std::find_if(std::upper_bound(days.begin(), days.end(), ScheduleDate), days.end(), hasProgrammes);
    return it == days.end() ? QDate() : *it;
}

void DayScheduleWindow::ShowOtherDay(int step)
{
    if (const QDate day = OtherStoredDay(step); day.isValid())
        ShowDay(day);
}

void DayScheduleWindow::RemoveRows()
{
    for (int i = 1; i <= ScheduleRowCapacity; ++i) {
        for (QWidget* row : std::initializer_list<QWidget*>{ScheduleRowImages[i], ScheduleTimeLabels[i],
                                                            ScheduleTitleLabels[i]})
            if (row && row->parentWidget() == this)
                delete row;
    }
    if (RowKeys)
        RowKeys->SetCurrentRow(0);
}

void DayScheduleWindow::ShowDay(QDate broadcastDate, int entry)
{
    // The window stays where it is: only its rows and its height change.
    RemoveRows();
    ScheduleDate = broadcastDate;
    DayFileFaultReport faults;
    const std::vector<ScheduleEntry> programmes =
        ReadChannelDay(broadcastDate, ChannelCode, windowTitle(), faults);
    if (programmes.empty()) {
        // As for a channel without programmes today: nothing is shown.
        hide();
        faults.Tell();
        return;
    }
    ScheduleMark mark;
    if (broadcastDate == BroadcastDate(ScheduleCutoffHour)) {
        std::vector<std::string> startTimes;
        startTimes.reserve(programmes.size());
        for (const ScheduleEntry& programme : programmes)
            startTimes.push_back(programme.time);
        mark = OnAirMark(startTimes, Now().time());
    }
    BuildScheduleRows(programmes, mark);
    // The keys stay on the rows when the day changes: a screen reader hears
    // the new day in their name.
    RowKeys->setAccessibleName(u"Saated, "_s + WeekdayAndDate(broadcastDate));
    if (entry >= 1 && entry <= RowKeys->RowCount()) {
        RowKeys->setFocus(Qt::OtherFocusReason);
        RowKeys->MarkRow(entry);
    }
    faults.Tell();
}

// Each reports its own errors: none may unwind into Qt.

void DayScheduleWindow::closeEvent(QCloseEvent* event)
{
    ReportingErrors([this] { FormClose(); });
    event->accept();
}

bool DayScheduleWindow::DayKey(const QKeyEvent& event)
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event.key() != Qt::Key_PageUp && event.key() != Qt::Key_PageDown)
        return false;
    const int step = event.key() == Qt::Key_PageUp ? -1 : 1;
    ReportingErrors([this, step] { ShowOtherDay(step); });
    return true;
}

void DayScheduleWindow::keyPressEvent(QKeyEvent* event)
{
    if (DayKey(*event))
        return;
    const QChar key = event->key() == Qt::Key_Escape ? QChar(27)
                      : event->text().isEmpty()     ? QChar()
                                                    : event->text().front();
    if (!key.isNull())
        ReportingErrors([this, key] { FormKeyPress(key); });
}

DayScheduleWindow& RenewDaySchedule()
{
    DestroyDaySchedule();
    TheDayScheduleWindow = new DayScheduleWindow;
    return *TheDayScheduleWindow;
}

void DestroyDaySchedule() { delete TheDayScheduleWindow.data(); }

void ShowDaySchedule(int row, const QString& displayName)
{
    ShowChannelDay(ChannelCodeOfRow(row), displayName, BroadcastDate(ScheduleCutoffHour), 0);
}

void ShowChannelDay(const std::string& channelCode, const QString& displayName, QDate broadcastDate, int entry)
{
    DayScheduleWindow& window = RenewDaySchedule();
    window.setWindowTitle(displayName);
    window.ChannelCode = channelCode;
    window.ShowDay(broadcastDate, entry);
}

} // namespace kavalo
