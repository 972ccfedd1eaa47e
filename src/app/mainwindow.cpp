#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/nosourcenotice.h"
#include "app/windowcoordinator.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalerts.h"
#include "schedule/dayschedulewindow.h"
#include "search/searchwindow.h"
#include "settings/settingsdialog.h"
#include "ui/desktop.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"
#include "ui/trayicon.h"
#include "update/curlhttpget.h"
#include "update/downloadstatus.h"
#include "update/prefetch.h"
#include "update/scheduleupdate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QWindow>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kavalo {

namespace {

QTimer* MakeTimer(MainWindow* form, int interval)
{
    auto* timer = new QTimer(form);
    timer->setInterval(interval);
    return timer;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(std::make_unique<CurlHttpGet>(), parent)
{
    prefetch_ = std::make_unique<DayPrefetch>(std::make_unique<CurlHttpGet>());
    scheduleUpdate_->SetPrefetch(prefetch_.get());
}

MainWindow::MainWindow(std::unique_ptr<HttpGet> http, QWidget* parent)
    : SkinnedWindow(QSize(320, 382), parent), http_(std::move(http))
{
    TheMainWindow = this;
    ConnectWindows();
    setWindowTitle(QStringLiteral("Hetkel eetris"));
    setFont(ProgramFont(8));
    setWindowOpacity(1.0);

    // Made in layer order: each lies over the ones before, the strips first.
    buttons_.hide = MakeSkinPicture(this, ":/minbutton.png", QRect(310, 2, 8, 8));
    buttons_.settings = MakeSkinPicture(this, ":/optbutton.png", QRect(300, 2, 8, 8));
    buttons_.menu = MakeSkinPicture(this, ":/menubutton.png", QRect(274, 2, 24, 8));
    rowBackground_ = MakeSkinPicture(this, ":/rowback.png", QRect(0, 12, 320, 13));
    rowBackground_->hide();   // only its picture is used, by every row

    buttons_.hide->setAccessibleName(QStringLiteral("Peida"));
    buttons_.settings->setAccessibleName(QStringLiteral("Seaded"));
    buttons_.menu->setAccessibleName(QStringLiteral("Menüü"));

    // Any button on a strip starts moving the window.
    for (SkinPicture* strip : {TopStrip(), BottomStrip()})
        connect(strip, &SkinPicture::mouseDown, this,
                Reporting([strip](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
                    StartWindowMove(strip, button, pos);
                }));
    connect(buttons_.settings, &SkinPicture::clicked, this, Reporting(this, &MainWindow::OpenSettings));
    AddSearchShortcut(*this);   // Ctrl+F: "Otsi"
    // The rows' tooltips also while another program is active: the window
    // is looked at more than it is used.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    scheduleCheckTimer_ = MakeTimer(this, 60000);
    reminderCheckTimer_ = MakeTimer(this, 60000);
    startupCheckTimer_ = MakeTimer(this, 2000);

    // ---- Schedule download and its checks: connections ----
    scheduleUpdate_ = std::make_unique<ScheduleUpdate>(
        *http_, ScheduleUpdateHooks{[this] { BuildOnAirRows(); }, [this] { scheduleCheckTimer_->stop(); },
                                    [this] { scheduleCheckTimer_->start(); }});
    http_->SetOnDoneString(Reporting([this](std::string&& result) { scheduleUpdate_->DownloadDone(std::move(result)); }));
    http_->SetOnError(Reporting([this](const HttpFailure& failure) { scheduleUpdate_->DownloadFailed(failure); }));
    connect(scheduleCheckTimer_, &QTimer::timeout, this, Reporting(this, &MainWindow::OnMinuteTick));
    connect(startupCheckTimer_, &QTimer::timeout, this, Reporting(this, &MainWindow::CheckScheduleAtStartup));
    statusBackground_ = new SkinPicture(rowBackground_->Picture(), this);
    statusBackground_->hide();
    statusLine_ = new EllipsLabel(this);
    statusLine_->hide();
    {
        QFont size = font();
        size.setPointSize(8);
        statusLine_->setFont(size);
        // The skin's own colour whatever the theme: a dark red that reads on the light row picture.
        QPalette palette = statusLine_->palette();
        palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
        statusLine_->setPalette(palette);
    }
    noSourceNotice_ = new NoSourceNotice(rowBackground_->Picture(), this);
    noSourceNotice_->hide();
    connect(noSourceNotice_, &NoSourceNotice::chooseSource, this, Reporting([] { OpenSourceSettings(); }));
    connect(&scheduleUpdate_->Status(), &DownloadStatus::changed, this, Reporting(this, &MainWindow::ShowUpdateStatus));

    // ---- Reminders: connections ----
    reminderDueCheck_ = std::make_unique<ReminderDueCheck>(Now());
    connect(reminderCheckTimer_, &QTimer::timeout, this, Reporting(this, &MainWindow::CheckRemindersDue));

    // ---- Tray icon, popup menu, caption buttons: connections ----
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(u"traymenu1"_s);
    trayMenu_->setAccessibleName(u"Kavalo"_s);
    const auto item = [this](const char* name, const QString& caption, void (MainWindow::*handler)()) {
        QAction* action = trayMenu_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, Reporting(this, handler));
    };
    item("Uuenda", u"Uuenda"_s, &MainWindow::DownloadSchedule);
    item("Vrskenda1", u"Värskenda"_s, &MainWindow::BuildOnAirRows);
    item("Suureks1", u"Suureks"_s, &MainWindow::RestoreFromTray);
    item("Programmist3", u"Programmist"_s, &MainWindow::ShowAboutBox);
    item("Seaded2", u"Seaded"_s, &MainWindow::OpenSettings);
    item("Vlju1", u"Välju"_s, &MainWindow::Quit);

    tray_ = new TrayIcon(this);
    tray_->setObjectName(u"tray1"_s);
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &TrayIcon::leftClicked, this, Reporting(this, &MainWindow::BringProgramForward));
    connect(tray_, &TrayIcon::availabilityChanged, this, Reporting(this, &MainWindow::TrayAvailabilityChanged));

