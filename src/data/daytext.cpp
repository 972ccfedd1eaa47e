#include "data/daytext.h"

#include "data/inikeys.h"
#include "data/inilines.h"

#include <algorithm>
#include <cstring>

namespace kavalo {

std::string StoredDayText(std::string_view received)
{
    std::string stored;
    // Room for the CRs of lines of a few dozen bytes, so the conversion
    // rarely has to grow it again.
    stored.reserve(received.size() + received.size() / 16 + 2);
    stored.assign(received);
    MakeStoredDayText(stored);
    return stored;
}

void MakeStoredDayText(std::string& text)
{
    if (!text.empty())
        text.pop_back();
    const std::size_t kept = text.size();
    const auto lineFeeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    text.resize(kept + lineFeeds + 2);
    char* const bytes = text.data();
    bytes[kept + lineFeeds] = '\r';
    bytes[kept + lineFeeds + 1] = '\n';
    // From the end, each line moves back by the CRs still to come before
    // it; once they are all placed, the rest stands where it was.
    std::size_t from = kept;
    std::size_t to = kept + lineFeeds;
    while (to != from) {
        const char* const start = bytes;
        const char* lineFeed = start + from;
        while (*--lineFeed != '\n') {
        }
        const auto next = static_cast<std::size_t>(lineFeed - start) + 1;
        const std::size_t length = from - next;
        to -= length;
        std::memmove(bytes + to, bytes + next, length);
        bytes[--to] = '\n';
        bytes[--to] = '\r';
        from = next - 1;
    }
}

void StoredDayTextBuilder::Append(std::string_view piece)
{
    if (piece.empty())
        return;
    if (holding_)
        Convert(std::string_view(&held_, 1));
    Convert(piece.substr(0, piece.size() - 1));
    held_ = piece.back();
    holding_ = true;
}

void StoredDayTextBuilder::Finish()
{
    holding_ = false;
    stored_.append("\r\n");
}

void StoredDayTextBuilder::Convert(std::string_view bytes)
{
    while (!bytes.empty()) {
        const void* const lineFeed = std::memchr(bytes.data(), '\n', bytes.size());
        if (lineFeed == nullptr) {
            stored_.append(bytes);
            return;
        }
        const auto length = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - bytes.data());
        stored_.append(bytes.data(), length);
        stored_.append("\r\n");
        bytes.remove_prefix(length + 1);
    }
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
