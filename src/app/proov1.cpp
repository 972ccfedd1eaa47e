#include "app/proov1.h"

#include "data/clock.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "reminders/duecheck.h"
#include "reminders/reminderalerts.h"
#include "schedule/Unit2.h"
#include "schedule/detailsballoon.h"
#include "settings/seaded.h"
#include "ui/desktop.h"
#include "ui/ellipslabel.h"
#include "ui/messages.h"
#include "ui/skin.h"
#include "ui/skinpicture.h"
#include "update/curlhttpget.h"
#include "update/downloadstatus.h"
#include "update/scheduleupdate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

namespace kavalo {

namespace {

QTimer* MakeTimer(TForm1* form, int interval)
{
    auto* timer = new QTimer(form);
    timer->setInterval(interval);
    return timer;
}

} // namespace

TForm1::TForm1(QWidget* parent) : TForm1(std::make_unique<CurlHttpGet>(), parent) {}

TForm1::TForm1(std::unique_ptr<HttpGet> http, QWidget* parent)
    : SkinnedWindow(QSize(320, 382), parent), HTTPGet1(std::move(http))
{
    Form1 = this;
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

    connect(Image2, &SkinPicture::mouseDown, this, Reporting(this, &TForm1::Image2MouseDown));
    connect(Image3, &SkinPicture::mouseDown, this, Reporting(this, &TForm1::Image3MouseDown));
    connect(imgoptbut, &SkinPicture::clicked, this, Reporting(this, &TForm1::imgoptbutClick));

    Timer2 = MakeTimer(this, 60000);
    Timer3 = MakeTimer(this, 60000);
    Timer4 = MakeTimer(this, 2000);

    // ---- Schedule download and its checks: connections ----
    Schedule = std::make_unique<ScheduleUpdate>(
        *HTTPGet1, ScheduleUpdateHooks{[this] { BuildOnAirRows(); }, [this] { Timer2->stop(); },
                                       [this] { Timer2->start(); }});
    HTTPGet1->SetOnDoneString(Reporting([this](const std::string& result) { HTTPGet1DoneString(HTTPGet1.get(), result); }));
    HTTPGet1->SetOnError(Reporting([this](const HttpFailure& failure) { HTTPGet1Error(HTTPGet1.get(), failure); }));
    connect(Timer2, &QTimer::timeout, this, Reporting(this, &TForm1::Timer2Timer));
    connect(Timer4, &QTimer::timeout, this, Reporting(this, &TForm1::Timer4Timer));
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
    connect(&Schedule->Status(), &DownloadStatus::changed, this, Reporting(this, &TForm1::ShowUpdateStatus));

    // ---- Reminders: connections ----
    reminderDueCheck_ = std::make_unique<ReminderDueCheck>(Now());
    connect(Timer3, &QTimer::timeout, this, Reporting(this, &TForm1::Timer3Timer));

    // ---- Tray icon, popup menu, caption buttons: connections ----
    connect(qApp, &QGuiApplication::applicationStateChanged, this, Reporting([this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    ApplicationEvents1Deactivate();
            }));

    ReportingErrors([this] { FormCreate(); });

    Timer2->start();
    Timer3->start();
    Timer4->start();
}

TForm1::~TForm1()
{
    ReportingErrors([this] { FormDestroy(); });
}

void TForm1::FormCreate()
{
    // The tray icon's tooltip "kavalo" is set here once the tray icon exists.
    ApplyWindowSettings();
    LayoutCaptionButtons();
}

void TForm1::FormDestroy()
{
    // One replacement of the file: every place is stored or none. The day
    // schedule window, which goes at the end too, has its place stored here.
    IniBatch settings{IniFile(SettingsFile())};
    WritePlace(settings, MainTopKey, MainLeftKey, MainWidthKey);
    if (Form2)
        Form2->WritePlaceInto(settings);
    Explaining("Akende asukohta ei salvestatud", [&] { settings.Commit(); });
}

void TForm1::FormResize()
{
    Image2->resize(width(), Image2->height());
    Image3->resize(width(), Image3->height());
}

void TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BuildOnAirRows();
}

void TForm1::FormActivate() { HideTaskbarButton(this); }

