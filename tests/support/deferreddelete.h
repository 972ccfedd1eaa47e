#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace kavalo::testing {

// Runs the deletions that deleteLater() posted, so a test sees a closed
// window gone without waiting for an event loop.
inline void FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace kavalo::testing
