#pragma once

// What the X server and the window manager say about a window, asked with
// the ordinary X tools (xprop, xwininfo, xdotool, wmctrl), so a test sees
// what the desktop sees and not what Qt believes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace kavalo::testing {

// Runs a tool to its end while this program goes on handling its events,
// and gives its standard output.
inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return QString();
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process.waitForFinished(5);
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

inline QString HexId(quintptr window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

inline QString Property(quintptr window, const char* name)
{
    return RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), HexId(window), QString::fromLatin1(name)});
}

inline QString RootProperty(const char* name)
{
    return RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(name)});
}

// The window's top-left corner on the screen, as the X server has it.
inline QPoint ScreenPosition(quintptr window)
{
    const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), HexId(window)});
    const auto x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(info);
    const auto y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(info);
    if (!x.hasMatch() || !y.hasMatch())
        return QPoint(-100000, -100000);
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

// The windows a property of the root window lists.
inline QList<quintptr> RootWindowList(const char* name)
{
    QList<quintptr> windows;
    const QString list = RootProperty(name);
    const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = id.globalMatch(list); match.hasNext();)
        windows.append(match.next().captured(0).toULongLong(nullptr, 16));
    return windows;
}

// The client windows from the bottom of the stack to the top.
inline QList<quintptr> StackingOrder() { return RootWindowList("_NET_CLIENT_LIST_STACKING"); }

// The windows the window manager manages, in the order it took them in.
inline QList<quintptr> ClientList() { return RootWindowList("_NET_CLIENT_LIST"); }

inline QString Xdotool(const QStringList& arguments)
{
    return RunTool(QStringLiteral("xdotool"), arguments).trimmed();
}

// The window the window manager holds active.
inline quintptr ActiveWindow() { return Xdotool({QStringLiteral("getactivewindow")}).toULongLong(); }

inline int NumberOfDesktops()
{
    const auto number = QRegularExpression(QStringLiteral("=\\s*(\\d+)")).match(RootProperty("_NET_NUMBER_OF_DESKTOPS"));
    return number.hasMatch() ? number.captured(1).toInt() : 0;
}

// Waits until the window manager has handled everything this program and
// the X tools asked of it so far, so a test can show that something did
// not happen. The window manager reads its events in order, so once it has
// answered a request sent after them (a change of the number of desktops,
// which touches no window) it has handled every one of them.
inline bool WindowManagerCaughtUp()
{
    // Twice: the first round trip brings in the events sent to this program
    // and handles them, the second sends what that handling asked for and
    // sees the X server has processed it.
    QGuiApplication::sync();
    QGuiApplication::sync();
    const int desktops = NumberOfDesktops();
    const int changed = desktops == 4 ? 5 : 4;
    RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-n"), QString::number(changed)});
    return QTest::qWaitFor([changed] { return NumberOfDesktops() == changed; }, 5000);
}

} // namespace kavalo::testing
