#include "reminders/reminderfile.h"

#include "data/inifile.h"
#include "data/paths.h"
#include "data/wholenumber.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>

namespace kavalo {
namespace {

std::string Key(int position) { return std::to_string(position); }

// The position a key name stands for: the name a read of that position looks
// up, a number from 1 without a leading zero.
std::optional<int> PositionOf(std::string_view name)
{
    if (name.empty() || name.size() > 10 || name.front() == '0')
        return std::nullopt;
    long long position = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        position = position * 10 + (c - '0');
    }
    if (position > INT_MAX)
        return std::nullopt;
    return static_cast<int>(position);
}

// The whole list from one look at the file: a count far above the entries
// costs nothing, as only the keys that are there are visited.
ReminderList ListIn(const IniFile& file)
{
    int stored = 0;
    ReminderList list;
    for (auto& [name, value] : file.ReadSectionValues(ReminderSection)) {
        if (name == CountKey) {
            stored = ParseWholeNumber(value).value_or(0);
        } else if (const std::optional<int> position = PositionOf(name)) {
            list.entries.push_back({*position, std::move(value)});
        }
    }
    std::erase_if(list.entries, [&](const StoredReminder& r) { return r.position > stored; });
    std::sort(list.entries.begin(), list.entries.end(),
              [](const StoredReminder& a, const StoredReminder& b) { return a.position < b.position; });
    list.count = list.entries.empty() ? 0 : list.entries.back().position;
    return list;
}

} // namespace

ReminderList ReadReminderList() { return ListIn(IniFile(ReminderFile())); }

int ReadReminderCount() { return ReadReminderList().count; }

std::vector<std::string> ReadReminderEntries()
{
    const ReminderList list = ReadReminderList();
    std::vector<std::string> entries(static_cast<std::size_t>(list.count));
    for (const StoredReminder& r : list.entries)
        entries[static_cast<std::size_t>(r.position - 1)] = r.entry;
    return entries;
}

void AppendReminder(std::string_view entry)
{
    const IniFile file(ReminderFile());
    const int count = ListIn(file).count;
    if (count == INT_MAX)
        throw ReminderListFull("Meeldetuletust ei saa lisada: nimekirja viimane koht on juba " + Key(count) + ": " +
                               file.Path().string());
    // Entry and count in one replacement, so a failed write adds nothing.
    IniBatch batch(file);
    batch.WriteString(ReminderSection, Key(count + 1), entry);
    batch.WriteInteger(ReminderSection, CountKey, count + 1);
    batch.Commit();
}

bool RemoveReminder(int position) { return RemoveReminders({position}) == 1; }

int RemoveReminders(std::vector<int> positions)
{
    if (positions.empty())
        return 0;
    const IniFile file(ReminderFile());
    const ReminderList list = ListIn(file);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::erase_if(positions, [&](int p) { return p < 1 || p > list.count; });
    if (positions.empty())
        return 0;

    // Each entry after the first removed one moves down by the number removed
    // before it, and "0" goes to each key that no entry lands on. A position
    // that had no key and gets no entry is left without one, so a list with a
    // wide gap costs no more than its entries.
    std::map<int, std::string_view> values;
    std::size_t removedBefore = 0;
    for (const StoredReminder& r : list.entries) {
        if (r.position < positions.front())
            continue;
        values.try_emplace(r.position, UnusedSlotValue);
        while (removedBefore < positions.size() && positions[removedBefore] < r.position)
            ++removedBefore;
        if (removedBefore < positions.size() && positions[removedBefore] == r.position)
            continue;
        values.insert_or_assign(r.position - static_cast<int>(removedBefore), r.entry);
    }

    // The whole shifted list goes into one replacement of the file: a crash
    // can leave the old list or the new one, never a half-shifted one.
    IniBatch batch(file);
    for (const auto& [position, value] : values)
        batch.WriteString(ReminderSection, Key(position), value);
    batch.WriteInteger(ReminderSection, CountKey, list.count - static_cast<int>(positions.size()));
    batch.Commit();
    return static_cast<int>(positions.size());
}

} // namespace kavalo
