#pragma once

// The reminder file (timers.ini): section "timers", the count under "0" and
// one entry "hh:nn:dd:mm:yyyy|title|description|channel" under each of "1" to
// the count, in the order they were added.

#include "data/inikeys.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

// A hand-edited count of two billion must not stall every minute's check,
// so no position above this is ever looked at.
inline constexpr int MaxReminders = 1000;

// AppendReminder on a file that already holds MaxReminders entries.
class ReminderListFull : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number of reminders: 0 for a missing file, section or key, for a value
// that is not a whole number and for a negative one; at most MaxReminders.
int ReadReminderCount();

// The entries under "1" to the count, in order; a missing key is empty text.
std::vector<std::string> ReadReminderEntries();

// Adds the whole entry line at the end. Raises IniWriteError when the file
// cannot be written and ReminderListFull when it is full.
void AppendReminder(std::string_view entry);

// Removes the entry at a 1-based position: the entries after it move down one
// place, "0" takes the freed last key and the count drops by one, all in one
// replacement of the file. A position outside 1 to the count changes nothing
// and gives false. Raises IniWriteError and leaves the file whole when it
// cannot be written.
bool RemoveReminder(int position);

} // namespace kavalo
