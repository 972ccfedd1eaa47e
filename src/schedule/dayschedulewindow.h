#pragma once

#include "schedule/channelday.h"
#include "schedule/onairmark.h"
#include "ui/balloontip.h"
#include "ui/rowtable.h"
#include "ui/skinnedwindow.h"

#include <QDate>
#include <QPointer>
#include <vector>

class QFontMetrics;

namespace kavalo {

class EllipsLabel;
class RowFocus;
class SkinPicture;

inline RowTable<SkinPicture, ScheduleRowCapacity> ScheduleRowImages;
inline RowTable<EllipsLabel, ScheduleRowCapacity> ScheduleTimeLabels;
inline RowTable<EllipsLabel, ScheduleRowCapacity> ScheduleTitleLabels;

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
    ~DayScheduleWindow() override;

    SkinPicture* Image1;        // top strip, 320 x 12
    SkinPicture* Image2;        // bottom strip, 320 x 6
    SkinPicture* imgclosebut;   // 8 x 8 close glyph at 305, 2
    SkinPicture* imgprevday = nullptr;   // 8 x 8 arrows before it: the stored day before
    SkinPicture* imgnextday = nullptr;   // and after the one shown, hidden where none is
    EllipsLabel* Caption;       // over the top strip: the channel and the day, see DayCaption
    RowFocus* RowKeys = nullptr;   // the keys' way over the rows, once they are built
    BalloonControl bc1;
    // The broadcast date of the day file the window shows.
    QDate ScheduleDate;
    // The channel whose days the window shows; empty before the first.
    std::string ChannelCode;

    void FormCreate();
    void FormDestroy();   // stores the place, unless WritePlaceInto has
    // Writes the place into a store of the main window's at the program's
    // end; the window's destruction then stores nothing of its own.
    void WritePlaceInto(IniBatch& settings);
    void FormClose();
    void FormKeyPress(QChar Key);
    // Any button on a strip starts moving the window; Pos is in the strip's coordinates.
    void Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void Image2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void imgclosebutClick();
    void imgprevdayClick();
    void imgnextdayClick();
    void LabelkellClick(QObject* Sender);
    void LabelsaadeClick(QObject* Sender);

    // Sizes the frame for the programmes, makes their rows, colours the mark
    // and shows the window.
    void BuildScheduleRows(const std::vector<ScheduleEntry>& programmes, ScheduleMark mark);

    // Shows ChannelCode's programmes of that broadcast day in place of the
    // rows shown, programme `entry` (from 1; 0 none) marked and focused. A
    // day without them leaves the window hidden, as a click on such a
    // channel does.
    void ShowDay(QDate broadcastDate, int entry = 0);
    // The stored day before or after the one shown, invalid where none is.
    QDate OtherStoredDay(int step) const;
    // PageUp and PageDown, and the two arrows of the top strip: the stored
    // day before or after, where there is one.
    void ShowOtherDay(int step);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StoreGeometry();
    void ShowCaption();
    void ShowRowTooltips(const std::vector<ScheduleEntry>& programmes, int count);
    void MakeRowKeys(int count);
    void MakeDayArrows();
    void ShowDayArrows();
    void RemoveRows();
    bool DayKey(const QKeyEvent& event);

    bool placeStoredElsewhere_ = false;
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