void TForm1::FormShow() { HideTaskbarButton(this); }

void TForm1::Image2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image2, Button, Pos);
}

void TForm1::Image3MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, QPoint Pos)
{
    StartWindowMove(Image3, Button, Pos);
}

void TForm1::ApplyWindowSettings()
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
    if (settings.ReadInteger(SettingsSection, StartInTrayKey, 0) == 1) {
        // Into the tray: hidden, no taskbar button, minimised.
        hide();
        setWindowState(windowState() | Qt::WindowMinimized);
    }

    ApplyBalloonPlacement(bc1, settings.ReadInteger(SettingsSection, MainBalloonCornerKey, 1));
}

void TForm1::LayoutCaptionButtons()
{
    imgminbut->setGeometry(310, 2, 8, 8);
    imgoptbut->setGeometry(300, 2, 8, 8);
    imgmenbut->setGeometry(274, 2, 24, 8);
    // Tab goes left to right over them, after the rows; set once their
    // commands are connected, as Tab passes what takes no focus.
    setTabOrder(imgmenbut, imgoptbut);
    setTabOrder(imgoptbut, imgminbut);
    BuildOnAirRows();
}

void TForm1::BuildOnAirRows()
{
    kavalo::BuildOnAirRows({*this, Image1->Picture(), imgminbut, [this](EllipsLabel* label) { LabelkClick(label); },
                            [this](EllipsLabel* label) { LabelsClick(label); }});
    statusShown_ = false;   // sized for the rows alone
    ShowUpdateStatus();
}

// ---- Schedule download and its checks ----

void TForm1::Timer4Timer()
{
    Timer4->stop();
    Schedule->CheckScheduleAtStartup();
}

void TForm1::Timer2Timer() { Schedule->Timer2Timer(); }

void TForm1::UuendaClick() { Schedule->UuendaClick(); }

void TForm1::HTTPGet1DoneString(HttpGet*, const std::string& Result) { Schedule->HTTPGet1DoneString(Result); }

void TForm1::HTTPGet1Error(HttpGet*, const HttpFailure& Failure) { Schedule->HTTPGet1Error(Failure); }

DownloadStatus& TForm1::UpdateStatus() const { return Schedule->Status(); }

void TForm1::ShowUpdateStatus()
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

void TForm1::LabelkClick(EllipsLabel* Sender)
{
    const int row = Sender ? Sender->Tag() : 0;
    if (row < 1 || row > RowSlots || !ChannelNameLabels[row])
        return;
    ShowDaySchedule(row, ChannelNameLabels[row]->Text());
}

void TForm1::LabelsClick(EllipsLabel* Sender)
{
    const int row = Sender ? Sender->Tag() : 0;
    if (row < 1 || row > RowSlots || !TitleLabels[row])
        return;
    EllipsLabel* title = TitleLabels[row];
    ShowDetailsBalloon(bc1, MainBalloonLineLengthKey, title->Text(), title->Hint());
}

// ---- Caption buttons ----

void TForm1::imgoptbutClick() { OpenSettingsDialog(); }

// ---- Application activation ----

void TForm1::ApplicationEvents1Deactivate()
{
    CloseAllBalloons();
    // The fading while inactive comes with the tray icon.
}

void TForm1::Timer3Timer() { OpenDueReminderAlerts(*reminderDueCheck_); }

// ---- Qt events to the handlers ----

// Each reports its own errors: none may unwind into Qt.

void TForm1::keyPressEvent(QKeyEvent* event)
{
    ReportingErrors([&] { FormKeyDown(event->key(), event->modifiers()); });
    QWidget::keyPressEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ReportingErrors([this] { FormResize(); });
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ReportingErrors([this] { FormShow(); });
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ReportingErrors([this] { FormActivate(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closed by the window system: the program ends the ordinary way. Not
    // quit(), which first closes every other window: the day schedule's
    // close would store its place on its own, and with a settings file that
    // may not be written the end would report the same file twice.
    event->accept();
    QCoreApplication::exit(0);
}

bool TForm1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    return AnswerHitTest(eventType, message, result) || QWidget::nativeEvent(eventType, message, result);
}

} // namespace kavalo
