#pragma once

// The reminder alert windows open at the moment, and a fixture for tests
// that open them. For tests that link kavalo_gui.

#include "data/clock.h"
#include "reminders/alarm.h"
#include "support/onairfiles.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QString>

namespace kavalo::testing {

inline QList<TForm4*> AlertWindows()
{
    QList<TForm4*> alerts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* alert = qobject_cast<TForm4*>(widget))
            alerts << alert;
    return alerts;
}

inline QList<TForm4*> VisibleAlertWindows()
{
    QList<TForm4*> alerts;
    for (TForm4* alert : AlertWindows())
        if (alert->isVisible())
            alerts << alert;
    return alerts;
}

// The alert showing the given title, or none.
inline TForm4* AlertTitled(const QString& title)
{
    for (TForm4* alert : AlertWindows())
        if (alert->Label6->text() == title)
            return alert;
    return nullptr;
}

// A program folder and a frozen clock; the alerts a test left open are
// deleted before the clock and the folder go.
struct AlertFixture {
    explicit AlertFixture(QDateTime now) : clock(std::move(now)) {}
    ~AlertFixture() { qDeleteAll(AlertWindows()); }
    AlertFixture(const AlertFixture&) = delete;
    AlertFixture& operator=(const AlertFixture&) = delete;

    TestProgramFolder folder;
    ScopedClockForTests clock;
};

} // namespace kavalo::testing
