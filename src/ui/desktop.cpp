#include "ui/desktop.h"

#include "data/messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if defined(KAVALO_HAVE_XCB)
#include <xcb/xcb.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>
#endif

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace kavalo {
namespace {

// ---- X11 ------------------------------------------------------------------

// Set while the window is to keep its taskbar button: the last of the two
// calls wins, also over a deferred hide.
[[maybe_unused]] constexpr const char* TaskbarButtonProperty = "kavaloTaskbarButton";

#if defined(KAVALO_HAVE_XCB)

// The states of ICCCM's WM_STATE.
constexpr uint32_t NormalState = 1;
constexpr uint32_t IconicState = 3;

// Asked of the server once a name, the first time it is needed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    static std::map<std::string, xcb_atom_t> known;
    if (const auto it = known.find(name); it != known.end())
        return it->second;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    known.emplace(name, atom);
    return atom;
}

// The X connection and the window's own id; nothing off X11 or before the
// window has a native one. The id is the window's own: Qt makes a new X
// window when a show follows a change of the stay-on-top flag, and the
// widget's id can lag behind.
struct X11Window {
    xcb_connection_t* connection;
    xcb_window_t id;
};

std::optional<X11Window> X11WindowOf(QWindow* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window->handle())
        return std::nullopt;
    return X11Window{x11->connection(), static_cast<xcb_window_t>(window->winId())};
}

// The root window of the window's screen; nothing when the server does not
// answer.
std::optional<xcb_window_t> RootOf(const X11Window& window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(window.connection, xcb_get_geometry(window.connection, window.id), nullptr);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    return root;
}

// Sends the window manager a client message about the window, to the root
// where it listens (EWMH and ICCCM both ask so). False when it could not go.
bool SendToWindowManager(const X11Window& window, xcb_atom_t type, std::array<uint32_t, 5> data)
{
    const std::optional<xcb_window_t> root = RootOf(window);
    if (!root)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window.id;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(window.connection, 0, *root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    return true;
}

// EWMH: a window not yet managed sets _NET_WM_STATE itself (Qt keeps atoms it
// finds there when it maps the window); a managed one asks the window manager.
// Both are done while unmapped, since the manager may take the window between
// the two.
void SkipTaskbarX11(QWindow* window, bool skip)
{
    const std::optional<X11Window> x11 = X11WindowOf(window);
    if (!x11)
        return;
    const auto [connection, id] = *x11;
    const xcb_atom_t netWmState = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (netWmState == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;

    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);

    if (!mapped) {
        std::vector<xcb_atom_t> states;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (property && property->type == XCB_ATOM_ATOM && property->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(property));
            states.assign(values, values + xcb_get_property_value_length(property) / 4);
        }
        std::free(property);
        const auto found = std::find(states.begin(), states.end(), skipTaskbar);
        if ((found == states.end()) == skip) {
            if (skip)
                states.push_back(skipTaskbar);
            else
                states.erase(found);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                                static_cast<uint32_t>(states.size()), states.data());
        }
    }

    // _NET_WM_STATE_ADD or _REMOVE, then from an ordinary application.
    SendToWindowManager(*x11, netWmState, {skip ? 1U : 0U, skipTaskbar, 0, 1, 0});
    xcb_flush(connection);
}

// A request to the window manager about the window, sent at once.
void AskWindowManager(QWindow* window, const char* type, std::array<uint32_t, 5> data)
{
    const std::optional<X11Window> x11 = X11WindowOf(window);
    if (!x11)
        return;
    const xcb_atom_t atom = Atom(x11->connection, type);
    if (atom != XCB_ATOM_NONE && SendToWindowManager(*x11, atom, data))
        xcb_flush(x11->connection);
}

// EWMH: asks the window manager to activate the window, as a pager does for
// the user; an application's own request with no recent user time of its own
// would be turned down as focus stealing.
void ActivateX11(QWindow* window)
{
    constexpr uint32_t FromPager = 2;
    AskWindowManager(window, "_NET_ACTIVE_WINDOW", {FromPager, XCB_CURRENT_TIME, 0, 0, 0});
}

// ICCCM: asks the window manager to iconify a mapped window.
void IconifyX11(QWindow* window) { AskWindowManager(window, "WM_CHANGE_STATE", {IconicState, 0, 0, 0, 0}); }

// ICCCM: an iconic window goes back to the normal state when its client
// maps it again.
void DeiconifyX11(QWindow* window)
{
    if (const std::optional<X11Window> x11 = X11WindowOf(window)) {
        xcb_map_window(x11->connection, x11->id);
        xcb_flush(x11->connection);
    }
}

