#include "update/scheduleaddress.h"

#include "scheduleaddress_config.h"

namespace kavalo {

std::string_view ScheduleBaseAddress()
{
    return KAVALO_SCHEDULE_BASE_ADDRESS;
}

} // namespace kavalo
