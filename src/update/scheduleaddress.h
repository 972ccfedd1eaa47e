#pragma once

#include "data/scopedoverride.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace kavalo {

// The schedule server's web folder; a day's text is this plus yyyy-mm-dd.txt.
// Chosen at build time (KAVALO_SCHEDULE_BASE_ADDRESS); empty in a build
// without a server of its own, the package's.
std::string_view ScheduleBaseAddress();

// Makes ScheduleBaseAddress() give another address while in scope, so the
// tests of a build with a server try one without, and the other way round.
class ScopedScheduleBaseAddressForTests {
public:
    explicit ScopedScheduleBaseAddressForTests(std::string address);

private:
    ScopedOverride<std::optional<std::string>> address_;
};

// Whether an address can be the server's web folder: http:// or https://, a
// host, an optional port, any path, and a final "/" so that a day's file
// name can be put after it. Nothing else is tried (ftp, file names, blanks).
bool IsScheduleFolderAddress(std::string_view address);

// The [seaded] "serveraddress" key of the settings file, which points an
// installed copy at another server without a rebuild: its value when the key
// is there, buildDefault when it is missing. Read at each call, so a change
// to data.ini counts from the next download. Raises std::runtime_error, with
// the text the error report shows, when the key holds no such address (an
// empty value included: a key written and left blank is a mistake to tell,
// not a wish for the default). A build without an address of its own takes
// a blank value for no server: empty, as for a missing key.
std::string ScheduleFolderAddress(std::string_view buildDefault);

// Why a download with such a key was not started: "serveri aadress on vale".
QString RefusedAddressReason();

// Whether the listings come from somewhere: a non-blank "xmltvaddress" or
// "serveraddress" in [seaded] of the settings file, or else a build address.
// Without one nothing is fetched, and the windows say so. Read at each call.
bool HasScheduleSource(std::string_view buildDefault = ScheduleBaseAddress());

// What the windows say while there is none: "Kava allikas on valimata".
QString NoSourceText();

} // namespace kavalo
