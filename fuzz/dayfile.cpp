// A day file's entry line "hh:nn|title|description": the entry holds the
// line's first three fields unchanged, the ones it lacks empty, and the
// field count says how many of the three the line has.

#include "data/dayfile.h"
#include "support/check.h"

#include <string>

using namespace kavalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line = fuzz::Bytes(data, size);
    const ScheduleEntry entry = ParseScheduleEntry(line);
    const int fields = ScheduleFieldCount(line);

    FUZZ_CHECK(fields >= 1 && fields <= 3);
    for (const std::string* field : {&entry.time, &entry.title, &entry.description})
        FUZZ_CHECK(field->find('|') == std::string::npos);
    switch (fields) {
    case 1:
        FUZZ_CHECK(line == entry.time && entry.title.empty() && entry.description.empty());
        break;
    case 2:
        FUZZ_CHECK(line == entry.time + "|" + entry.title && entry.description.empty());
        break;
    default: {
        const std::string three = entry.time + "|" + entry.title + "|" + entry.description;
        FUZZ_CHECK(line.starts_with(three));
        FUZZ_CHECK(line.size() == three.size() || line[three.size()] == '|');
    }
    }
    return 0;
}
