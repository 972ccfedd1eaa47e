#include "schedule/dayschedulewindow.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/storeddays.h"
#include "onair/programmespan.h"
#include "reminders/reminderform.h"
#include "ui/desktop.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"
#include "ui/mainwindowframe.h"
#include "ui/rowfocus.h"
#include "ui/screenareas.h"
#include "ui/screenfit.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"
#include "ui/textmarks.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <limits>
#include <array>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace kavalo {

namespace {

DayScheduleHooks& Hooks()
{
    static DayScheduleHooks hooks;
    return hooks;
}

const QColor OnAirRed(255, 0, 0);
const QColor LastRowGreen(0, 128, 0);

// MS Sans Serif where the system has it; otherwise the main window's font.
QFont WindowFont()
{
    QFont font = ProgramFont(8);
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), font.family()});
    return font;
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

void SetDayScheduleHooks(DayScheduleHooks hooks) { Hooks() = std::move(hooks); }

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
    : SkinnedWindow(QSize(SkinWidth, TopStripHeight + BottomStripHeight), parent),
      glyphs_{.close = MakeSkinPicture(this, ":/closebutton.png", QRect(305, 2, 8, 8))}, captionLabel_(new EllipsLabel(this)),
      rowPicture_(RowPicture())
{
    // Closing this window never ends the program, even with the main
    // window in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(WindowFont());
    // The keys go to its rows and its close glyph, and on to it from there;
    // it is no stop of its own for Tab.
    setFocusPolicy(Qt::NoFocus);

    glyphs_.close->setCursor(Qt::PointingHandCursor);
    glyphs_.close->setAccessibleName(QStringLiteral("Sulge"));

    // The window has no visible caption of its own: the strip says which
    // channel and day it shows. Drags go through it to the strip.
    captionLabel_->setGeometry(CaptionPlace);
    captionLabel_->setFont(StripFont());
    captionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Colour(captionLabel_, StripTextColour);
    captionLabel_->show();
    // Any button on either strip starts moving the window.
    for (SkinPicture* strip : {TopStrip(), BottomStrip()})
        connect(strip, &SkinPicture::mouseDown, this,
                Reporting([strip](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
                    StartWindowMove(strip, button, pos);
                }));
    connect(glyphs_.close, &SkinPicture::clicked, this, Reporting([this] { close(); }));
    MakeDayArrows();

    // Ctrl+F: "Otsi", as in the main window.
    auto* search = new QShortcut(QKeySequence::Find, this);
    search->setContext(Qt::WindowShortcut);
    connect(search, &QShortcut::activated, this, Reporting([] {
                if (Hooks().openSearch)
                    Hooks().openSearch();
            }));
    // The rows' tooltips also while another program is active: the window
    // is looked at more than it is used.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    ApplyStoredSettings();
}

DayScheduleWindow::~DayScheduleWindow()
{
    ReportingErrors([this] {
        if (!placeStoredElsewhere_)
            StoreGeometry();
    });
}

QRect DayScheduleWindow::RowPicturePlace(int row) const
{
    if (!rowFocus_ || row < 1 || row > rowFocus_->RowCount())
        return {};
    const int first = rowFocus_->FirstShownRow();
    if (row < first || row >= first + rowFocus_->ShownRows())
        return {};
    return QRect(0, SkinRowTop(row - first + 1), width(), SkinRowHeight);
}

EllipsLabel* DayScheduleWindow::TimeLabel(int row) const { return timeLabels_[row]; }

EllipsLabel* DayScheduleWindow::TitleLabel(int row) const { return titleLabels_[row]; }

void DayScheduleWindow::ApplyStoredSettings()
{
    const IniFile settings(SettingsFile());
    resize(settings.ReadInteger(SettingsSection, DayWidthKey, 200), height());
    MoveToStoredPlace({settings.ReadInteger(SettingsSection, DayLeftKey, 200),
                       settings.ReadInteger(SettingsSection, DayTopKey, 200)});
    // A place is the window's once stored, as whole numbers, or once shown.
    constexpr int none = std::numeric_limits<int>::min();
    placeKnown_ = settings.ReadInteger(SettingsSection, DayLeftKey, none) != none ||
                  settings.ReadInteger(SettingsSection, DayTopKey, none) != none;
    ApplyBalloonPlacement(balloon_, settings.ReadInteger(SettingsSection, DayBalloonCornerKey, 1));
    storedPlace_ = QRect(x(), y(), width(), 0);
}

