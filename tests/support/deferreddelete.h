#pragma once

// What the event loop still has to do, run or waited for without a fixed
// sleep.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTest>
#include <memory>

namespace kavalo::testing {

// Runs the deletions that deleteLater() posted, so a test sees a closed
// window gone without waiting for an event loop.
inline void FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Waits until the event loop has handled everything posted before this call:
// a call queued now runs only after it. A test that shows something does not
// happen checks after this.
inline bool EventLoopCaughtUp()
{
    // Shared, so a late run after a timeout writes to live memory.
    const auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return *reached; });
}

} // namespace kavalo::testing