    connect(buttons_.menu, &SkinPicture::clicked, this, Reporting(this, &MainWindow::ShowTrayMenu));
    connect(buttons_.hide, &SkinPicture::clicked, this, Reporting(this, &MainWindow::HideToTray));

    // The program's activation as a whole.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, Reporting([this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    RestoreOpacity();
                else
                    FadeAndCloseBalloons();
            }));
    connect(qApp, &QGuiApplication::focusWindowChanged, this, Reporting([this] {
                QWidget* active = QApplication::activeWindow();
                if (active && !active->windowFlags().testFlag(Qt::Popup))
                    lastActive_ = active;
            }));

    ReportingErrors([this] {
        tray_->setToolTip(u"kavalo"_s);
        ApplyWindowSettings();
        LayoutCaptionButtons();
    });
    tray_->show();

    scheduleCheckTimer_->start();
    reminderCheckTimer_->start();
    startupCheckTimer_->start();
}

MainWindow::~MainWindow()
{
    ReportingErrors([this] { StorePlacesAtEnd(); });
}

void MainWindow::StorePlacesAtEnd()
{
    // One replacement of the file: every place is stored or none. The day
    // schedule window, which goes at the end too, has its place stored here.
    IniBatch settings{IniFile(SettingsFile())};
    WritePlace(settings, MainTopKey, MainLeftKey, MainWidthKey);
    if (TheDayScheduleWindow)
        TheDayScheduleWindow->WritePlaceInto(settings);
    Explaining("Akende asukohta ei salvestatud", [&] { settings.Commit(); });
}

void MainWindow::KeepOffTaskbar()
{
    if (!minimised_)
        HideTaskbarButton(this);
}

void MainWindow::ApplyWindowSettings()
{
    const IniFile settings(SettingsFile());

    setFixedWidth(std::clamp(settings.ReadInteger(SettingsSection, MainWidthKey, 200), 0, QWIDGETSIZE_MAX));
    MoveToStoredPlace({settings.ReadInteger(SettingsSection, MainLeftKey, 200),
                       settings.ReadInteger(SettingsSection, MainTopKey, 200)});

    const int onTop = settings.ReadInteger(SettingsSection, AlwaysOnTopKey, 0);
    if ((onTop == 1 || onTop == 0) && windowFlags().testFlag(Qt::WindowStaysOnTopHint) != (onTop == 1)) {
        // A flag change takes the window off the screen; put it back.
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop == 1);
        if (wasVisible)
            show();
    }
    SetProgramKeptOnTop(windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    HideTaskbarButton(this);
    if (settings.ReadInteger(SettingsSection, StartInTrayKey, 0) == 1)
        HideToTray();

    ApplyBalloonPlacement(titleBalloon_, settings.ReadInteger(SettingsSection, MainBalloonCornerKey, 1));
}

void MainWindow::LayoutCaptionButtons()
{
    buttons_.hide->setGeometry(310, 2, 8, 8);
    buttons_.settings->setGeometry(300, 2, 8, 8);
    buttons_.menu->setGeometry(274, 2, 24, 8);
    BuildOnAirRows();
    // Tab goes left to right over them, after the rows (made by the first
    // build); set once their commands are connected, as Tab passes what
    // takes no focus.
    setTabOrder(buttons_.menu, buttons_.settings);
    setTabOrder(buttons_.settings, buttons_.hide);
}

