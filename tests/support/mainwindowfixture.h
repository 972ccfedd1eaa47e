#pragma once

// A main window of a test's own: its program folder, a frozen clock and a
// recorder for message boxes, torn down in the right order. The form is made
// by the test (or by Create()); tests of the day schedule alone leave it
// empty. For tests that link kavalo_gui.

#include "app/mainwindow.h"
#include "data/clock.h"
#include "schedule/dayschedulewindow.h"
#include "ui/detailsballoon.h"
#include "support/deferreddelete.h"
#include "support/onairfiles.h"
#include "data/messages.h"

#include <QTest>
#include <memory>

namespace kavalo::testing {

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
        form->Timer2->stop();
        form->Timer3->stop();
        form->Timer4->stop();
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
