/*
 * Splits text at a separator in one pass, copying each piece.
 */
#include "data/fields.h"

namespace kavalo {

std::vector<std::string> SplitFields(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest after the last separator, perhaps empty: "a|" split at "|" gives "a" and
            // "".
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace kavalo
