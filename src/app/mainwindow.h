#pragma once

#include "ui/balloontip.h"
#include "ui/skinnedwindow.h"

#include <QPointer>
#include <QTimer>

class QAction;
class QMenu;
#include <functional>
#include <memory>
#include <string>

namespace kavalo {

class DownloadStatus;
class EllipsLabel;
class HttpGet;
struct HttpFailure;
class TrayIcon;
class ReminderDueCheck;
class DayPrefetch;
class ScheduleUpdate;
class SkinPicture;

// The main window "Hetkel eetris": borderless and skinned, a top strip with
// three picture buttons, one row per chosen channel, a bottom strip. It owns
// the program's timers and the other non-visual parts.
class MainWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);   // downloads with the libcurl client
    explicit MainWindow(std::unique_ptr<HttpGet> http, QWidget* parent = nullptr);
    ~MainWindow() override;   // runs FormDestroy

    // ---- Pictures, bottom layer first ----
    SkinPicture* Image2 = nullptr;      // top strip, 320 x 12, drag handle
    SkinPicture* Image3 = nullptr;      // bottom strip, 320 x 6, drag handle
    SkinPicture* imgminbut = nullptr;   // 8 x 8 at 310, 2
    SkinPicture* imgoptbut = nullptr;   // 8 x 8 at 300, 2
    SkinPicture* imgmenbut = nullptr;   // 24 x 8 at 274, 2
    SkinPicture* Image1 = nullptr;      // row background, 320 x 13; never shown itself

    // ---- Timers, running from creation; their handlers come with their units ----
    QTimer* Timer2 = nullptr;   // every 60000 ms: minute staleness check, then the rows
    QTimer* Timer3 = nullptr;   // every 60000 ms: reminder due check
    QTimer* Timer4 = nullptr;   // 2000 ms after start: start-up check, then the rows

    // ---- Handlers of the window ----
    void FormCreate();
    void FormDestroy();
    void FormResize();
    // Key is a Qt::Key code; only F5 does something here.
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void FormActivate();
    void FormShow();
    // Any button on a strip starts moving the window; Pos is in the strip's coordinates.
    void Image2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void Image3MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);

    // Reads [seaded] of the settings file and applies width, position,
    // always-on-top, start-in-tray and the balloon's corner.
    void ApplyWindowSettings();
    // Places the three picture buttons, then builds the rows.
    void LayoutCaptionButtons();
    // Builds the on-air rows into this window.
    void BuildOnAirRows();

    // ---- Schedule download and its checks ----
    std::unique_ptr<HttpGet> HTTPGet1;          // the download client
    std::unique_ptr<ScheduleUpdate> Schedule;   // download state and checks, over HTTPGet1
    std::unique_ptr<DayPrefetch> Ahead;         // the next days after each stored one, with a client of its own
    void Timer4Timer();   // stops Timer4 for good, then the start-up check
    void Timer2Timer();
    void UuendaClick();
    void HTTPGet1DoneString(HttpGet* Sender, std::string&& Result);
    void HTTPGet1Error(HttpGet* Sender, const HttpFailure& Failure);

    // The failure of the checks' downloads while it stands; its changed()
    // is what the tray icon's tooltip follows.
    DownloadStatus& UpdateStatus() const;
    // While a failure stands, one line over the row picture between the
    // rows and the bottom strip, the window a row taller; hidden otherwise,
    // so the window looks as it always does.
    SkinPicture* StatusBack = nullptr;
    EllipsLabel* StatusLine = nullptr;
    void ShowUpdateStatus();
    void ShowUpdateStatusLine();   // the line itself, the window sized for it

    // ---- Row clicks, day schedule window and details balloon ----
    BalloonControl bc1;                      // the balloon of the titles; its corner from "b1tyyp"
    void LabelkClick(EllipsLabel* Sender);   // a channel name: that channel's day schedule
    void LabelsClick(EllipsLabel* Sender);   // a title: its details balloon

    // ---- Reminders ----
    // Every minute: fires the due reminders, each in an alert window.
    void Timer3Timer();

    // ---- Tray icon, popup menu, caption buttons, application activation ----
    // The options caption image: a fresh settings dialog.
    void imgoptbutClick();
    TrayIcon* tray1 = nullptr;   // its own icon, tooltip "kavalo", traymenu1 on the right button
    QMenu* traymenu1 = nullptr;  // the six commands below, no default item
    QAction* Uuenda = nullptr;
    QAction* Vrskenda1 = nullptr;
    QAction* Suureks1 = nullptr;
    QAction* Programmist3 = nullptr;
    QAction* Seaded2 = nullptr;
    QAction* Vlju1 = nullptr;

    // Into the tray: hidden, no taskbar button, minimised. While no tray is
    // there, minimised to the taskbar instead, its button shown, so the
    // program is never out of reach; a tray that comes takes it in.
    void HideToTray();
    // Shown in the normal state, in front and active.
    void RestoreFromTray();
    // The window state the two set: minimised, in the tray or on the
    // taskbar. Kept here, since the window system forgets it of a window
    // that is not mapped, and Qt's own state of a hidden window is not set.
    bool Minimised() const { return minimised_; }

    void tray1Click();          // left click on the icon
    void Vrskenda1Click();      // the rows anew
    void Suureks1Click();       // RestoreFromTray
    void Programmist3Click();   // a fresh about box
    void Seaded2Click();        // the settings dialog
    void Vlju1Click();          // ends the program the ordinary way
    void imgmenbutClick();      // traymenu1 at the pointer
    void imgminbutClick();      // HideToTray
    // Key is the typed character; Esc (27) hides into the tray.
    void FormKeyPress(QChar Key);
    // The program got the focus back from another application.
    void ApplicationEvents1Activate();
    // The program lost the focus to another application.
    void ApplicationEvents1Deactivate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // A tray came or went while the window was minimised.
    void TrayAvailabilityChanged(bool available);
    // Qt 6.4 on X11 keeps the minimised state the window manager last
    // reported and takes the next change of the window's size or place, the
    // one a show makes too, for a return to normal: it maps the window
    // normal, also a hidden one. So while that state is held, a change is
    // made on a fresh native window out of sight, and a window that was on
    // the taskbar goes back there.
    void ChangeKeepingMinimised(const std::function<void()>& change);
    bool HoldsMinimisedState() const;

    std::unique_ptr<ReminderDueCheck> reminderDueCheck_;   // remembers the minutes checked
    QPointer<QWidget> lastActive_;   // the program's window that was active last
    bool minimised_ = false;
    bool statusShown_ = false;   // the window is a status line taller than its rows
};

// The main window while it exists; set as soon as its creation starts, so
// code run by FormCreate can reach it, and empty once it is gone.
inline QPointer<MainWindow> TheMainWindow;

} // namespace kavalo
