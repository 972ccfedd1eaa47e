// A received day text as the day file stores it: the last byte dropped,
// every line feed made CR LF and one CR LF at the end, nothing else touched;
// and a text that ends in a line feed reads the same before and after.

#include "data/daytext.h"
#include "data/iniparsecache.h"
#include "support/check.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace kavalo;

namespace {

// Every value the file gives a read, with its section and key, in file order.
std::vector<std::tuple<std::string, std::string, std::string>> AllValues(const ParsedIni& ini)
{
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    for (const std::string_view section : ini.SectionNames())
        for (const auto& [key, value] : ini.SectionValues(section))
            values.emplace_back(section, key, value);
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view received = fuzz::Bytes(data, size);
    const std::string stored = StoredDayText(received);

    FUZZ_CHECK(stored.ends_with("\r\n"));
    // Taking away the CR before each line feed leaves the text as received,
    // with a line feed for its last byte.
    std::string undone;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\n') {
            FUZZ_CHECK(i > 0 && stored[i - 1] == '\r');
            undone.pop_back();
        }
        undone += stored[i];
    }
    const std::string_view kept = received.substr(0, received.empty() ? 0 : received.size() - 1);
    FUZZ_CHECK(undone == std::string(kept) + "\n");

    if (received.ends_with('\n'))
        FUZZ_CHECK(AllValues(*ParseIni(std::string(received))) == AllValues(*ParseIni(stored)));
    return 0;
}