// ICCCM: a window mapped with the initial state Iconic in its WM_HINTS
// starts minimised, with Normal on the screen.
void SetInitialStateX11(QWindow* window, bool iconic)
{
    const std::optional<X11Window> x11 = X11WindowOf(window);
    if (!x11)
        return;
    const auto [connection, id] = *x11;
    constexpr uint32_t StateHint = 1U << 1;
    std::vector<uint32_t> hints(9, 0);   // flags, input, initial state, ..., window group
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    if (property && property->format == 32) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(property));
        const int count = std::min(xcb_get_property_value_length(property) / 4, 9);
        std::copy(values, values + count, hints.begin());
    }
    std::free(property);
    hints[0] |= StateHint;
    hints[2] = iconic ? IconicState : NormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
    xcb_flush(connection);
}

// The taskbar button given or taken away, and which of the two was asked
// last kept on the window.
void SetTaskbarButtonX11(QWidget* window, bool button)
{
    window->winId();   // make sure the window exists
    window->setProperty(TaskbarButtonProperty, button);
    SkipTaskbarX11(window->windowHandle(), !button);
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Where the X server has the window's top-left corner, in Qt's pixels.
std::optional<QPoint> ScreenPositionX11(QWindow* window)
{
    const std::optional<X11Window> x11 = X11WindowOf(window);
    if (!x11)
        return std::nullopt;
    const std::optional<xcb_window_t> root = RootOf(*x11);
    if (!root)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        x11->connection, xcb_translate_coordinates(x11->connection, x11->id, *root, 0, 0), nullptr);
    if (!place)
        return std::nullopt;
    const QPoint corner(place->dst_x, place->dst_y);
    std::free(place);
    return (QPointF(corner) / window->devicePixelRatio()).toPoint();
}

#endif

// ---- Win32 ------------------------------------------------------------------

#if defined(Q_OS_WIN)

// A tool window gets no taskbar button; the window has no frame, so nothing
// else of the style shows.
void SetTaskbarButtonWin(QWidget* window, bool button)
{
    const LONG_PTR app = WS_EX_APPWINDOW;
    const LONG_PTR tool = WS_EX_TOOLWINDOW;
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    const LONG_PTR wanted = button ? (style | app) & ~tool : (style | tool) & ~app;
    if (wanted != style)
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, wanted);
}

#endif

// ---- Minimised and normal ---------------------------------------------------