void DayScheduleWindow::WritePlaceInto(IniBatch& settings)
{
    if (placeKnown_)
        WritePlace(settings, DayTopKey, DayLeftKey, DayWidthKey);
    placeStoredElsewhere_ = true;
}

void DayScheduleWindow::PlaceBesideMainWindow()
{
    // Never placed: beside the main window, not over it.
    if (placeKnown_)
        return;
    placeKnown_ = true;
    if (const QRect beside = MainWindowFrame(); beside.isValid())
        MoveToStoredPlace(PlaceBeside(AvailableScreenAreas(), beside, QSize(SkinWidth, TopStripHeight + BottomStripHeight)));
}

void DayScheduleWindow::StoreGeometry()
{
    // A place the file already holds is not written again: each click on a
    // channel name renews this window, and a settings file that may not be
    // written would be reported at every click.
    SyncWindowPosition(this);
    if (!placeKnown_ || storedPlace_ == QRect(x(), y(), width(), 0))
        return;
    Explaining("Päevakava akna asukohta ei salvestatud", [this] { StorePlace(DayTopKey, DayLeftKey, DayWidthKey); });
    storedPlace_ = QRect(x(), y(), width(), 0);
}

void DayScheduleWindow::CloseBalloonsAndStorePlace()
{
    CloseAllBalloons();
    StoreGeometry();
}

void DayScheduleWindow::CloseOnEscape(QChar key)
{
    // Only the topmost thing: an open balloon goes first, the window with
    // the next Esc.
    if (key.unicode() == 27 && CloseAllBalloons() == 0)
        close();
}

void DayScheduleWindow::OpenReminderForm(int row)
{
    const EllipsLabel* time = timeLabels_[row];
    if (!time)
        return;
    const EllipsLabel* title = titleLabels_[row];
    // Taken before the dialog opens: the labels are this window's.
    const ReminderPrefill prefill{windowTitle(), time->Text(), title ? title->Text() : QString(),
                                  title ? title->Hint() : QString(), shownDay_};
    if (Hooks().openReminder)
        Hooks().openReminder(prefill);
}

void DayScheduleWindow::ShowDetails(int row)
{
    const EllipsLabel* label = titleLabels_[row];
    if (!label)
        return;
    ShowDetailsBalloon(balloon_, DayBalloonLineLengthKey, label->Text(), label->Hint());
}

void DayScheduleWindow::BuildScheduleRows(std::vector<ScheduleEntry> programmes, ScheduleMark mark, int openOn)
{
    programmes_ = std::move(programmes);
    mark_ = mark;
    const int count = static_cast<int>(programmes_.size());
    PlaceBesideMainWindow();
    const int shown = SizeForRows(count);
    ShowCaption();

    // Read aloud: the programme that is on air, which the green of the last
    // row does not always mean. Only the broadcast day under way has one;
    // another day comes without a mark.
    std::vector<std::string> startTimes;
    startTimes.reserve(programmes_.size());
    for (const ScheduleEntry& programme : programmes_)
        startTimes.push_back(programme.time);
    const int onAir = OnAirProgramme(startTimes, Now().time());
    onAirRow_ = mark.colour != MarkColour::None && onAir >= 1 && onAir <= count ? onAir : 0;

    MakeRowFocus(count);
    rowFocus_->SetShownRows(shown);
    // Opened on the programme asked for, else the one on air, in view.
    rowFocus_->ScrollOpeningOn(openOn >= 1 && openOn <= count ? openOn : onAirRow_);
    ShowRowsInView();
    update();   // the row pictures, as many as the rows in view
    ShowDayArrows();
    glyphs_.close->raise();
    show();
    // Like the main window, the program's windows keep off the taskbar.
    HideTaskbarButton(this);
    raise();
    activateWindow();
}

void DayScheduleWindow::ShowRowsInView()
{
    // A row's controls are made when it first comes into view: a long day
    // opens as fast as a short one.
    const int first = rowFocus_->FirstShownRow();
    const int shown = rowFocus_->ShownRows();
    for (int i = first; i < first + shown; ++i)
        if (!timeLabels_[i])
            MakeRow(i);
    for (int i = 1; i <= timeLabels_.Rows(); ++i)
        PlaceRowInView({timeLabels_[i], titleLabels_[i]}, i, first, shown);
    rowFocus_->raise();
}

