#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/windowcoordinator.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalerts.h"
#include "schedule/dayschedulewindow.h"
#include "ui/detailsballoon.h"
#include "search/searchwindow.h"
#include "settings/settingsdialog.h"
#include "ui/desktop.h"
#include "ui/ellipslabel.h"
#include "data/messages.h"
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
    Ahead = std::make_unique<DayPrefetch>(std::make_unique<CurlHttpGet>());
    Schedule->SetPrefetch(Ahead.get());
}

MainWindow::MainWindow(std::unique_ptr<HttpGet> http, QWidget* parent)
    : SkinnedWindow(QSize(320, 382), parent), HTTPGet1(std::move(http))
{
    TheMainWindow = this;
    ConnectWindows();
    setWindowTitle(QStringLiteral("Hetkel eetris"));
    setFont(ProgramFont(8));
    setWindowOpacity(1.0);

    // Made in layer order: each lies over the ones before, the strips first.
    Image2 = TopStrip();
    Image3 = BottomStrip();
    imgminbut = MakeSkinPicture(this, ":/minbutton.png", QRect(310, 2, 8, 8));
    imgoptbut = MakeSkinPicture(this, ":/optbutton.png", QRect(300, 2, 8, 8));
    imgmenbut = MakeSkinPicture(this, ":/menubutton.png", QRect(274, 2, 24, 8));
    Image1 = MakeSkinPicture(this, ":/rowback.png", QRect(0, 12, 320, 13));
    Image1->hide();   // only its picture is used, by every row

    imgminbut->setAccessibleName(QStringLiteral("Peida"));
    imgoptbut->setAccessibleName(QStringLiteral("Seaded"));
    imgmenbut->setAccessibleName(QStringLiteral("Menüü"));

    connect(Image2, &SkinPicture::mouseDown, this, Reporting(this, &MainWindow::Image2MouseDown));
    connect(Image3, &SkinPicture::mouseDown, this, Reporting(this, &MainWindow::Image3MouseDown));
    connect(imgoptbut, &SkinPicture::clicked, this, Reporting(this, &MainWindow::imgoptbutClick));
    AddSearchShortcut(*this);   // Ctrl+F: "Otsi"
    // The rows' tooltips also while another program is active: the window
    // is looked at more than it is used.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    Timer2 = MakeTimer(this, 60000);
    Timer3 = MakeTimer(this, 60000);
    Timer4 = MakeTimer(this, 2000);

    // ---- Schedule download and its checks: connections ----
    Schedule = std::make_unique<ScheduleUpdate>(
        *HTTPGet1, ScheduleUpdateHooks{[this] { BuildOnAirRows(); }, [this] { Timer2->stop(); },
                                       [this] { Timer2->start(); }});
    HTTPGet1->SetOnDoneString(Reporting([this](std::string&& result) { HTTPGet1DoneString(HTTPGet1.get(), std::move(result)); }));
    HTTPGet1->SetOnError(Reporting([this](const HttpFailure& failure) { HTTPGet1Error(HTTPGet1.get(), failure); }));
    connect(Timer2, &QTimer::timeout, this, Reporting(this, &MainWindow::Timer2Timer));
    connect(Timer4, &QTimer::timeout, this, Reporting(this, &MainWindow::Timer4Timer));
    StatusBack = new SkinPicture(Image1->Picture(), this);
    StatusBack->hide();
    StatusLine = new EllipsLabel(this);
    StatusLine->hide();
    {
        QFont size = font();
        size.setPointSize(8);
        StatusLine->setFont(size);
        // The skin's own colour whatever the theme: a dark red that reads on the light row picture.
        QPalette palette = StatusLine->palette();
        palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
        StatusLine->setPalette(palette);
    }
    connect(&Schedule->Status(), &DownloadStatus::changed, this, Reporting(this, &MainWindow::ShowUpdateStatus));

    // ---- Reminders: connections ----
    reminderDueCheck_ = std::make_unique<ReminderDueCheck>(Now());
    connect(Timer3, &QTimer::timeout, this, Reporting(this, &MainWindow::Timer3Timer));

    // ---- Tray icon, popup menu, caption buttons: connections ----
    traymenu1 = new QMenu(this);
    traymenu1->setObjectName(u"traymenu1"_s);
    traymenu1->setAccessibleName(u"Kavalo"_s);
    const auto item = [this](const char* name, const QString& caption, void (MainWindow::*handler)()) {
        QAction* action = traymenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, Reporting(this, handler));
        return action;
    };
    Uuenda = item("Uuenda", u"Uuenda"_s, &MainWindow::UuendaClick);
    Vrskenda1 = item("Vrskenda1", u"Värskenda"_s, &MainWindow::Vrskenda1Click);
    Suureks1 = item("Suureks1", u"Suureks"_s, &MainWindow::Suureks1Click);
    Programmist3 = item("Programmist3", u"Programmist"_s, &MainWindow::Programmist3Click);
    Seaded2 = item("Seaded2", u"Seaded"_s, &MainWindow::Seaded2Click);
    Vlju1 = item("Vlju1", u"Välju"_s, &MainWindow::Vlju1Click);

    tray1 = new TrayIcon(this);
    tray1->setObjectName(u"tray1"_s);
    tray1->setContextMenu(traymenu1);
    connect(tray1, &TrayIcon::leftClicked, this, Reporting(this, &MainWindow::tray1Click));
    connect(tray1, &TrayIcon::availabilityChanged, this, Reporting(this, &MainWindow::TrayAvailabilityChanged));

    connect(imgmenbut, &SkinPicture::clicked, this, Reporting(this, &MainWindow::imgmenbutClick));
    connect(imgminbut, &SkinPicture::clicked, this, Reporting(this, &MainWindow::imgminbutClick));

    // ApplicationEvents1: the program's activation as a whole.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, Reporting([this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    ApplicationEvents1Activate();
                else
                    ApplicationEvents1Deactivate();
            }));
    connect(qApp, &QGuiApplication::focusWindowChanged, this, Reporting([this] {
                QWidget* active = QApplication::activeWindow();
                if (active && !active->windowFlags().testFlag(Qt::Popup))
                    lastActive_ = active;
            }));

    ReportingErrors([this] { FormCreate(); });
    tray1->show();

    Timer2->start();
    Timer3->start();
    Timer4->start();
}

