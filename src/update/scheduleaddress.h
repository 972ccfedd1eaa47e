#pragma once

#include <string_view>

namespace kavalo {

// The schedule server's web folder; a day's text is this plus yyyy-mm-dd.txt.
// Chosen at build time (KAVALO_SCHEDULE_BASE_ADDRESS).
std::string_view ScheduleBaseAddress();

} // namespace kavalo
