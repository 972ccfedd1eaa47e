#pragma once

// A main window of a test's own: its program folder, a frozen clock and a
// recorder for message boxes, torn down in the right order. For tests that
// link kavalo_gui.

#include "app/proov1.h"
#include "data/clock.h"
#include "support/onairfiles.h"
#include "ui/messages.h"

#include <QTest>
#include <memory>

namespace kavalo::testing {

struct MainWindowFixture {
    explicit MainWindowFixture(QDateTime now) : clock(std::move(now)) {}

    TestProgramFolder folder;
    ScopedClockForTests clock;
    ScopedMessageRecorderForTests messages;
    std::unique_ptr<TForm1> form;

    // The timers are stopped: the tests call what they would run.
    void Create()
    {
        form = std::make_unique<TForm1>();
        form->Timer2->stop();
        form->Timer3->stop();
        form->Timer4->stop();
    }

    bool ShowAndWait()
    {
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }
};

} // namespace kavalo::testing