void DayScheduleWindow::MakeRow(int i)
{
    const ScheduleEntry& programme = programmes_.at(static_cast<std::size_t>(i - 1));
    const int top = SkinRowTop(i);

    auto* time = new EllipsLabel(this);
    time->setGeometry(6, top, 30, SkinRowHeight);
    time->SetText(DecodeText(programme.time));

    auto* title = new EllipsLabel(this);
    title->setGeometry(36, top, width() - 42, SkinRowHeight);
    title->SetText(DecodeText(programme.title));
    title->SetHint(DecodeText(programme.description));

    // Set on each: under a style sheet Qt gives controls the application's
    // palette, not the window's.
    const SkinText look = SkinTextOf(*this);   // the window's font at 8 points
    for (EllipsLabel* label : {time, title}) {
        label->SetTag(i);
        SetSkinText(*label, look);
        label->SetClickable(true);
        // Each row's start and end, the end being the next row's start; the
        // rows go with the programmes they are made from.
        label->SetToolTipSource(
            [this, i] { return ScheduleRowTooltip(programmes_, static_cast<std::size_t>(i - 1)); });
    }
    connect(time, &EllipsLabel::clicked, this, Reporting([this, i] { OpenReminderForm(i); }));
    connect(title, &EllipsLabel::clicked, this, Reporting([this, i] { ShowDetails(i); }));
    if (mark_.row == i) {
        const QColor colour = mark_.colour == MarkColour::Red ? OnAirRed : LastRowGreen;
        Colour(time, colour);
        Colour(title, colour);
    }
    if (onAirRow_ == i)
        title->SetSpokenNote(QStringLiteral("eetris"));

    timeLabels_.Slot(i) = time;
    titleLabels_.Slot(i) = title;
}

void DayScheduleWindow::ShowCaption()
{
    captionLabel_->SetText(
        DayCaption(windowTitle(), shownDay_, QFontMetrics(captionLabel_->font()), captionLabel_->width()));
    captionLabel_->SetSpokenText(windowTitle() + (shownDay_.isValid()
                                                      ? QStringLiteral(", ") + shownDay_.toString(QStringLiteral("dd.MM.yyyy"))
                                                      : QString()));
    captionLabel_->raise();
}

QString DayScheduleWindow::RowSpeech(int row) const
{
    QStringList parts;
    for (const EllipsLabel* label : {timeLabels_[row], titleLabels_[row]})
        if (label && !label->SpokenText().isEmpty())
            parts << label->SpokenText();
    if (const EllipsLabel* title = titleLabels_[row]; title && !title->SpokenNote().isEmpty())
        parts << title->SpokenNote();
    return parts.join(QStringLiteral(", "));
}

void DayScheduleWindow::MakeRowFocus(int count)
{
    if (!rowFocus_) {
        rowFocus_ = new RowFocus(this);
        rowFocus_->setAccessibleName(QStringLiteral("Saated"));
        rowFocus_->SetRowSpeech([this](int row) { return RowSpeech(row); });
        connect(rowFocus_, &RowFocus::viewMoved, this, Reporting([this] { ShowRowsInView(); }));
        connect(rowFocus_, &RowFocus::rowEntered, this, Reporting([this](int row) { OpenReminderForm(row); }));
        connect(rowFocus_, &RowFocus::rowSpaced, this, Reporting([this](int row) {
                    const EllipsLabel* title = titleLabels_[row];
                    if (!title)
                        return;
                    const ScopedBalloonTarget target(TitleTarget(*title));
                    ShowDetails(row);
                }));
    }
    rowFocus_->SetRowCount(count);
}

void DayScheduleWindow::MakeDayArrows()
{
    glyphs_.previousDay = MakeSkinPicture(this, ":/prevdaybutton.png", PreviousDayPlace);
    glyphs_.nextDay = MakeSkinPicture(this, ":/nextdaybutton.png", NextDayPlace);
    glyphs_.previousDay->setAccessibleName(u"Eelmine päev"_s);
    glyphs_.nextDay->setAccessibleName(u"Järgmine päev"_s);
    for (SkinPicture* arrow : {glyphs_.previousDay, glyphs_.nextDay}) {
        arrow->setCursor(Qt::PointingHandCursor);
        arrow->hide();   // until a day is shown and another lies that way
    }
    connect(glyphs_.previousDay, &SkinPicture::clicked, this, Reporting([this] { ShowOtherDay(-1); }));
    connect(glyphs_.nextDay, &SkinPicture::clicked, this, Reporting([this] { ShowOtherDay(1); }));
}

