#pragma once

#include "schedule/channelday.h"
#include "schedule/onairmark.h"
#include "ui/balloontip.h"
#include "ui/rowtable.h"
#include "ui/skinnedwindow.h"
#include "ui/skinpicture.h"

#include <QDate>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QFontMetrics;

namespace kavalo {

class EllipsLabel;
class RowFocus;
struct ReminderPrefill;

// What the day schedule window asks of the windows above it. The
// application installs these once; unset, the window does without.
struct DayScheduleHooks {
    std::function<void()> openSearch;                           // Ctrl+F: "Otsi"
    std::function<void(const ReminderPrefill&)> openReminder;   // a start time: "Timerid", filled in
};
void SetDayScheduleHooks(DayScheduleHooks hooks);

// The day schedule window: one channel's whole broadcast day, one 13-pixel
// row per programme, the programme on air in colour. Borderless and skinned;
// moved by either strip, closed by Esc or the close glyph, and built anew for
// every channel-name click. Its top strip names the channel and the day, and
// its arrows and PageUp and PageDown go to the stored days before and after.
// The keys reach the rows (Up, Down; Enter as a click on the time, Space as
// one on the title), the arrows and the close glyph (Tab).
class DayScheduleWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit DayScheduleWindow(QWidget* parent = nullptr);
    ~DayScheduleWindow() override;   // stores the place, unless WritePlaceInto has

    // Writes the place into a store of the main window's at the program's
    // end; the window's destruction then stores nothing of its own.
    void WritePlaceInto(IniBatch& settings);

    // The channel whose days the window shows.
    void SetChannel(std::string channelCode);
    // Shows the channel's programmes of that broadcast day in place of the
    // rows shown, programme `entry` (from 1; 0 none) marked and focused. A
    // day without them leaves the window hidden, as a click on such a
    // channel does.
    void ShowDay(QDate broadcastDate, int entry = 0);

    // The broadcast date of the day file the window shows.
    QDate ShownDay() const { return shownDay_; }
    // Where the row picture behind row `row` (from 1) is drawn, empty where
    // the day has no such row or it is out of view.
    QRect RowPicturePlace(int row) const;
    // The controls of row `row`, empty where the day has no such row or it
    // has not come into view yet.
    EllipsLabel* TimeLabel(int row) const;
    EllipsLabel* TitleLabel(int row) const;
    // The keys' way over the rows, once they are built.
    RowFocus* RowFocusControl() const { return rowFocus_; }
    EllipsLabel* CaptionLabel() const { return captionLabel_; }
    // The glyphs of the top strip.
    struct StripGlyphs {
        SkinPicture* close = nullptr;         // 8 x 8 at 305, 2
        SkinPicture* previousDay = nullptr;   // 8 x 8 before it: the stored day before
        SkinPicture* nextDay = nullptr;       // and after the one shown, hidden where none is
    };
    const StripGlyphs& Glyphs() const { return glyphs_; }
    const BalloonControl& Balloon() const { return balloon_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sizes the frame for the programmes, keeps them for their rows, and
    // shows the window with programme `openOn` (else the one on air) in view.
    void BuildScheduleRows(std::vector<ScheduleEntry> programmes, ScheduleMark mark, int openOn);
    // The rows in view where they are seen, made as they first come into
    // view; the others hidden.
    void ShowRowsInView();
    void MakeRow(int row);
    // The stored day before or after the one shown, invalid where none is.
    QDate OtherStoredDay(int step) const;
    // PageUp and PageDown, and the two arrows of the top strip: the stored
    // day before or after, where there is one.
    void ShowOtherDay(int step);
    void ShowCaption();
    QString RowSpeech(int row) const;
    void MakeRowFocus(int count);
    void MakeDayArrows();
    void ShowDayArrows();
    void RemoveRows();
    bool DayKey(const QKeyEvent& event);

    void ApplyStoredSettings();
    void PlaceBesideMainWindow();
    void StoreGeometry();
    void CloseBalloonsAndStorePlace();
    void CloseOnEscape(QChar key);
    // A click on a start time: "Timerid" with the row's programme filled in.
    void OpenReminderForm(int row);
    // A click on a title: the balloon with its description.
    void ShowDetails(int row);

    StripGlyphs glyphs_;
    EllipsLabel* captionLabel_;                 // over the top strip: the channel and the day, see DayCaption
    RowFocus* rowFocus_ = nullptr;
    // Painted by the window behind every row in view: a control per row
    // would double what a long day's window costs to open.
    SkinDrawing rowPicture_;
    std::vector<ScheduleEntry> programmes_;   // the day shown, row i from entry i - 1
    ScheduleMark mark_;
    int onAirRow_ = 0;   // read aloud as "eetris"; 0 none
    RowTable<EllipsLabel> timeLabels_;
    RowTable<EllipsLabel> titleLabels_;
    BalloonControl balloon_;
    QDate shownDay_;
    std::string channelCode_;   // empty before the first
    bool placeStoredElsewhere_ = false;
    bool placeKnown_ = false;   // stored or shown; a window never placed stores nothing
    QRect storedPlace_;   // left, top and width as the settings file has them; only x, y, width count
};

// The line of the day schedule's top strip, "ETV · teisipäev 22.12": the
// channel's name cut with "..." where the whole does not fit the width, the
// date kept; no date, the name alone.
QString DayCaption(const QString& channel, QDate date, const QFontMetrics& metrics, int width);

// The day schedule window: one at a time, made and destroyed only by the two
// functions below, and empty once it is gone.
inline QPointer<DayScheduleWindow> TheDayScheduleWindow;

// Destroys the day schedule window, if there is one (it stores its place),
// and makes a new one, hidden.
DayScheduleWindow& RenewDaySchedule();
// Destroys the day schedule window, if there is one.
void DestroyDaySchedule();

// The work of a click on a channel name in row `row` of the main window:
// renews the day schedule window, captioned displayName, and shows it when
// the channel has programmes in today's day file.
void ShowDaySchedule(int row, const QString& displayName);

// Renews the day schedule window on a channel and a broadcast day, read from
// that day's stored file, with programme `entry` (from 1; 0 none) shown and
// focused. Nothing shows where the channel has no programmes that day.
void ShowChannelDay(const std::string& channelCode, const QString& displayName, QDate broadcastDate, int entry);

} // namespace kavalo
