#pragma once

#include <string>
#include <string_view>

namespace kavalo {

// The day file bytes for a received day text: the text's last byte is
// dropped (the final line feed of a well-formed text), every line feed
// becomes CR LF as it stands, and one CR LF ends the file. Nothing else is
// touched, so a text with LF line ends is stored with CR LF line ends and no
// empty line at the end.
std::string StoredDayText(std::string_view received);

} // namespace kavalo
