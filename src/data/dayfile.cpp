/*
 * Turns the lines of a day file into programme entries and tells channel codes from reserved ones.
 * A ChannelSection finds its section and count once, at construction; Entries then reads keys 1
 * upward through Line and LineView and splits each line with ParseScheduleEntry.
 * ScheduleFieldCount judges a line without splitting it.
 */
#include "data/dayfile.h"

#include "data/fields.h"
#include "data/inikeys.h"
#include "data/wholenumber.h"

#include <algorithm>
#include <optional>

namespace kavalo {

ScheduleEntry ParseScheduleEntry(std::string_view line)
{
    std::vector<std::string> fields = SplitFields(line, '|');
    // Pads a short line with empty fields, so the three moves below stay in range.
    fields.resize(std::max<std::size_t>(fields.size(), 3));
    return {std::move(fields[0]), std::move(fields[1]), std::move(fields[2])};
}

int ScheduleFieldCount(std::string_view line)
{
    // Only as far as the second "|": the description after it can be long.
    const std::size_t first = line.find('|');
    if (first == std::string_view::npos)
        return 1;
    return line.find('|', first + 1) == std::string_view::npos ? 2 : 3;
}

ChannelSection::ChannelSection(const IniFile& day, std::string_view channelCode)
    : content_(day.Content()), section_(content_->SectionOf(channelCode))
{
    const std::optional<std::string_view> count = content_->Find(section_, CountKey);
    count_ = std::max(count ? ParseWholeNumber(*count).value_or(0) : 0, 0);
}

std::string_view ChannelSection::LineView(int k) const
{
    // The view points into content_, which this object shares ownership of.
    return content_->Find(section_, std::to_string(k)).value_or(std::string_view());
}

std::vector<ScheduleEntry> ChannelSection::Entries(int limit) const
{
    // A negative limit becomes 0 here, before the cast to size_t could turn it huge.
    const int count = std::min(count_, std::max(limit, 0));
    std::vector<ScheduleEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
        entries.push_back(ParseScheduleEntry(Line(k)));
    return entries;
}

bool NamesAChannel(std::string_view code)
{
    const auto first = code.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    code = code.substr(first, code.find_last_not_of(" \t") - first + 1);
    const auto same = [code](std::string_view reserved) {
        return code.size() == reserved.size() &&
               std::equal(code.begin(), code.end(), reserved.begin(), [](char a, char b) {
                   // Only the code's side is lowered, so the reserved words must be given in lower
                   // case.
                   return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
               });
    };
    return !same("info") && !same("0") && !same("100") && !same("puudub");
}

} // namespace kavalo
