#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavalo {

// A reminder that has fired: its fields as the file holds them (missing
// ones empty) and the time of the check that fired it.
struct DueReminder {
    QString checkTime;          // "hh:nn dd.mm.yyyy"
    std::string title;
    std::string description;
    std::string channel;
};

// The due stamp of a time's minute, "hh:nn:dd:mm:yyyy".
std::string DueStamp(const QDateTime& time);

// A time as the alert window shows it, "hh:nn dd.mm.yyyy".
QString AlertTimeText(const QDateTime& time);

// The minute check of the reminder file. A timer that fires late or an event
// loop busy for a moment skips a minute now and then, so each check covers
// every minute after the last one the previous check covered, up to and
// including the current one; at most MaxMinutesBack minutes back and never a
// minute before the program started. The current minute is always covered,
// also after the clock was turned back.
class ReminderDueCheck {
public:
    static constexpr int MaxMinutesBack = 5;

    explicit ReminderDueCheck(const QDateTime& programStart);

    // The due stamps a check at the given time covers, oldest first.
    std::vector<std::string> StampsToCover(const QDateTime& now) const;

    // Checks the file at Now(). Each entry whose stamp names a covered minute
    // is removed from the file and then handed to alert, in file order. When
    // the file cannot be written the error goes on to the caller, the entry
    // stays, and the next check covers these minutes again.
    void Run(const std::function<void(const DueReminder&)>& alert);

private:
    qint64 startMinute_;
    std::optional<qint64> lastCovered_;
};

} // namespace kavalo
