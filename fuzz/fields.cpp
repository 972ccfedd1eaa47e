// Splitting at a separator: the pieces joined with it give the text back,
// none holds the separator, and k separators give k + 1 pieces. The first
// byte of the input is the separator.

#include "data/fields.h"
#include "support/check.h"

#include <algorithm>
#include <string>

using namespace kavalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input = fuzz::Bytes(data, size);
    const char separator = input.front();
    const std::string_view text = input.substr(1);

    const std::vector<std::string> pieces = SplitFields(text, separator);
    FUZZ_CHECK(pieces.size() == static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        FUZZ_CHECK(pieces[i].find(separator) == std::string::npos);
        if (i > 0)
            joined += separator;
        joined += pieces[i];
    }
    FUZZ_CHECK(joined == text);
    return 0;
}
