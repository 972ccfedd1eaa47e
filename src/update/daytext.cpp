#include "update/daytext.h"

namespace kavalo {

std::string StoredDayText(std::string_view received)
{
    if (!received.empty())
        received.remove_suffix(1);
    std::string stored;
    stored.reserve(received.size() + received.size() / 16 + 2);
    for (char c : received) {
        if (c == '\n')
            stored += '\r';
        stored += c;
    }
    stored += "\r\n";
    return stored;
}

} // namespace kavalo