MainWindow::~MainWindow()
{
    ReportingErrors([this] { FormDestroy(); });
}

void MainWindow::FormCreate()
{
    tray1->setToolTip(u"kavalo"_s);
    ApplyWindowSettings();
    LayoutCaptionButtons();
}

void MainWindow::FormDestroy()
{
    // One replacement of the file: every place is stored or none. The day
    // schedule window, which goes at the end too, has its place stored here.
    IniBatch settings{IniFile(SettingsFile())};
    WritePlace(settings, MainTopKey, MainLeftKey, MainWidthKey);
    if (TheDayScheduleWindow)
        TheDayScheduleWindow->WritePlaceInto(settings);
    Explaining("Akende asukohta ei salvestatud", [&] { settings.Commit(); });
}

void MainWindow::FormResize()
{
    Image2->resize(width(), Image2->height());
    Image3->resize(width(), Image3->height());
}

void MainWindow::FormKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BuildOnAirRows();
}

// Minimised to the taskbar for want of a tray, the button stays.
void MainWindow::FormActivate()
{
    if (!minimised_)
        HideTaskbarButton(this);
}

void MainWindow::FormShow()
{
    if (!minimised_)
        HideTaskbarButton(this);
}

void MainWindow::Image2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image2, Button, Pos);
}

void MainWindow::Image3MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image3, Button, Pos);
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

    HideTaskbarButton(this);
    if (settings.ReadInteger(SettingsSection, StartInTrayKey, 0) == 1)
        HideToTray();

    ApplyBalloonPlacement(bc1, settings.ReadInteger(SettingsSection, MainBalloonCornerKey, 1));
}

void MainWindow::LayoutCaptionButtons()
{
    imgminbut->setGeometry(310, 2, 8, 8);
    imgoptbut->setGeometry(300, 2, 8, 8);
    imgmenbut->setGeometry(274, 2, 24, 8);
    BuildOnAirRows();
    // Tab goes left to right over them, after the rows (made by the first
    // build); set once their commands are connected, as Tab passes what
    // takes no focus.
    setTabOrder(imgmenbut, imgoptbut);
    setTabOrder(imgoptbut, imgminbut);
}

void MainWindow::BuildOnAirRows()
{
    ChangeKeepingMinimised([this] {
        kavalo::BuildOnAirRows({*this, Image1->Picture(), imgminbut,
                                [this](EllipsLabel* label) { LabelkClick(label); },
                                [this](EllipsLabel* label) { LabelsClick(label); }});
        statusShown_ = false;   // sized for the rows alone
        ShowUpdateStatus();
    });
}

// ---- Schedule download and its checks ----

void MainWindow::Timer4Timer()
{
    Timer4->stop();
    Schedule->CheckScheduleAtStartup();
}

void MainWindow::Timer2Timer() { Schedule->Timer2Timer(); }

void MainWindow::UuendaClick() { Schedule->UuendaClick(); }

void MainWindow::HTTPGet1DoneString(HttpGet*, std::string&& Result) { Schedule->HTTPGet1DoneString(std::move(Result)); }

void MainWindow::HTTPGet1Error(HttpGet*, const HttpFailure& Failure) { Schedule->HTTPGet1Error(Failure); }

DownloadStatus& MainWindow::UpdateStatus() const { return Schedule->Status(); }

