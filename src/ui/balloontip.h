#pragma once

#include "ui/balloonplace.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;

namespace kavalo {

enum TBalloonType { blnInfo, blnError, blnWarning };

enum TBalloonAnimationType { baNone, baBlend };

// One balloon on the screen: a small borderless top-level window in the
// tooltip colours that never takes the focus, shaped as a rounded body with
// an arrow whose tip pixel is exactly the given screen point, on the side of
// the point where it fits on that screen. A click on any part of it closes
// it.
class BalloonTip : public QWidget {
    Q_OBJECT
public:
    BalloonTip(const QString& title, const QString& text, TBalloonType type,
               TBalloonPosition position, QPoint tip);
    ~BalloonTip() override;

    // Shows the balloon, fading in over speedMs with baBlend; a duration
    // above 0 closes it after that many milliseconds, 0 keeps it up.
    void Popup(TBalloonAnimationType animation, int speedMs, int durationMs);

    QString Title() const;
    QString Text() const;
    // The side of the point it was put on: the one asked for, or the one
    // it was flipped to where that left the screen.
    TBalloonPosition Position() const { return position_; }
    QPoint ArrowTip() const { return tipLocal_; }   // in the balloon's own pixels
    QRect Body() const { return body_; }             // likewise

    // Every balloon shown and not yet closed, oldest first.
    static std::vector<BalloonTip*> OpenBalloons();
    // Closes every open balloon; returns how many.
    static int CloseAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOut(TBalloonType type);

    TBalloonPosition position_;
    QPoint tip_;        // on the screen
    QPoint tipLocal_;
    QRect body_;
    QImage face_;       // the painted shape, outline and fill
    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
};

// The balloon component of a window: the properties of the next balloon and
// ShowBalloon to open it. Its presets are the program's values.
class BalloonControl {
public:
    QString Title;
    QStringList Text;
    int PixelCoordinateX = 0;
    int PixelCoordinateY = 0;
    TBalloonPosition Position = blnArrowTopLeft;
    TBalloonType BalloonType = blnInfo;
    TBalloonAnimationType AnimationType = baBlend;
    int AnimationSpeed = 300;
    int Duration = 0;

    // Opens a new balloon from the properties; other balloons stay.
    BalloonTip* ShowBalloon() const;
};

// The placement setting "b1tyyp"/"b2tyyp" applied to a component: 1 to 4
// choose the position, any other value leaves it.
void ApplyBalloonPlacement(BalloonControl& balloon, int placement);

} // namespace kavalo
