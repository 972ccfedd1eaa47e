#pragma once

// The day schedule file: one section per channel, named by its code, with
// the number of programmes under "0" and one entry "hh:nn|title|description"
// under each of "1" to that number, in broadcast order.

#include "data/inifile.h"
#include "data/iniparsecache.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

// One programme of a day file, as bytes of the file.
struct ScheduleEntry {
    std::string time;          // start "hh:nn", as written
    std::string title;
    std::string description;   // may be empty
    bool operator==(const ScheduleEntry&) const = default;
};

// A schedule entry that lacks a field its reader needs.
class MalformedEntryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entry of a line split at "|": its first three fields, unchanged.
// Further fields are ignored; fields the line lacks are empty.
ScheduleEntry ParseScheduleEntry(std::string_view line);

// How many of an entry's three fields the line holds: 1 to 3.
int ScheduleFieldCount(std::string_view line);

// Whether a code names a channel: not blank, and none of the codes the files
// give a meaning of their own, "info", "0" (a free slot), "100" and "Puudub"
// (what readers take for a missing key), compared without regard to case.
// Lists and boxes offer only such codes; the files keep the others.
bool NamesAChannel(std::string_view code);

// One channel's section of a day file. A missing file, section or count
// reads as no programmes, as does a count that is not a whole number or is
// negative; a missing entry within the count reads as an empty line. The
// section is looked up once, in the content the day file's object reads.
class ChannelSection {
public:
    ChannelSection(const IniFile& day, std::string_view channelCode);

    int Count() const { return count_; }

    // The line under key k, as the file has it.
    std::string Line(int k) const { return std::string(LineView(k)); }
    // The same, where it lies in the content, while this object lives.
    std::string_view LineView(int k) const;

    // Entries 1 to the count, but no more than `limit`.
    std::vector<ScheduleEntry> Entries(int limit) const;

private:
    std::shared_ptr<const ParsedIni> content_;
    ParsedIni::SectionRef section_;
    int count_ = 0;
};

} // namespace kavalo
