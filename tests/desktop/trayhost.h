#pragma once

// A real tray host for the tests that need one: Debian's trayer, the XEmbed
// tray of a small panel, started on the test's X server and stopped at the
// end of the scope.

#include "desktop/xdesktop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTest>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>

namespace kavalo::testing {

// The window that owns screen 0's tray selection, or 0: a tray is there to
// dock into once it has one.
inline quintptr TraySelectionOwner()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return 0;
    xcb_connection_t* connection = x11->connection();
    const char* name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom)
        return 0;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    std::free(atom);
    const quintptr window = owner ? owner->owner : 0;
    std::free(owner);
    return window;
}

class TrayHost {
public:
    TrayHost()
    {
        process_.setProgram(QStringLiteral("trayer"));
        process_.setArguments({QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                               QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                               QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--heighttype"),
                               QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("32")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~TrayHost() { Stop(); }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // Started and owning the tray selection.
    bool Ready()
    {
        return process_.waitForStarted(5000) && QTest::qWaitFor([] { return TraySelectionOwner() != 0; }, 10000);
    }

    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        // Gone once nobody owns the selection any more and this program's
        // Qt has seen it go.
        [[maybe_unused]] const bool gone = QTest::qWaitFor(
            [] { return TraySelectionOwner() == 0 && !QSystemTrayIcon::isSystemTrayAvailable(); }, 5000);
    }

    qint64 ProcessId() const { return process_.processId(); }

    // The window of that process docked in the tray, viewable, or 0.
    quintptr DockedIconOf(qint64 pid) const
    {
        const QString windows = RunTool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--pid"),
                                         QString::number(process_.processId())});
        const QRegularExpression id(QStringLiteral("^\\s+(0x[0-9a-fA-F]+)"), QRegularExpression::MultilineOption);
        for (const QString& line : windows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString tree = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), line.trimmed()});
            for (auto match = id.globalMatch(tree); match.hasNext();) {
                const quintptr window = match.next().captured(1).toULongLong(nullptr, 16);
                if (Property(window, "_NET_WM_PID").contains(QStringLiteral("= %1").arg(pid)) && Viewable(window))
                    return window;
            }
        }
        return 0;
    }

    static bool Viewable(quintptr window)
    {
        return RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), HexId(window)})
            .contains(QStringLiteral("Map State: IsViewable"));
    }

private:
    QProcess process_;
};

// A window's place on the screen, as the X server has it.
inline QRect ScreenRect(quintptr window)
{
    const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), HexId(window)});
    const auto number = [&info](const char* label) {
        const auto match = QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -100000;
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// Where the pointer is.
inline QPoint PointerPosition()
{
    const QString place = Xdotool({QStringLiteral("getmouselocation")});
    const auto x = QRegularExpression(QStringLiteral("x:(-?\\d+)")).match(place);
    const auto y = QRegularExpression(QStringLiteral("y:(-?\\d+)")).match(place);
    return QPoint(x.hasMatch() ? x.captured(1).toInt() : -1, y.hasMatch() ? y.captured(1).toInt() : -1);
}

// A click of an X button number at a point of the screen. Never the second
// of a double click: a click where the last one was, sooner than the
// double-click interval, is one to Qt even in another window (the new tray
// icon of the next test), so the rest of the interval is waited out.
inline void ClickAt(QPoint point, int button)
{
    static QElapsedTimer sinceLast;
    static QPoint lastPoint;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (sinceLast.isValid() && lastPoint == point && sinceLast.elapsed() < interval)
        QTest::qWait(int(interval - sinceLast.elapsed()));
    // A synchronous move to where the pointer already is would wait for a
    // motion that never comes.
    if (PointerPosition() != point)
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
                 QString::number(point.y())});
    Xdotool({QStringLiteral("click"), QString::number(button)});
    sinceLast.start();
    lastPoint = point;
}

} // namespace kavalo::testing
