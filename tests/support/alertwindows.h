#pragma once

// The reminder alert windows open at the moment. For tests that link
// kavalo_gui.

#include "reminders/alarm.h"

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

} // namespace kavalo::testing
