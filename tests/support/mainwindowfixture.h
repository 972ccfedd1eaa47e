#pragma once

// A main window of a test's own: its program folder, a frozen clock and a
// recorder for message boxes, torn down in the right order. The form is made
// by the test (or by Create()); tests of the day schedule alone leave it
// empty. For tests that link kavalo_gui.

#include "app/mainwindow.h"
#include "data/clock.h"
#include "data/messages.h"
#include "schedule/dayschedulewindow.h"
#include "support/deferreddelete.h"
#include "support/onairfiles.h"
#include "ui/detailsballoon.h"

#include <QTest>
#include <QTimer>
#include <memory>

namespace kavalo::testing {

// A timer of the window, which hands them out for looking only, to start or
// fire as its interval would.
inline QTimer& Driven(const QTimer& timer) { return const_cast<QTimer&>(timer); }

struct MainWindowFixture {
    explicit MainWindowFixture(QDateTime now) : clock(std::move(now)) {}

    TestProgramFolder folder;
    ScopedClockForTests clock;
    ScopedMessageRecorderForTests messages;
    std::unique_ptr<MainWindow> form;

    // The timers are stopped: the tests call what they would run.
    void Create()
    {
        form = std::make_unique<MainWindow>();
        form->StopTimers();
    }

    bool ShowAndWait()
    {
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // Closes what the test left open: the day schedule, the main window and
    // every balloon, then runs the deletions they posted.
    void CloseWindows()
    {
        DestroyDaySchedule();
        form.reset();
        CloseAllBalloons();
        FlushDeferredDeletes();
    }
};

} // namespace kavalo::testing
