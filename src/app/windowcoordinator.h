#pragma once

namespace kavalo {

// The one place that knows which window opens which: the windows below the
// application never include one another, they offer hooks that this installs.
// Idempotent; the main window's creation runs it.
void ConnectWindows();

} // namespace kavalo