// On X11 the window is minimised and restored the window system's way and
// never through Qt's window state: Qt 6.4's X11 platform takes every change
// of a window's place or size made while it holds the state minimised (the
// one a show makes among them) for a return to normal, and maps the window
// normal, also one that is hidden. There a shown window is iconified or
// mapped again, and a hidden one is shown with that initial state.
void ShowInState(QWidget* window, bool minimised)
{
    if (!window)
        return;
#if defined(KAVALO_HAVE_XCB)
    if (OnX11()) {
        window->winId();
        if (window->isVisible()) {
            if (minimised)
                IconifyX11(window->windowHandle());
            else
                DeiconifyX11(window->windowHandle());
        } else {
            SetInitialStateX11(window->windowHandle(), minimised);
            window->show();
        }
        return;
    }
#endif
    if (minimised) {
        window->showMinimized();
    } else {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
}

// ---- Moving by following the mouse ------------------------------------------

// Moves the handle's window with the mouse until the button that started it
// is released. Lives on the handle, which holds the mouse while a button is
// down.
class MouseFollow : public QObject {
public:
    MouseFollow(QWidget* handle, Qt::MouseButton button, QPoint globalStart)
        : QObject(handle), window_(handle->window()), button_(button), start_(globalStart),
          windowStart_(handle->window()->pos())
    {
        setObjectName(QStringLiteral("kavalo-mouse-follow"));
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (window_ && (move->buttons() & button_))
                window_->move(windowStart_ + (move->globalPosition().toPoint() - start_));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == button_)
                deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    Qt::MouseButton button_;
    QPoint start_;
    QPoint windowStart_;
};

// ---- Signals ------------------------------------------------------------------

#if defined(Q_OS_UNIX)

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t terminationSignal = 0;

// The ordinary end has this long; then the program goes all the same.
constexpr unsigned EndDeadlineSeconds = 2;

// Only async-signal-safe calls here: the event loop does the rest.
extern "C" void OnTerminationSignal(int signal)
{
    const int saved = errno;
    if (terminationSignal == 0) {
        terminationSignal = signal;
        ::alarm(EndDeadlineSeconds);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

extern "C" void OnEndDeadline(int) { ::_exit(128 + terminationSignal); }

#endif

} // namespace

void HideTaskbarButton(QWidget* window)
{
    if (!window)
        return;
#if defined(KAVALO_HAVE_XCB)
    if (!OnX11())
        return;
    SetTaskbarButtonX11(window, false);
    // Called while a show is under way, the X window may still be replaced
    // or not yet mapped; once the show is done it is asked for again, unless
    // the window has gone to the taskbar meanwhile.
    QTimer::singleShot(0, window, Reporting([window] {
                           if (window->isVisible() && !window->isMinimized() &&
                               !window->property(TaskbarButtonProperty).toBool() && window->windowHandle())
                               SkipTaskbarX11(window->windowHandle(), true);
                       }));
#elif defined(Q_OS_WIN)
    SetTaskbarButtonWin(window, false);
#endif
}

void ShowTaskbarButton(QWidget* window)
{
    if (!window)
        return;
#if defined(KAVALO_HAVE_XCB)
    if (OnX11())
        SetTaskbarButtonX11(window, true);
#elif defined(Q_OS_WIN)
    SetTaskbarButtonWin(window, true);
#endif
}

void ShowMinimised(QWidget* window) { ShowInState(window, true); }

void ShowNormal(QWidget* window) { ShowInState(window, false); }

void BringToForeground(QWidget* window)
{
    if (!window)
        return;
    window->raise();
#if defined(KAVALO_HAVE_XCB)
    if (OnX11() && window->windowHandle()) {
        ActivateX11(window->windowHandle());
        return;
    }
#endif
    window->activateWindow();
}

void SetWindowOpacity(QWidget* window, qreal opacity)
{
    if (!window)
        return;
    window->setWindowOpacity(opacity);
#if defined(KAVALO_HAVE_XCB)
    if (OnX11()) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
            xcb_flush(x11->connection());
    }
#endif
}

void SyncWindowPosition(QWidget* window)
{
    if (!window || !window->isVisible() || !window->windowHandle())
        return;
#if defined(KAVALO_HAVE_XCB)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const std::optional<QPoint> real = ScreenPositionX11(window->windowHandle());
    // Moving it where it already is tells Qt, and the window stays put.
    if (real && *real != window->pos())
        window->move(*real);
#endif
}

void StartWindowMove(QWidget* handle, Qt::MouseButton button, QPoint pos)
{
    if (!handle)
        return;
    QWidget* window = handle->window();
    // The system move starts from where Qt believes the pointer is on the screen.
    SyncWindowPosition(window);
    // The window system's move follows the left button only; any other
    // button, or a refusal, gets the plain follow.
    if (button == Qt::LeftButton && window->windowHandle() && window->windowHandle()->startSystemMove())
        return;
    delete handle->findChild<MouseFollow*>(QStringLiteral("kavalo-mouse-follow"), Qt::FindDirectChildrenOnly);
    new MouseFollow(handle, button, handle->mapToGlobal(pos));
}

bool AnswerHitTest([[maybe_unused]] const QByteArray& eventType, [[maybe_unused]] void* message,
                   [[maybe_unused]] qintptr* result)
{
#if defined(Q_OS_WIN)
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_NCHITTEST)
        return false;
    // A press on the border moves the window; every other answer stays.
    if (DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam) != HTBORDER)
        return false;
    *result = HTCAPTION;
    return true;
#else
    return false;
#endif
}

void QuitOnTerminationSignals()
{
#if defined(Q_OS_UNIX)
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    ::fcntl(signalPipe[1], F_SETFL, ::fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) | O_NONBLOCK);

    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, Reporting([] {
                         char bytes[16];
                         while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         // Every loop ends, a message box's too, also before
                         // or after the main loop; quit() would reach only a
                         // running main loop.
                         QCoreApplication::exit(0);
                     }));

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    struct sigaction deadline {};
    deadline.sa_handler = OnEndDeadline;
    sigemptyset(&deadline.sa_mask);
    ::sigaction(SIGALRM, &deadline, nullptr);
#endif
}

bool TerminationRequested()
{
#if defined(Q_OS_UNIX)
    return terminationSignal != 0;
#else
    return false;
#endif
}

namespace {

bool programKeptOnTop = false;
constexpr const char* KeptAboveProgram = "kavaloKeptAboveProgram";

} // namespace

void SetProgramKeptOnTop(bool onTop)
{
    programKeptOnTop = onTop;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->property(KeptAboveProgram).toBool() ||
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
            continue;
        // setWindowFlag would hide the window, ending a dialog's exec:
        // the window system is told through the window itself.
        const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
        window->overrideWindowFlags(flags);
        if (QWindow* handle = window->windowHandle())
            handle->setFlags(flags);
    }
}

void KeepAboveProgram(QWidget& window)
{
    window.setProperty(KeptAboveProgram, true);
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != programKeptOnTop)
        window.setWindowFlag(Qt::WindowStaysOnTopHint, programKeptOnTop);
}

} // namespace kavalo
