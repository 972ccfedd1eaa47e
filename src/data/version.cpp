/*
 * Returns KAVALO_VERSION through a function, so callers need not include version_config.h.
 */
#include "data/version.h"

#include "version_config.h"

namespace kavalo {

std::string_view ProgramVersion() { return KAVALO_VERSION; }

} // namespace kavalo
