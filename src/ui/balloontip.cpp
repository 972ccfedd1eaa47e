/*
 * Puts tooltip-like balloons on the screen, each a masked top-level window whose arrow tip lands
 * on a given screen point. ShowBalloon builds a BalloonTip from its properties; the constructor
 * fills the labels, then LayOut measures them, lets FitBalloon choose the side and turns the
 * result into one painted image and one window mask. Popup enters the balloon in a shared list of
 * open ones and shows it. A click, the timer, CloseAll and the accessible press action all go
 * through close(), whose closeEvent takes the balloon off that list before Qt deletes it.
 */
#include "ui/balloontip.h"

#include "ui/balloontext.h"
#include "ui/skin.h"
#include "ui/textmarks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace kavalo {
namespace {

// Metrics of the shape, in pixels.
constexpr int PaddingX = 9;
constexpr int PaddingTop = 7;
constexpr int PaddingBottom = 8;
constexpr int IconSize = 16;
constexpr int IconGap = 6;
constexpr int TextGap = 4;
constexpr int CornerRadius = 7;
constexpr int ArrowHeight = 16;
constexpr int ArrowBase = BalloonArrowBase;
// 20 + 17 + 7 + 12 = 56 pixels: with the arrow at its usual inset, its base still ends 12 pixels
// before the far corner's rounding, however short the title and text are.
constexpr int MinimumBodyWidth = BalloonArrowInset + ArrowBase + CornerRadius + 12;

const QColor OutlineColour(0x40, 0x40, 0x40);

// The list owns nothing. An entry has to leave it before its balloon is destroyed, or OpenBalloons
// and CloseAll would work with a dangling pointer.
std::vector<BalloonTip*>& Registry()
{
    static std::vector<BalloonTip*> open;
    return open;
}

// Called from closeEvent and again from the destructor; the second call finds nothing to remove.
// The destructor's call matters for a balloon that is deleted without having been closed.
void Forget(BalloonTip* balloon)
{
    auto& open = Registry();
    open.erase(std::remove(open.begin(), open.end(), balloon), open.end());
}

QFont TipFont(bool bold, qreal ratio)
{
    QFont font = ProgramFont(8);
    if (!bold)
        return font;
    font = BoldFont(font, ratio);
    // Small bold type smoothed turns grey and thin; drawn crisp it reads as
    // bold, as in the system's own tips. Larger, it is smoothed.
    if (BoldFromBitmaps(font, ratio))
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QPixmap IconPicture(TBalloonType type, const QStyle* style, qreal ratio)
{
    // If the program's own picture does not load, the style's information icon below stands in for
    // it.
    if (type == blnInfo) {
        const QPixmap own = SkinPixmap(":/info-16.png", ratio);
        if (!own.isNull())
            return own;
    }
    const QStyle::StandardPixmap standard = type == blnError     ? QStyle::SP_MessageBoxCritical
                                            : type == blnWarning ? QStyle::SP_MessageBoxWarning
                                                                 : QStyle::SP_MessageBoxInformation;
    return style->standardIcon(standard).pixmap(IconSize, IconSize);
}

// Which pixels of a width x height box belong to the balloon: the body with
// rounded corners and the arrow, a right triangle whose upright edge faces the
// body's near end and whose tip is the single pixel `tip`. An arrow moved
// into the rounding of its corner (near a screen's edge) squares that corner,
// so the arrow's edge runs straight into the body's.
class Shape {
public:
    Shape(int width, int height, QRect body, QPoint tip, bool arrowOnTop, bool nearRightEnd)
        : width_(width), height_(height), inside_(static_cast<std::size_t>(width * height), false)
    {
        // Distance from the body's near end to the arrow's upright edge; below 7 the edge stands
        // within the corner's rounding. Only the corner beside the arrow is squared, the other
        // three stay round.
        const int inset = nearRightEnd ? body.right() - tip.x() : tip.x() - body.left();
        const bool squared = inset < CornerRadius;
        for (int y = body.top(); y <= body.bottom(); ++y)
            for (int x = body.left(); x <= body.right(); ++x) {
                const bool inSquaredCorner = squared && (nearRightEnd ? x > body.right() - CornerRadius
                                                                      : x < body.left() + CornerRadius) &&
                                             (arrowOnTop ? y < body.top() + CornerRadius
                                                         : y > body.bottom() - CornerRadius);
                Set(x, y, inSquaredCorner || InsideRoundedRect(body, x, y));
            }
        // r counts rows outwards from the body. The width shrinks linearly with rounding: r = 1
        // gives 1 + 247 / 15 = 17 pixels, the whole base, r = 8 gives 1 + 135 / 15 = 10, and r =
        // 16 gives 1 + 7 / 15 = 1, the tip.
        for (int r = 1; r <= ArrowHeight; ++r) {
            const int y = arrowOnTop ? body.top() - r : body.bottom() + r;
            const int span =
                1 + ((ArrowBase - 1) * (ArrowHeight - r) + (ArrowHeight - 1) / 2) / (ArrowHeight - 1);
            // The tip's column is in every row, which makes the upright edge; the rest of the row
            // extends away from the near end.
            const int from = nearRightEnd ? tip.x() - span + 1 : tip.x();
            for (int x = from; x < from + span; ++x)
                Set(x, y, true);
        }
    }

    // Coordinates beyond the box count as outside, so OnOutline can ask for neighbours of pixels
    // at the very edge.
    bool Inside(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width_ && y < height_ &&
               inside_[static_cast<std::size_t>(y * width_ + x)];
    }

    // A pixel of the shape is outline when at least one of its four direct neighbours is not in
    // the shape. The line therefore lies within the shape and adds nothing to its size.
    bool OnOutline(int x, int y) const
    {
        return Inside(x, y) &&
               !(Inside(x - 1, y) && Inside(x + 1, y) && Inside(x, y - 1) && Inside(x, y + 1));
    }

    // Adds each unbroken run of a row as a rectangle one pixel high. It reads the same pixels as
    // Paint, so the window's mask and its picture agree exactly.
    QRegion Region() const
    {
        QRegion region;
        for (int y = 0; y < height_; ++y) {
            int x = 0;
            while (x < width_) {
                if (!Inside(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < width_ && Inside(x, y))
                    ++x;
                region += QRect(start, y, x - start, 1);
            }
        }
        return region;
    }

    QImage Paint(QColor fill, QColor outline) const
    {
        QImage face(width_, height_, QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (Inside(x, y))
                    face.setPixelColor(x, y, OnOutline(x, y) ? outline : fill);
        return face;
    }

private:
    void Set(int x, int y, bool inside)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            inside_[static_cast<std::size_t>(y * width_ + x)] = inside;
    }

    // The distance counts only beyond the corner circles' centres, so the straight sides pass with
    // 0. For a body starting at (0, 0), pixel (2, 2) gives 4.5² + 4.5² = 40.5, within 49 and
    // inside; pixel (1, 2) gives 5.5² + 4.5² = 50.5 and is left out.
    static bool InsideRoundedRect(QRect body, int x, int y)
    {
        // Pixel centres against the corner circles.
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        const double left = body.left() + CornerRadius;
        // QRect::right() is the last column itself, so the 1 is needed to reach the body's true
        // edge; the same goes for bottom().
        const double right = body.right() + 1 - CornerRadius;
        const double top = body.top() + CornerRadius;
        const double bottom = body.bottom() + 1 - CornerRadius;
        const double dx = cx < left ? left - cx : cx > right ? cx - right : 0.0;
        const double dy = cy < top ? top - cy : cy > bottom ? cy - bottom : 0.0;
        return dx * dx + dy * dy <= CornerRadius * CornerRadius;
    }

    int width_;
    int height_;
    // Row after row: pixel (x, y) is at y * width_ + x.
    std::vector<bool> inside_;
};

// Assistive technologies see a tooltip named by the title, described by the
// text, that a press closes like a click.
class BalloonAccessible : public QAccessibleWidget {
public:
    explicit BalloonAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ToolTip) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            widget()->close();
    }
};

QAccessibleInterface* BalloonAccessibleFactory(const QString&, QObject* object)
{
    if (auto* balloon = qobject_cast<BalloonTip*>(object))
        return new BalloonAccessible(balloon);
    // Null tells Qt that this factory does not handle the object, so it goes on looking elsewhere.
    return nullptr;
}

// Plain lines, each as high as its marks and descenders need, so the marks
// over capitals are neither cut at the top nor run into the line above.
class WholeLinesLabel : public QLabel {
public:
    using QLabel::QLabel;

