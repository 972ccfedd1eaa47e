#include "ui/skinnedwindow.h"

#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "ui/desktop.h"
#include "ui/screenareas.h"
#include "ui/screenfit.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kavalo {
namespace {

// A skinned window is a window to assistive technologies, named by its
// caption, though no caption is drawn.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(SkinnedWindow::staticMetaObject.className()) && object &&
        object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

SkinPicture* MakeSkinPicture(QWidget* parent, const char* picture, QRect place)
{
    auto* control = new SkinPicture(SkinPixmap(picture), parent);
    control->setGeometry(place);
    return control;
}

QPixmap RowPicture() { return SkinPixmap(":/rowback.png"); }

SkinnedWindow::SkinnedWindow(QSize size, QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleFactory), true);
    (void)factoryInstalled;
    setWindowIcon(ProgramIcon());
    // The skin's own colours, not the theme's: its rows stay black on
    // white under a dark theme too. Dialogs and boxes are windows of their
    // own and keep following the theme.
    QPalette skin = palette();
    skin.setColor(QPalette::Window, Qt::white);
    skin.setColor(QPalette::WindowText, SkinTextColour());
    setPalette(skin);
    setAutoFillBackground(true);
    resize(size);
    topStrip_ = MakeSkinPicture(this, ":/topstrip.png", QRect(0, 0, width(), TopStripHeight));
    bottomStrip_ = MakeSkinPicture(this, ":/bottomstrip.png",
                                   QRect(0, height() - BottomStripHeight, width(), BottomStripHeight));
}

void SkinnedWindow::MoveToStoredPlace(QPoint place)
{
    // Checked against the screens once the rows have given the size.
    storedPlace_ = place;
    move(place);
}

void PlaceRowInView(std::initializer_list<QWidget*> controls, int row, int first, int shown)
{
    const bool inView = row >= first && row < first + shown;
    for (QWidget* control : controls) {
        if (!control)
            continue;
        if (inView) {
            control->move(control->x(), SkinRowTop(row - first + 1));
            control->show();
        } else {
            control->hide();
        }
    }
}

int SkinnedWindow::SizeForRows(int rows)
{
    rows_ = std::max(rows, 0);
    const int fixed = TopStripHeight + BottomStripHeight + SkinRowHeight * linesBelow_;
    QPoint place = pos();
    const std::vector<QRect> screens = AvailableScreenAreas();
    const bool stored = storedPlace_.has_value();
    if (stored) {
        place = PlaceOnScreens(screens, QRect(*storedPlace_, QSize(SkinWidth, SkinRowHeight * rows_ + fixed)));
        storedPlace_.reset();
    }
    RowsOnScreen fit = FitRowsOnScreen(screens, place, SkinWidth, fixed, SkinRowHeight, rows_);
    const QSize size(SkinWidth, SkinRowHeight * fit.rows + fixed);
    if (!stored && size == this->size())
        fit.place = pos();
    shownRows_ = fit.rows;
    if (fit.place != pos())
        move(fit.place);
    setFixedSize(size);
    topStrip_->setGeometry(0, 0, width(), TopStripHeight);
    bottomStrip_->setGeometry(0, height() - BottomStripHeight, width(), BottomStripHeight);
    bottomStrip_->raise();
    return shownRows_;
}

void SkinnedWindow::SetLinesBelowRows(int lines)
{
    lines = std::max(lines, 0);
    if (lines == linesBelow_)
        return;
    linesBelow_ = lines;
    SizeForRows(rows_);
}

void SkinnedWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    topStrip_->resize(width(), topStrip_->height());
    bottomStrip_->resize(width(), bottomStrip_->height());
}

void SkinnedWindow::StorePlace(std::string_view topKey, std::string_view leftKey, std::string_view widthKey)
{
    IniBatch settings{IniFile(SettingsFile())};
    WritePlace(settings, topKey, leftKey, widthKey);
    settings.Commit();
}

void SkinnedWindow::WritePlace(IniBatch& settings, std::string_view topKey, std::string_view leftKey,
                               std::string_view widthKey)
{
    // Qt's idea of the place may lag behind the window manager's.
    SyncWindowPosition(this);
    settings.WriteInteger(SettingsSection, topKey, y());
    settings.WriteInteger(SettingsSection, leftKey, x());
    settings.WriteInteger(SettingsSection, widthKey, width());
}

} // namespace kavalo
