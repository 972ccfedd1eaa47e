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

// AppendReminder on a list whose last position is the largest count the
// file can hold.
class ReminderListFull : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry under its position.
struct StoredReminder {
    int position;
    std::string entry;
};

// The list as the file holds it. It runs from position 1 to the count, but
// no further than the last position that has a key: a hand-written count of
// two billion over five entries is a list of five. Positions in between
// without a key read as empty text.
struct ReminderList {
    int count = 0;
    std::vector<StoredReminder> entries;   // the positions that have a key, in order
};

// The count is 0 for a missing file, section or key, for a value that is not
// a whole number and for a negative one.
ReminderList ReadReminderList();

// The length of the list.
int ReadReminderCount();

// The entries at positions 1 to the count, in order; a missing key is empty
// text. As long as the list: for one with a wide gap of missing keys,
// ReadReminderList costs only the entries that are there.
std::vector<std::string> ReadReminderEntries();

// Adds the whole entry line after the last position. Raises IniWriteError
// when the file cannot be written.
void AppendReminder(std::string_view entry);

// Removes the entry at a 1-based position: the entries after it move down one
// place, "0" takes the freed last key and the count drops by one, all in one
// replacement of the file. A position outside 1 to the count changes nothing
// and gives false. Raises IniWriteError and leaves the file whole when it
// cannot be written.
bool RemoveReminder(int position);

// Removes the entries at these positions at once, as RemoveReminder one after
// another from the last would, in one replacement of the file; positions
// outside 1 to the count are passed over. Gives how many went.
int RemoveReminders(std::vector<int> positions);

} // namespace kavalo
