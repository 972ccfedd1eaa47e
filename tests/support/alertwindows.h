#pragma once

// The reminder alert windows open at the moment, and a fixture for tests
// that open them. For tests that link kavalo_gui.

#include "data/clock.h"
#include "reminders/reminderalert.h"
#include "support/onairfiles.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QString>

namespace kavalo::testing {

inline QList<ReminderAlert*> AlertWindows()
{
    QList<ReminderAlert*> alerts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* alert = qobject_cast<ReminderAlert*>(widget))
            alerts << alert;
    return alerts;
}

inline QList<ReminderAlert*> VisibleAlertWindows()
{
    QList<ReminderAlert*> alerts;
    for (ReminderAlert* alert : AlertWindows())
        if (alert->isVisible())
            alerts << alert;
    return alerts;
}

// One of the alert's labels by its object name, "Label1" to "Label7".
inline QLabel* AlertLabel(const ReminderAlert& alert, const char* name)
{
    return alert.findChild<QLabel*>(QString::fromLatin1(name));
}

// The alert showing the given title, or none.
inline ReminderAlert* AlertTitled(const QString& title)
{
    for (ReminderAlert* alert : AlertWindows())
        if (AlertLabel(*alert, "Label6")->text() == title)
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
