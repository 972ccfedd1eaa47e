#include "reminders/duecheck.h"

#include "data/clock.h"
#include "data/fields.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/reminderfile.h"

#include <algorithm>

namespace kavalo {
namespace {

constexpr qint64 MinuteMs = 60 * 1000;

// Minutes since the epoch, rounded down also before 1970.
qint64 MinuteOf(const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    return ms >= 0 ? ms / MinuteMs : -((-ms + MinuteMs - 1) / MinuteMs);
}

std::string FieldOr(const std::vector<std::string>& fields, std::size_t index)
{
    return index < fields.size() ? fields[index] : std::string();
}

} // namespace

std::string DueStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("hh:mm:dd:MM:yyyy")).toStdString();
}

QString AlertTimeText(const QDateTime& time) { return time.toString(QStringLiteral("hh:mm dd.MM.yyyy")); }

ReminderDueCheck::ReminderDueCheck(const QDateTime& programStart) : startMinute_(MinuteOf(programStart)) {}

std::vector<std::string> ReminderDueCheck::StampsToCover(const QDateTime& now) const
{
    const qint64 current = MinuteOf(now);
    qint64 first = std::max(current - MaxMinutesBack, startMinute_);
    if (lastCovered_)
        first = std::max(first, *lastCovered_ + 1);
    first = std::min(first, current);

    std::vector<std::string> stamps;
    for (qint64 minute = first; minute <= current; ++minute)
        stamps.push_back(DueStamp(now.addSecs(-60 * (current - minute))));
    return stamps;
}

void ReminderDueCheck::Run(const std::function<void(const DueReminder&)>& alert)
{
    const QDateTime now = Now();
    const std::vector<std::string> stamps = StampsToCover(now);
    const IniFile file(ReminderFile());

    int count = ReadReminderCount();
    int i = 1;
    while (i <= count) {
        const std::vector<std::string> fields =
            SplitFields(file.ReadString(ReminderSection, std::to_string(i), ""), '|');
        if (std::find(stamps.begin(), stamps.end(), fields[0]) == stamps.end()) {
            ++i;
            continue;
        }
        DueReminder due{AlertTimeText(now), FieldOr(fields, 1), FieldOr(fields, 2), FieldOr(fields, 3)};
        // Off the file before its window shows, so no later check shows it
        // again; the entry that moves into position i is looked at next.
        RemoveReminder(i);
        --count;
        alert(due);
    }
    lastCovered_ = MinuteOf(now);
}

} // namespace kavalo
