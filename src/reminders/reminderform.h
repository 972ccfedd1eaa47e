#pragma once

// What the reminders page of the settings dialog works out without widgets:
// the listed form of an entry, the checking of a typed reminder, which file
// position a listed line stands for, and a programme's calendar date.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavalo {

// An entry "hh:nn:dd:mm:yyyy|title|description|channel" as the list shows
// it: "dd.mm hh:nn CHANNEL - TITLE". An entry of fewer fields or a stamp of
// fewer parts is listed as far as it goes, the missing parts empty.
std::string ReminderListLine(std::string_view entry);

// The boxes of the adding form, in the order they are checked.
enum class ReminderBox { Channel, Hour, Minute, Day, Month, Year, Title, Description };

// The title box's hint, shown while the box is empty; it is never a title.
inline const QString ReminderTitleHint = QStringLiteral("Vali kavast saade ja vajuta kellale");

// What the user typed (or the pre-fill put) into the adding form.
struct ReminderForm {
    QString channel;
    QString hour;
    QString minute;
    QString day;
    QString month;
    QString year;
    QString title;
    QString description;
    // The title of the programme a pre-fill came from; it stands in for a
    // title box left empty or at its hint.
    QString programmeTitle;

    bool operator==(const ReminderForm&) const = default;
};

// Whether the form holds a reminder to store: a time and a channel.
bool ReminderFormFilled(const ReminderForm& form);

// What a click on a start time in the day schedule window hands the reminders page.
struct ReminderPrefill {
    QString channel;        // the day schedule window's caption: the channel's display name
    QString startTime;      // the clicked label's text, "hh:nn" as in the day file
    QString title;          // the title label's text of that row
    QString description;    // that title label's hint
    QDate broadcastDate;    // the broadcast date of the day file the window shows
};

// A form that can be stored: the form as it goes into the file (the time
// and date boxes two digits, the year four, the title stored) and the whole
// entry as file bytes.
struct AcceptedReminder {
    ReminderForm stored;
    std::string entry;
};

// A form that cannot: the box to mend and the message that says why.
struct RefusedReminder {
    ReminderBox box;
    QString message;
};

// Checks the form against the current time. Refused: a "|" in any box (it
// would move the entry's fields), a time or date box that is not a number
// in its range (one or two digits, the year four), a date that is not in the
// calendar, a time the clocks skip that day, and a minute not later than the
// current one. Those could never fire. A title box empty or at its hint takes
// the programme's title; without one it is refused.
std::variant<AcceptedReminder, RefusedReminder> CheckNewReminder(const ReminderForm& form, const QDateTime& now);

// A form the program fills from a listing: its description cut, at a
// character and with "…" after it, so that the entry fits a value of the
// reminder file. A title and channel too long for it are left for the
// check to refuse.
void FitDescription(ReminderForm& form);

// The 1-based file position to remove for the list line at listedPosition
// whose entry is `entry`, given the file's entries now: that position while
// it still holds the entry, else the first position that does, else none
// (the entry has fired or gone meanwhile).
std::optional<int> PositionToRemove(const std::vector<std::string>& entries, int listedPosition,
                                    std::string_view entry);

// The calendar date of a programme starting at startTime ("hh:nn") in the
// broadcast day of broadcastDate: the small hours (00 to 04) end that day
// and fall on the next calendar day. A time that does not read as one keeps
// the broadcast date.
QDate ProgrammeDate(std::string_view startTime, QDate broadcastDate);

} // namespace kavalo
