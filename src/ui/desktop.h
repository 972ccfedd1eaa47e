#pragma once

#include <QByteArray>
#include <QPoint>
#include <Qt>

class QWidget;

namespace kavalo {

// What a borderless window needs of the window system, one small function
// each; the parts specific to one system live in desktop.cpp only.

// Kavalo's own dialogs, boxes and search window stay above its main window
// while that is "always on top": they are kept on top too. Said by the main
// window whenever it changes; the windows of KeepAboveProgram that are open
// follow at once, without being hidden.
void SetProgramKeptOnTop(bool onTop);
// Marks a window as one of those, before it is first shown.
void KeepAboveProgram(QWidget& window);

// Keeps the window's button off the taskbar (on X11 the skip-taskbar state).
void HideTaskbarButton(QWidget* window);

// Gives the window its taskbar button back: while it is minimised to the
// taskbar because no tray is there to hold it.
void ShowTaskbarButton(QWidget* window);

// Shows the window minimised: on the taskbar, not on the screen. Also a
// window not shown yet, which the X11 platform of Qt 6.4 would map normal.
void ShowMinimised(QWidget* window);

// Shows the window in the normal state, also one shown minimised before.
void ShowNormal(QWidget* window);

// Shows the window in front and active. On X11 the request goes to the
// window manager as a pager's would, since the user asked for it through
// another program (the tray, a second start) whose clicks this window never
// saw.
void BringToForeground(QWidget* window);

// Sets the top-level window's opacity and sends it at once. Qt 6.4's X11
// platform leaves the new value in its output buffer, where it may wait
// until the program next draws or asks the X server something.
void SetWindowOpacity(QWidget* window, qreal opacity);

// Makes Qt's idea of where the top-level window is match the window
// system's. On X11 a window manager that puts the window into a frame of its
// own can leave Qt believing it is somewhere else.
void SyncWindowPosition(QWidget* window);

// Starts moving the top-level window of the handle with the mouse, from a
// press of the given button at pos (in the handle's coordinates), until that
// button is released. The window system moves it where it can; otherwise the
// window follows the mouse.
void StartWindowMove(QWidget* handle, Qt::MouseButton button, QPoint pos);

// On Windows: the hit-test answer of a borderless window, so a press on its
// border moves it. Returns true when it answered.
bool AnswerHitTest(const QByteArray& eventType, void* message, qintptr* result);

// Ends the program in the ordinary way on SIGTERM and SIGINT: every event
// loop ends, an open message box's too, no further box opens, and the main
// loop is not entered once the signal has come. Two seconds after the signal
// the program ends whatever it is doing.
void QuitOnTerminationSignals();

// Whether SIGTERM or SIGINT has come.
bool TerminationRequested();

} // namespace kavalo