void MainWindow::ShowUpdateStatus()
{
    ChangeKeepingMinimised([this] { ShowUpdateStatusLine(); });
    // The tray is where a person looks while the window is hidden.
    if (tray1) {
        const DownloadStatus& status = Schedule->Status();
        tray1->setToolTip(status.Failed() ? u"kavalo\n"_s + status.Details() : u"kavalo"_s);
    }
}

void MainWindow::ShowUpdateStatusLine()
{
    const DownloadStatus& status = Schedule->Status();
    const int rowsHeight = height() - (statusShown_ ? SkinRowHeight : 0);
    statusShown_ = status.Failed();
    if (!statusShown_) {
        StatusBack->hide();
        StatusLine->hide();
        setFixedHeight(rowsHeight);
    } else {
        const int top = rowsHeight - BottomStripHeight;
        setFixedHeight(rowsHeight + SkinRowHeight);
        StatusBack->setGeometry(0, top, width(), SkinRowHeight);
        StatusLine->setGeometry(6, top, width() - 12, SkinRowHeight);
        StatusLine->SetText(status.Text());
        StatusLine->setAccessibleDescription(status.Details());
        // Over any rows beyond the window's sized count.
        StatusBack->raise();
        StatusLine->raise();
        StatusBack->show();
        StatusLine->show();
    }
    Image3->setGeometry(0, height() - BottomStripHeight, width(), BottomStripHeight);
    Image3->raise();
    imgminbut->raise();
}

// ---- Row clicks ----

void MainWindow::LabelkClick(EllipsLabel* Sender)
{
    const int row = Sender ? Sender->Tag() : 0;
    if (row < 1 || row > RowSlots || !ChannelNameLabels[row])
        return;
    ShowDaySchedule(row, ChannelNameLabels[row]->Text());
}

void MainWindow::LabelsClick(EllipsLabel* Sender)
{
    const int row = Sender ? Sender->Tag() : 0;
    if (row < 1 || row > RowSlots || !TitleLabels[row])
        return;
    EllipsLabel* title = TitleLabels[row];
    ShowDetailsBalloon(bc1, MainBalloonLineLengthKey, title->Text(), title->Hint());
}

// ---- Caption buttons ----

void MainWindow::imgoptbutClick() { OpenSettingsDialog(); }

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
    tray1->WatchAvailability(true);
}

void MainWindow::RestoreFromTray()
{
    tray1->WatchAvailability(false);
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
        tray1->WatchAvailability(false);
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

void MainWindow::tray1Click()
{
    if (minimised_) {
        RestoreFromTray();
        return;
    }
    QWidget* window = lastActive_ ? lastActive_.data() : this;
    if (window->isVisible() && window->isEnabled())
        BringToForeground(window);
}

void MainWindow::Vrskenda1Click() { BuildOnAirRows(); }

void MainWindow::Suureks1Click() { RestoreFromTray(); }

void MainWindow::Programmist3Click()
{
    AboutBox& about = RenewAboutBox();
    about.show();
    BringToForeground(&about);
}

void MainWindow::Seaded2Click() { imgoptbutClick(); }

// As a close by the window system does it (closeEvent): the windows go
// after the loop, in main's order.
void MainWindow::Vlju1Click() { QCoreApplication::exit(0); }

void MainWindow::imgmenbutClick() { traymenu1->popup(QCursor::pos()); }

void MainWindow::imgminbutClick() { HideToTray(); }

void MainWindow::FormKeyPress(QChar Key)
{
    if (Key == QChar(27))
        HideToTray();
}

// ---- Application activation ----

void MainWindow::ApplicationEvents1Activate()
{
    const IniFile settings(SettingsFile());
    if (settings.ReadInteger(SettingsSection, FadeWhenInactiveKey, 0) == 1)
        SetWindowOpacity(this, 1.0);
}

void MainWindow::ApplicationEvents1Deactivate()
{
    CloseAllBalloons();
    const IniFile settings(SettingsFile());
    if (settings.ReadInteger(SettingsSection, FadeWhenInactiveKey, 0) == 1)
        SetWindowOpacity(this, (settings.ReadInteger(SettingsSection, InactiveOpacityKey, 255) & 0xFF) / 255.0);
}

void MainWindow::Timer3Timer() { OpenDueReminderAlerts(*reminderDueCheck_); }

// ---- Qt events to the handlers ----

// Each reports its own errors: none may unwind into Qt.

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    ReportingErrors([&] {
        FormKeyDown(event->key(), event->modifiers());
        // The typed character; Esc gives none on some platforms.
        const QString typed = event->text();
        if (!typed.isEmpty())
            FormKeyPress(typed.front());
        else if (event->key() == Qt::Key_Escape)
            FormKeyPress(QChar(27));
    });
    QWidget::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ReportingErrors([this] { FormResize(); });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ReportingErrors([this] { FormShow(); });
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimised or restored on the taskbar by the window system; the state
    // of a window out of sight is the program's own.
    if (event->type() == QEvent::WindowStateChange && isVisible())
        minimised_ = isMinimized();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ReportingErrors([this] { FormActivate(); });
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
