#include "reminders/reminderfile.h"

#include "data/inifile.h"
#include "data/paths.h"

#include <algorithm>

namespace kavalo {
namespace {

std::string Key(int position) { return std::to_string(position); }

int CountIn(const IniFile& file)
{
    const int count = file.ReadInteger(ReminderSection, CountKey, 0);
    return std::clamp(count, 0, MaxReminders);
}

} // namespace

int ReadReminderCount() { return CountIn(IniFile(ReminderFile())); }

std::vector<std::string> ReadReminderEntries()
{
    const IniFile file(ReminderFile());
    const int count = CountIn(file);
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
        entries.push_back(file.ReadString(ReminderSection, Key(k), ""));
    return entries;
}

void AppendReminder(std::string_view entry)
{
    const IniFile file(ReminderFile());
    const int count = CountIn(file);
    if (count >= MaxReminders)
        throw ReminderListFull("Meeldetuletusi on juba " + std::to_string(MaxReminders) +
                               ", rohkem ei mahu: " + file.Path().string());
    // Entry and count in one replacement, so a failed write adds nothing.
    IniBatch batch(file);
    batch.WriteString(ReminderSection, Key(count + 1), entry);
    batch.WriteInteger(ReminderSection, CountKey, count + 1);
    batch.Commit();
}

bool RemoveReminder(int position)
{
    const IniFile file(ReminderFile());
    const int count = CountIn(file);
    if (position < 1 || position > count)
        return false;
    // The whole shifted list goes into one replacement of the file: a crash
    // can leave the old list or the new one, never a half-shifted one.
    IniBatch batch(file);
    for (int k = position; k < count; ++k)
        batch.WriteString(ReminderSection, Key(k), file.ReadString(ReminderSection, Key(k + 1), UnusedSlotValue));
    batch.WriteString(ReminderSection, Key(count), UnusedSlotValue);
    batch.WriteInteger(ReminderSection, CountKey, count - 1);
    batch.Commit();
    return true;
}

} // namespace kavalo
