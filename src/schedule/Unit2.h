#pragma once

#include "schedule/channelday.h"
#include "schedule/onairmark.h"
#include "ui/balloontip.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

class QMouseEvent;

namespace kavalo {

class EllipsLabel;
class SkinPicture;

// Slot i holds row i's control; rows count from 1 and slot 0 stays empty. A
// slot empties itself when the window that owns its control is destroyed.
template <typename Control>
using ScheduleRowTable = std::array<QPointer<Control>, ScheduleRowCapacity + 1>;

extern ScheduleRowTable<SkinPicture> ScheduleRowImages;
extern ScheduleRowTable<EllipsLabel> ScheduleTimeLabels;
extern ScheduleRowTable<EllipsLabel> ScheduleTitleLabels;

// The day schedule window: one channel's whole broadcast day, one 13-pixel
// row per programme, the programme on air in colour. Borderless and skinned;
// moved by either strip, closed by Esc or the close glyph, and built anew for
// every channel-name click.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    SkinPicture* Image1;        // top strip, 320 x 12
    SkinPicture* Image2;        // bottom strip, 320 x 6
    SkinPicture* imgclosebut;   // 8 x 8 close glyph at 305, 2
    BalloonControl bc1;

    void FormCreate();
    void FormDestroy();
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartMoving(SkinPicture* strip, Qt::MouseButton button, QPoint pos);
    void StoreGeometry() const;

    SkinPicture* following_ = nullptr;   // the strip moved by hand where the window system will not
    QPoint grabOffset_;
};

extern TForm2* Form2;

// The work of a click on a channel name in row `row` of the main window:
// destroys the day schedule window, makes a new one captioned displayName and
// shows it when the channel has programmes in today's day file.
void ShowDaySchedule(int row, const QString& displayName);

} // namespace kavalo