    // Must use the same line height as paintEvent, because LayOut gives the label exactly this
    // size and a taller drawing would be cut off.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const QStringList lines = text().split(u'\n');
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        const QMargins margins = contentsMargins();
        const int height = WholeLineHeight(metrics) * static_cast<int>(lines.size()) + DescenderSlack(metrics);
        return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QFontMetrics metrics(font());
        const QRect room = contentsRect();
        // drawText takes the baseline, not the top, so the first line starts down by the room its
        // marks need.
        int baseline = room.top() + MarkAscent(metrics);
        for (const QString& line : text().split(u'\n')) {
            painter.drawText(QPoint(room.left(), baseline), line);
            baseline += WholeLineHeight(metrics);
        }
    }
};

QLabel* PassiveLabel(QWidget* parent)
{
    auto* label = new WholeLinesLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// The labels must hold their texts before LayOut runs, since it takes every size from them.
BalloonTip::BalloonTip(const QString& title, const QString& text, TBalloonType type,
                       TBalloonPosition position, QPoint tip)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      position_(position),
      tip_(tip),
      icon_(new QLabel(this)),
      title_(PassiveLabel(this)),
      text_(PassiveLabel(this))
{
    // The static makes the factory go in once, with the first balloon, however many follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(BalloonAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;

    // Closing also deletes, so a balloon must be created with new, and a pointer to it must not be
    // used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Like the two text labels, the icon lets presses through to the balloon, whose
    // mousePressEvent closes it.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setText(title);
    text_->setText(text);
    setAccessibleName(title);
    setAccessibleDescription(text);
    LayOut(type);
}

BalloonTip::~BalloonTip() { Forget(this); }

QString BalloonTip::Title() const { return title_->text(); }
QString BalloonTip::Text() const { return text_->text(); }

void BalloonTip::LayOut(TBalloonType type)
{
    QPalette colours = palette();
    const QColor ink = colours.color(QPalette::ToolTipText);
    // The labels draw with the WindowText role, so the tooltip's text colour is copied there.
    colours.setColor(QPalette::WindowText, ink);
    title_->setPalette(colours);
    text_->setPalette(colours);
    title_->setFont(TipFont(true, devicePixelRatioF()));
    text_->setFont(TipFont(false, devicePixelRatioF()));
    // Ä and Å reach a pixel left of their line's start at some scales.
    for (QLabel* label : {title_, text_})
        label->setContentsMargins(RoomForMarks(label->font()).left(), 0, 0, 0);
    icon_->setPixmap(IconPicture(type, style(), devicePixelRatioF()));
    icon_->setFixedSize(IconSize, IconSize);

    const QSize titleSize = title_->sizeHint();
    // An empty text still takes one line.
    const QSize textSize = text_->sizeHint();
    const int headerHeight = std::max(IconSize, titleSize.height());
    const int contentWidth = std::max(IconSize + IconGap + titleSize.width(), textSize.width());
    const int bodyWidth = std::max(contentWidth + 2 * PaddingX, MinimumBodyWidth);
    // For example, a title 14 high and a text 30 high give 7 + 16 + 4 + 30 + 8 = 65, the icon
    // setting the header's height; the arrow brings the window to 81.
    const int bodyHeight = PaddingTop + headerHeight + TextGap + textSize.height() + PaddingBottom;
    const int height = bodyHeight + ArrowHeight;

    // Flipped to the side of the point where it fits on the screen.
    const QScreen* screen = QGuiApplication::screenAt(tip_);
    // screenAt returns null for a point on no screen. Without a primary screen either, the
    // preferred position is kept with the usual inset.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size(bodyWidth, height);
    const BalloonPlace place =
        screen ? FitBalloon(position_, size, tip_, screen->availableGeometry()) : BalloonPlace{position_};
    // From here on the member holds the side really used, which Position() reports.
    position_ = place.position;
    const bool onTop = ArrowOnTop(position_);
    body_ = QRect(0, onTop ? ArrowHeight : 0, bodyWidth, bodyHeight);
    tipLocal_ = ArrowTipIn(size, place);

    const int top = body_.top() + PaddingTop;
    icon_->move(PaddingX, top + (headerHeight - IconSize) / 2);
    title_->setGeometry(PaddingX + IconSize + IconGap, top + (headerHeight - titleSize.height()) / 2,
                        titleSize.width(), titleSize.height());
    text_->setGeometry(PaddingX, top + headerHeight + TextGap, textSize.width(), textSize.height());

    const Shape shape(bodyWidth, height, body_, tipLocal_, onTop, ArrowNearRightEnd(position_));
    face_ = shape.Paint(colours.color(QPalette::ToolTipBase), OutlineColour);
    setFixedSize(bodyWidth, height);
    // The mask also takes the transparent corners and the space beside the arrow out of the
    // window, so clicks there do not reach the balloon.
    setMask(shape.Region());
    // With the tip at (20, 0) in the window and the point at (500, 300), the window goes to (480,
    // 300).
    move(tip_ - tipLocal_);
}

void BalloonTip::Popup(TBalloonAnimationType animation, int speedMs, int durationMs)
{
    Registry().push_back(this);
    if (animation == baBlend && speedMs > 0) {
        // Set before show(), or the balloon would flash up fully opaque before the fade begins.
        setWindowOpacity(0.0);
        show();
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(speedMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
    // The time runs from the showing and includes the fade. With the balloon as context, the call
    // is dropped if the balloon is destroyed earlier.
    if (durationMs > 0)
        QTimer::singleShot(durationMs, this, &QWidget::close);
}

std::vector<BalloonTip*> BalloonTip::OpenBalloons() { return Registry(); }

int BalloonTip::CloseAll()
{
    // A copy, because each close() reaches Forget, which erases from the list itself and would
    // upset a loop over it.
    const std::vector<BalloonTip*> open = Registry();
    for (BalloonTip* balloon : open)
        balloon->close();
    return static_cast<int>(open.size());
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, face_);
}

void BalloonTip::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    close();
}

void BalloonTip::closeEvent(QCloseEvent* event)
{
    // Done here rather than left to the destructor, since Qt deletes a closed widget later, from
    // the event loop; until then it must no longer count as open.
    Forget(this);
    event->accept();
}

// The balloon has no parent and deletes itself on closing, so the caller does not own the result
// and may hold it only while the balloon is open.
BalloonTip* BalloonControl::ShowBalloon() const
{
    auto* balloon = new BalloonTip(Title, BalloonText(Text), BalloonType, Position,
                                   QPoint(PixelCoordinateX, PixelCoordinateY));
    balloon->Popup(AnimationType, AnimationSpeed, Duration);
    return balloon;
}

void ApplyBalloonPlacement(BalloonControl& balloon, int placement)
{
    // Each number is the enum's value plus one. Spelling out the cases keeps an out-of-range
    // setting from becoming an invalid position.
    switch (placement) {
    case 1: balloon.Position = blnArrowTopLeft; break;
    case 2: balloon.Position = blnArrowBottomLeft; break;
    case 3: balloon.Position = blnArrowTopRight; break;
    case 4: balloon.Position = blnArrowBottomRight; break;
    default: break;
    }
}

} // namespace kavalo