void MainWindow::BuildOnAirRows()
{
    ChangeKeepingMinimised([this] {
        if (!scheduleUpdate_->HasSource()) {
            ShowNoSource();
            return;
        }
        noSourceNotice_->hide();
        kavalo::BuildOnAirRows({*this, rowBackground_->Picture(), buttons_.hide,
                                [this](EllipsLabel* label) { ShowChannelDay(label); },
                                [this](EllipsLabel* label) { ShowTitleDetails(label); }});
        dayMissing_ = OnAirDayMissing();
        ShowUpdateStatus();
    });
}

void MainWindow::ShowNoSource()
{
    RemoveOnAirRows(*this);
    dayMissing_ = false;
    SetLinesBelowRows(0);
    SizeForRows(2);
    statusBackground_->hide();
    statusLine_->hide();
    noSourceNotice_->Place(width());
    noSourceNotice_->show();
    noSourceNotice_->raise();
    BottomStrip()->raise();
    buttons_.hide->raise();
    // The keys go to "Vali allikas…" first, then to the caption buttons.
    setTabOrder(noSourceNotice_->ChooseButton(), buttons_.menu);
    ShowTrayToolTip();
}

// ---- Timers ----

void MainWindow::StopTimers()
{
    scheduleCheckTimer_->stop();
    reminderCheckTimer_->stop();
    startupCheckTimer_->stop();
}

void MainWindow::OnMinuteTick() { scheduleUpdate_->CheckScheduleEveryMinute(); }

void MainWindow::CheckScheduleAtStartup()
{
    startupCheckTimer_->stop();
    scheduleUpdate_->CheckScheduleAtStartup();
}

void MainWindow::CheckRemindersDue() { OpenDueReminderAlerts(*reminderDueCheck_); }

// ---- Schedule download ----

void MainWindow::DownloadSchedule() { scheduleUpdate_->DownloadOnRequest(); }

void MainWindow::DownloadScheduleAsCheck()
{
    const bool ticking = scheduleCheckTimer_->isActive();
    scheduleUpdate_->StartScheduleDownload(DownloadOrder::ByCheck);
    if (ticking)
        scheduleCheckTimer_->start();
}

const DownloadStatus& MainWindow::UpdateStatus() const { return scheduleUpdate_->Status(); }

void MainWindow::ShowUpdateStatus()
{
    if (noSourceNotice_->isVisibleTo(this))
        return;   // nothing is fetched, so nothing fails
    ChangeKeepingMinimised([this] { ShowUpdateStatusLine(); });
    ShowTrayToolTip();
}

void MainWindow::ShowTrayToolTip()
{
    // The tray is where a person looks while the window is hidden.
    if (!tray_)
        return;
    const DownloadStatus& status = scheduleUpdate_->Status();
    if (noSourceNotice_->isVisibleTo(this))
        tray_->setToolTip(u"kavalo\n"_s + NoSourceText());
    else if (status.Shown())
        tray_->setToolTip(u"kavalo\n"_s + status.Details());
    else
        tray_->setToolTip(dayMissing_ ? u"kavalo\n"_s + MissingDayText() : u"kavalo"_s);
}

void MainWindow::ShowUpdateStatusLine()
{
    const DownloadStatus& status = scheduleUpdate_->Status();
    // A failure or a notice says why; without one, a missing day says that it is.
    const QString text = status.Shown() ? status.Text() : dayMissing_ ? MissingDayText() : QString();
    // The line takes a row's room of the window's, within the screen.
    SetLinesBelowRows(text.isEmpty() ? 0 : 1);
    if (RowFocus* keys = OnAirRowFocus(*this))
        keys->SetShownRows(ShownRows());
    if (text.isEmpty()) {
        statusBackground_->hide();
        statusLine_->hide();
    } else {
        const int top = SkinRowTop(ShownRows() + 1);
        statusBackground_->setGeometry(0, top, width(), SkinRowHeight);
        statusLine_->setGeometry(6, top, width() - 12, SkinRowHeight);
        statusLine_->SetText(text);
        statusLine_->setAccessibleDescription(status.Shown() ? status.Details() : text);
        // Over any rows beyond the window's sized count.
        statusBackground_->raise();
        statusLine_->raise();
        statusBackground_->show();
        statusLine_->show();
    }
    BottomStrip()->raise();
    buttons_.hide->raise();
}

// ---- Row clicks ----

void MainWindow::ShowChannelDay(EllipsLabel* name)
{
    const int row = name ? name->Tag() : 0;
    if (row < 1 || row > RowSlots || !ChannelNameLabels[row])
        return;
    ShowDaySchedule(row, ChannelNameLabels[row]->Text());
}

void MainWindow::ShowTitleDetails(EllipsLabel* title)
{
    const int row = title ? title->Tag() : 0;
    if (row < 1 || row > RowSlots || !TitleLabels[row])
        return;
    EllipsLabel* shown = TitleLabels[row];
    ShowDetailsBalloon(titleBalloon_, MainBalloonLineLengthKey, shown->Text(), shown->Hint());
}

