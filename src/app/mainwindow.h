#pragma once

#include "ui/balloontip.h"
#include "ui/skinnedwindow.h"

#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QTimer;

namespace kavalo {

class DownloadStatus;
class EllipsLabel;
class HttpGet;
class NoSourceNotice;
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
    ~MainWindow() override;   // stores the places of the windows

    // The picture buttons on the top strip, left to right.
    struct CaptionButtons {
        SkinPicture* menu = nullptr;       // 24 x 8 at 274, 2: the tray menu at the pointer
        SkinPicture* settings = nullptr;   // 8 x 8 at 300, 2: a fresh settings dialog
        SkinPicture* hide = nullptr;       // 8 x 8 at 310, 2: into the tray
    };
    const CaptionButtons& Buttons() const { return buttons_; }
    // The row background, 320 x 13; never shown itself, every row draws its picture.
    const SkinPicture* RowBackground() const { return rowBackground_; }

    // Reads [seaded] of the settings file and applies width, position,
    // always-on-top, start-in-tray and the balloon's corner.
    void ApplyWindowSettings();
    // Places the three picture buttons, then builds the rows.
    void LayoutCaptionButtons();
    // Builds the on-air rows into this window (F5, "Värskenda"); while the
    // listings come from nowhere, the notice in their place.
    void BuildOnAirRows();
    // "Kava allikas on valimata" and "Vali allikas…", shown in place of the
    // rows while there is no source.
    const NoSourceNotice* SourceNotice() const { return noSourceNotice_; }

    // ---- Timers, running from creation ----
    const QTimer& ScheduleCheckTimer() const { return *scheduleCheckTimer_; }   // every 60000 ms
    const QTimer& ReminderCheckTimer() const { return *reminderCheckTimer_; }   // every 60000 ms
    const QTimer& StartupCheckTimer() const { return *startupCheckTimer_; }     // once, 2000 ms after start
    // For tests, which run by hand what the timers would.
    void StopTimers();
    // The day's staleness check, then the rows.
    void OnMinuteTick();
    // Stops its timer for good, then the start-up check.
    void CheckScheduleAtStartup();
    // Fires the due reminders, each in an alert window.
    void CheckRemindersDue();

    // ---- Schedule download ----
    // "Uuenda": the day's file now, a failure told in a box.
    void DownloadSchedule();
    // The day's file now as a check fetches it (a failure only sets the
    // status); the minute check keeps ticking if it was.
    void DownloadScheduleAsCheck();
    // The failure of the checks' downloads while it stands; its changed()
    // is what the tray icon's tooltip follows.
    const DownloadStatus& UpdateStatus() const;
    // While a failure stands, or the rows name channels whose day is not
    // there, one line over the row picture between the rows and the bottom
    // strip, the window a row taller; hidden otherwise, so the window looks
    // as it always does.
    const EllipsLabel* StatusLine() const { return statusLine_; }

    // ---- Row clicks ----
    void ShowChannelDay(EllipsLabel* name);     // that channel's day schedule
    void ShowTitleDetails(EllipsLabel* title);  // the details balloon
    // The balloon of the titles; its corner from "b1tyyp".
    const BalloonControl& TitleBalloon() const { return titleBalloon_; }

    // ---- Tray ----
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

    // The program lost the focus to another application: the balloons
    // close, the window fades if so set.
    void FadeAndCloseBalloons();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // One replacement of the settings file with this window's place and the
    // day schedule window's.
    void StorePlacesAtEnd();
    // Minimised to the taskbar for want of a tray, the button stays.
    void KeepOffTaskbar();
    // The program got the focus back from another application.
    void RestoreOpacity();

    void ShowUpdateStatus();
    void ShowUpdateStatusLine();   // the line itself, the window sized for it
    void ShowTrayToolTip();
    // In place of the rows while there is no source.
    void ShowNoSource();

    void OpenSettings();
    void ShowTrayMenu();   // at the pointer
    void ShowAboutBox();   // a fresh one
    void Quit();
    // A left click on the tray icon: out of the tray, or the program's
    // window that was active last in front.
    void BringProgramForward();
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

    CaptionButtons buttons_;
    SkinPicture* rowBackground_ = nullptr;
    SkinPicture* statusBackground_ = nullptr;   // the row picture behind the status line
    EllipsLabel* statusLine_ = nullptr;
    NoSourceNotice* noSourceNotice_ = nullptr;
    bool dayMissing_ = false;   // the rows name channels today's file cannot fill

    QTimer* scheduleCheckTimer_ = nullptr;
    QTimer* reminderCheckTimer_ = nullptr;
    QTimer* startupCheckTimer_ = nullptr;

    std::unique_ptr<HttpGet> http_;                     // the day's downloads
    std::unique_ptr<ScheduleUpdate> scheduleUpdate_;    // download state and checks, over http_
    std::unique_ptr<DayPrefetch> prefetch_;             // the next days after each stored one, with a client of its own
    std::unique_ptr<ReminderDueCheck> reminderDueCheck_;   // remembers the minutes checked

    BalloonControl titleBalloon_;
    TrayIcon* tray_ = nullptr;   // its own icon, tooltip "kavalo", trayMenu_ on the right button
    QMenu* trayMenu_ = nullptr;  // six commands, no default item
    QPointer<QWidget> lastActive_;   // the program's window that was active last
    bool minimised_ = false;
};

// The main window while it exists; set as soon as its creation starts, so
// code run by the constructor can reach it, and empty once it is gone.
inline QPointer<MainWindow> TheMainWindow;

} // namespace kavalo
