#include "update/daytext.h"

#include "data/inikeys.h"
#include "data/inilines.h"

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

bool IsDaySchedule(std::string_view dayFile)
{
    // Read by the lines the INI reads, so what counts here is what a later
    // read finds.
    bool found = false;
    ForEachIniLine(dayFile, [&](const IniLine& line) {
        const ParsedIniLine parsed = ParseIniLine(line.text);
        found = parsed.kind == IniLineKind::Section && EqualNoCase(parsed.name, DayInfoSection);
        return !found;
    });
    return found;
}

} // namespace kavalo
