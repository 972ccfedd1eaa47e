#pragma once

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

// Runs a piece of work, turning an escaping exception into the general error
// report. For code that runs outside an event handler, such as start-up.
template <typename Work>
void ReportingErrors(Work&& work);

void ReportError(const std::exception& error);

template <typename Work>
void ReportingErrors(Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

} // namespace kavalo
