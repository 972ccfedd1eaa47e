#pragma once

#include "update/scheduleupdate.h"

namespace kavalo::testing {

// For a test that starts downloads: no download is marked as under way at its
// start, and none is left marked for the next test (a client destroyed in
// the middle of a transfer never brings the event that clears the flag).
class ScopedIdleUpdate {
public:
    ScopedIdleUpdate() { UpdateInProgress = false; }
    ~ScopedIdleUpdate() { UpdateInProgress = false; }
    ScopedIdleUpdate(const ScopedIdleUpdate&) = delete;
    ScopedIdleUpdate& operator=(const ScopedIdleUpdate&) = delete;
};

} // namespace kavalo::testing
