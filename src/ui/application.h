#pragma once

#include "data/messages.h"   // ReportError, ReportingErrors

#include <QApplication>

namespace kavalo {

// The application object. An exception that leaves an event handler is shown
// by the general error report and the event loop goes on.
class KavaloApplication : public QApplication {
    Q_OBJECT
public:
    KavaloApplication(int& argc, char** argv);
    ~KavaloApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kavalo
