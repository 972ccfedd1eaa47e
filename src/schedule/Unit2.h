#pragma once

#include "schedule/channelday.h"
#include "schedule/onairmark.h"
#include "ui/balloontip.h"
#include "ui/rowtable.h"
#include "ui/skinnedwindow.h"

#include <QDate>
#include <QPointer>
#include <vector>

namespace kavalo {

class EllipsLabel;
class SkinPicture;

inline RowTable<SkinPicture, ScheduleRowCapacity> ScheduleRowImages;
inline RowTable<EllipsLabel, ScheduleRowCapacity> ScheduleTimeLabels;
inline RowTable<EllipsLabel, ScheduleRowCapacity> ScheduleTitleLabels;

// The day schedule window: one channel's whole broadcast day, one 13-pixel
// row per programme, the programme on air in colour. Borderless and skinned;
// moved by either strip, closed by Esc or the close glyph, and built anew for
// every channel-name click.
class TForm2 : public SkinnedWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    SkinPicture* Image1;        // top strip, 320 x 12
    SkinPicture* Image2;        // bottom strip, 320 x 6
    SkinPicture* imgclosebut;   // 8 x 8 close glyph at 305, 2
    BalloonControl bc1;
    // The broadcast date of the day file the window shows.
    QDate ScheduleDate;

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
    void LabelkellClick(QObject* Sender);
    void LabelsaadeClick(QObject* Sender);

    // Sizes the frame for the programmes, makes their rows, colours the mark
    // and shows the window.
    void BuildScheduleRows(const std::vector<ScheduleEntry>& programmes, ScheduleMark mark);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StoreGeometry();

    bool placeStoredElsewhere_ = false;
    QRect storedPlace_;   // left, top and width as the settings file has them; only x, y, width count
};

// The day schedule window: one at a time, made and destroyed only by the two
// functions below, and empty once it is gone.
inline QPointer<TForm2> Form2;

// Destroys the day schedule window, if there is one (it stores its place),
// and makes a new one, hidden.
TForm2& RenewDaySchedule();
// Destroys the day schedule window, if there is one.
void DestroyDaySchedule();

// The work of a click on a channel name in row `row` of the main window:
// renews the day schedule window, captioned displayName, and shows it when
// the channel has programmes in today's day file.
void ShowDaySchedule(int row, const QString& displayName);

} // namespace kavalo
