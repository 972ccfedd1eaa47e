#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kavalo {

// A reminder that has fired: its fields as the file holds them (missing
// ones empty), the time of the check that fired it and the minute it named.
struct DueReminder {
    QString checkTime;          // "hh:nn dd.mm.yyyy"
    std::string title;
    std::string description;
    std::string channel;
    QString dueTime;            // its own minute, "hh:nn dd.mm.yyyy"
    bool late = false;          // fired more than LateAfterMinutes after it
    int leadMinutes = 0;        // the lead time of the check that fired it
    int minutesToStart = 0;     // from the check's minute to its own; below 0 once begun
    QString startClock{};       // its own minute, "hh:nn"
};

// The due stamp of a time's minute, "hh:nn:dd:mm:yyyy".
std::string DueStamp(const QDateTime& time);

// A time as the alert window shows it, "hh:nn dd.mm.yyyy".
QString AlertTimeText(const QDateTime& time);

// What an alert fired ahead of its programme says of the start: "algab 5
// min pärast, kell 21:30". Empty with no lead time, as the alert has always
// been, and for a late one, which says so in its own words.
QString StartNoteText(const DueReminder& reminder);

// The minute check of the reminder file. Each check covers every minute
// after the last one the previous check covered, up to and including the
// current one, but never a minute before the program started: a timer that
// fires late, a machine woken from sleep and a clock set forward all leave
// minutes behind, and the next check fires what they held. The current
// minute is always covered, also after the clock was turned back; what fires
// leaves the file, so a minute covered again fires nothing twice.
class ReminderDueCheck {
public:
    // A reminder that fires more than this many minutes after its minute
    // says that it comes late; within them it is an ordinary alert.
    static constexpr int LateAfterMinutes = 5;

    explicit ReminderDueCheck(const QDateTime& programStart);

    // The first and the last minute a check at the given time covers.
    std::pair<QDateTime, QDateTime> MinutesToCover(const QDateTime& now) const;

    // Checks the file at Now() with a lead time of 0 to 60 minutes. Every
    // entry whose stamp names a covered minute is removed from the file, all
    // in one replacement, and then handed to alert, in file order. When the file cannot be written the error goes on
    // to the caller, the entries stay, and the next check covers these minutes
    // again.
    void Run(const std::function<void(const DueReminder&)>& alert, int leadMinutes = 0);

private:
    qint64 FirstMinuteToCover(qint64 current) const;

    qint64 startMinute_;
    std::optional<qint64> lastCovered_;
};

} // namespace kavalo