void DayScheduleWindow::ShowDayArrows()
{
    glyphs_.previousDay->setVisible(OtherStoredDay(-1).isValid());
    glyphs_.nextDay->setVisible(OtherStoredDay(1).isValid());
    // Tab goes from the rows over the arrows, left to right, and on to the
    // close glyph, the first in the chain.
    if (rowFocus_) {
        setTabOrder(rowFocus_, glyphs_.previousDay);
        setTabOrder(glyphs_.previousDay, glyphs_.nextDay);
    }
    glyphs_.previousDay->raise();
    glyphs_.nextDay->raise();
}

QDate DayScheduleWindow::OtherStoredDay(int step) const
{
    if (!shownDay_.isValid() || step == 0)
        return {};
    // Days whose file lacks the channel are passed over: moving onto one
    // would leave nothing to show, and the window would vanish under the keys.
    const std::vector<QDate> days = StoredDays();
    const auto hasProgrammes = [this](QDate day) { return !ReadChannelDay(day, channelCode_).empty(); };
    if (step < 0) {
        const auto first = std::make_reverse_iterator(std::lower_bound(days.begin(), days.end(), shownDay_));
        const auto it = std::find_if(first, days.rend(), hasProgrammes);
        return it == days.rend() ? QDate() : *it;
    }
    const auto it = std::find_if(std::upper_bound(days.begin(), days.end(), shownDay_), days.end(), hasProgrammes);
    return it == days.end() ? QDate() : *it;
}

void DayScheduleWindow::SetChannel(std::string channelCode) { channelCode_ = std::move(channelCode); }

void DayScheduleWindow::ShowOtherDay(int step)
{
    if (const QDate day = OtherStoredDay(step); day.isValid())
        ShowDay(day);
}

void DayScheduleWindow::RemoveRows()
{
    for (int i = 1; i <= timeLabels_.Rows(); ++i) {
        for (QWidget* row : std::initializer_list<QWidget*>{timeLabels_[i], titleLabels_[i]})
            delete row;
    }
    if (rowFocus_)
        rowFocus_->SetCurrentRow(0);
    programmes_.clear();
    mark_ = {};
    onAirRow_ = 0;
}

void DayScheduleWindow::ShowDay(QDate broadcastDate, int entry)
{
    // The window stays where it is: only its rows and its height change.
    RemoveRows();
    shownDay_ = broadcastDate;
    DayFileFaultReport faults;
    std::vector<ScheduleEntry> programmes = ReadChannelDay(broadcastDate, channelCode_, windowTitle(), faults);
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
    BuildScheduleRows(std::move(programmes), mark, entry);
    // The keys stay on the rows when the day changes: a screen reader hears
    // the new day in their name.
    rowFocus_->setAccessibleName(u"Saated, "_s + WeekdayAndDate(broadcastDate));
    if (entry >= 1 && entry <= rowFocus_->RowCount()) {
        rowFocus_->setFocus(Qt::OtherFocusReason);
        rowFocus_->MarkRow(entry);
    }
    faults.Tell();
}

// Each reports its own errors: none may unwind into Qt.

void DayScheduleWindow::paintEvent(QPaintEvent* event)
{
    ReportingErrors([this, event] {
        if (!rowFocus_)
            return;
        QPainter painter(this);
        const qreal ratio = devicePixelRatioF();
        for (int place = 1; place <= rowFocus_->ShownRows(); ++place) {
            const QRect row(0, SkinRowTop(place), width(), SkinRowHeight);
            if (event->rect().intersects(row))
                rowPicture_.Paint(painter, row, ratio);
        }
    });
}

void DayScheduleWindow::closeEvent(QCloseEvent* event)
{
    ReportingErrors([this] { CloseBalloonsAndStorePlace(); });
    event->accept();
}

bool DayScheduleWindow::DayKey(const QKeyEvent& event)
{
    // Plain PageUp and PageDown page through the day's rows.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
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
        ReportingErrors([this, key] { CloseOnEscape(key); });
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
    window.SetChannel(channelCode);
    window.ShowDay(broadcastDate, entry);
}

} // namespace kavalo