// ---- Tray icon, popup menu, caption buttons ----

void MainWindow::HideToTray()
{
    minimised_ = true;
    if (TrayIcon::Available()) {
        // The minimised state is kept in minimised_ alone: Qt's, on a
        // hidden window, would have X11 map it at its next change of size.
        hide();
    } else {
        if (!isVisible())
            ChangeKeepingMinimised([] {});
        ShowTaskbarButton(this);
        ShowMinimised(this);
    }
    tray_->WatchAvailability(true);
}

void MainWindow::RestoreFromTray()
{
    tray_->WatchAvailability(false);
    minimised_ = false;
    ShowNormal(this);
    BringToForeground(this);
}

bool MainWindow::HoldsMinimisedState() const
{
    return QGuiApplication::platformName() == u"xcb"_s && windowHandle() &&
           windowHandle()->windowStates().testFlag(Qt::WindowMinimized);
}

void MainWindow::ChangeKeepingMinimised(const std::function<void()>& change)
{
    if (!HoldsMinimisedState()) {
        change();
        return;
    }
    const bool onTaskbar = isVisible();
    hide();
    destroy();
    setWindowState(windowState() & ~Qt::WindowMinimized);   // on the fresh window
    change();
    if (onTaskbar) {
        ShowTaskbarButton(this);
        ShowMinimised(this);
    }
}

void MainWindow::TrayAvailabilityChanged(bool available)
{
    if (!minimised_) {
        // Brought back some other way, from the taskbar say.
        tray_->WatchAvailability(false);
        return;
    }
    if (available && isVisible()) {
        hide();
    } else if (!available && !isVisible()) {
        ChangeKeepingMinimised([] {});
        ShowTaskbarButton(this);
        ShowMinimised(this);
    }
}

void MainWindow::BringProgramForward()
{
    if (minimised_) {
        RestoreFromTray();
        return;
    }
    QWidget* window = lastActive_ ? lastActive_.data() : this;
    if (window->isVisible() && window->isEnabled())
        BringToForeground(window);
}

void MainWindow::OpenSettings() { OpenSettingsDialog(); }

void MainWindow::ShowTrayMenu() { trayMenu_->popup(QCursor::pos()); }

void MainWindow::ShowAboutBox()
{
    AboutBox& about = RenewAboutBox();
    about.show();
    BringToForeground(&about);
}

// As a close by the window system does it (closeEvent): the windows go
// after the loop, in main's order.
void MainWindow::Quit() { QCoreApplication::exit(0); }

// ---- Application activation ----

void MainWindow::RestoreOpacity()
{
    const IniFile settings(SettingsFile());
    if (settings.ReadInteger(SettingsSection, FadeWhenInactiveKey, 0) == 1)
        SetWindowOpacity(this, 1.0);
}

void MainWindow::FadeAndCloseBalloons()
{
    CloseAllBalloons();
    const IniFile settings(SettingsFile());
    if (settings.ReadInteger(SettingsSection, FadeWhenInactiveKey, 0) == 1)
        SetWindowOpacity(this, (settings.ReadInteger(SettingsSection, InactiveOpacityKey, 255) & 0xFF) / 255.0);
}

// ---- Qt events ----

// Each reports its own errors: none may unwind into Qt.

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    bool taken = false;
    ReportingErrors([&] {
        // The rows' keys work wherever the focus is in the window.
        if (RowFocus* rows = OnAirRowFocus(*this); rows && !rows->hasFocus())
            taken = rows->TakeKeyFromWindow(*event);
        if (taken)
            return;
        if (event->key() == Qt::Key_F5)
            BuildOnAirRows();
        // Esc by the typed character, into the tray; Esc gives none on some
        // platforms. An open balloon is the topmost thing: it goes first.
        const QString typed = event->text();
        if ((typed.isEmpty() ? event->key() == Qt::Key_Escape : typed.front() == QChar(27)) && CloseAllBalloons() == 0)
            HideToTray();
    });
    if (taken)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ReportingErrors([this] { KeepOffTaskbar(); });
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimised or restored on the taskbar by the window system; the state
    // of a window out of sight is the program's own.
    if (event->type() == QEvent::WindowStateChange && isVisible())
        minimised_ = isMinimized();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ReportingErrors([this] { KeepOffTaskbar(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closed by the window system: the program ends the ordinary way. Not
    // quit(), which first closes every other window: the day schedule's
    // close would store its place on its own, and with a settings file that
    // may not be written the end would report the same file twice.
    event->accept();
    QCoreApplication::exit(0);
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    return AnswerHitTest(eventType, message, result) || QWidget::nativeEvent(eventType, message, result);
}

} // namespace kavalo
