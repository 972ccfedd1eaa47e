#pragma once

#include <QByteArray>
#include <QPoint>
#include <Qt>

class QWidget;

namespace kavalo {

// What a borderless window needs of the window system, one small function
// each; the parts specific to one system live in desktop.cpp only.

// Keeps the window's button off the taskbar (on X11 the skip-taskbar state).
void HideTaskbarButton(QWidget* window);

// Starts moving the top-level window of the handle with the mouse, from a
// press of the given button at pos (in the handle's coordinates), until that
// button is released. The window system moves it where it can; otherwise the
// window follows the mouse.
void StartWindowMove(QWidget* handle, Qt::MouseButton button, QPoint pos);

// On Windows: the hit-test answer of a borderless window, so a press on its
// border moves it. Returns true when it answered.
bool AnswerHitTest(const QByteArray& eventType, void* message, qintptr* result);

// Ends the event loop in the ordinary way on SIGTERM and SIGINT.
void QuitOnTerminationSignals();

} // namespace kavalo
