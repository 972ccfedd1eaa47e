#include "reminders/duecheck.h"

#include "data/clock.h"
#include "data/fields.h"
#include "reminders/reminderfile.h"
#include "reminders/reminderoptions.h"

#include <QDate>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace kavalo {
namespace {

constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 MinutesPerDay = 24 * 60;
constexpr qint64 EpochJulianDay = 2440588;   // 1 January 1970

// Minutes since the epoch, rounded down also before 1970.
qint64 MinuteOf(const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    return ms >= 0 ? ms / MinuteMs : -((-ms + MinuteMs - 1) / MinuteMs);
}

QDateTime StartOfMinute(qint64 minute) { return QDateTime::fromMSecsSinceEpoch(minute * MinuteMs); }

std::string FieldOr(const std::vector<std::string>& fields, std::size_t index)
{
    return index < fields.size() ? fields[index] : std::string();
}

// The local time a stamp names, in minutes counted from 1970 as if local
// time were UTC; nothing for a text that is not exactly a stamp of a real
// date and time.
std::optional<qint64> LocalMinuteOf(std::string_view stamp)
{
    if (stamp.size() != 16)
        return std::nullopt;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool separator = i % 3 == 2 && i < 12;
        if (separator ? stamp[i] != ':' : (stamp[i] < '0' || stamp[i] > '9'))
            return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i)
            value = value * 10 + (stamp[i] - '0');
        return value;
    };
    const int hour = number(0, 2), minute = number(3, 2);
    const QDate date(number(12, 4), number(9, 2), number(6, 2));
    if (!date.isValid() || hour > 23 || minute > 59)
        return std::nullopt;
    return (date.toJulianDay() - EpochJulianDay) * MinutesPerDay + hour * 60 + minute;
}

// The earliest minute from first to last whose local time is the given one.
// An instant with that local time lies within a day of it and has the offset
// from UTC of the day before or of the day after; a local time skipped when
// the clocks went forward has none, and one repeated when they went back
// has two.
std::optional<qint64> CoveredMinute(qint64 local, qint64 first, qint64 last)
{
    std::optional<qint64> earliest;
    for (const qint64 around : {local - MinutesPerDay, local + MinutesPerDay}) {
        const int offsetSeconds = StartOfMinute(around).offsetFromUtc();
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(local * MinuteMs - offsetSeconds * 1000LL);
        const qint64 minute = MinuteOf(instant);
        if (minute < first || minute > last)
            continue;
        const qint64 wallMinute = (instant.date().toJulianDay() - EpochJulianDay) * MinutesPerDay +
                                  instant.time().hour() * 60 + instant.time().minute();
        if (wallMinute == local && (!earliest || minute < *earliest))
            earliest = minute;
    }
    return earliest;
}

} // namespace

std::string DueStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("hh:mm:dd:MM:yyyy")).toStdString();
}

QString AlertTimeText(const QDateTime& time) { return time.toString(QStringLiteral("hh:mm dd.MM.yyyy")); }

QString StartNoteText(const DueReminder& reminder)
{
    if (reminder.leadMinutes <= 0 || reminder.late)
        return {};
    const QString at = QStringLiteral("kell ") + reminder.startClock;
    if (reminder.minutesToStart > 0)
        return QStringLiteral("algab %1 min pärast, ").arg(reminder.minutesToStart) + at;
    if (reminder.minutesToStart == 0)
        return QStringLiteral("algab kohe, ") + at;
    return QStringLiteral("algas %1 min tagasi, ").arg(-reminder.minutesToStart) + at;
}

ReminderDueCheck::ReminderDueCheck(const QDateTime& programStart) : startMinute_(MinuteOf(programStart)) {}

qint64 ReminderDueCheck::FirstMinuteToCover(qint64 current) const
{
    qint64 first = startMinute_;
    if (lastCovered_)
        first = std::max(first, *lastCovered_ + 1);
    return std::min(first, current);
}

std::pair<QDateTime, QDateTime> ReminderDueCheck::MinutesToCover(const QDateTime& now) const
{
    const qint64 current = MinuteOf(now);
    return {StartOfMinute(FirstMinuteToCover(current)), StartOfMinute(current)};
}

void ReminderDueCheck::Run(const std::function<void(const DueReminder&)>& alert, int leadMinutes)
{
    const QDateTime now = Now();
    const qint64 current = MinuteOf(now);
    const qint64 first = FirstMinuteToCover(current);
    // Minutes, not wall-clock times: an hour ahead of 04:10 on the morning
    // the clocks go forward is 02:10.
    const int lead = std::clamp(leadMinutes, 0, MaxReminderLeadMinutes);
    const qint64 last = current + lead;

    // Thousands of entries name the same few minutes; each local time is
    // looked up once. Local time is within a day of UTC, so a stamp further
    // from the covered minutes is ruled out at once.
    std::unordered_map<qint64, std::optional<qint64>> coveredByLocal;
    std::vector<int> positions;
    std::vector<DueReminder> due;
    for (const StoredReminder& r : ReadReminderList().entries) {
        const std::optional<qint64> local = LocalMinuteOf(std::string_view(r.entry).substr(0, r.entry.find('|')));
        if (!local || *local < first - MinutesPerDay || *local > last + MinutesPerDay)
            continue;
        auto [it, added] = coveredByLocal.try_emplace(*local);
        if (added)
            it->second = CoveredMinute(*local, first, last);
        if (!it->second)
            continue;
        const std::vector<std::string> fields = SplitFields(r.entry, '|');
        const qint64 own = *it->second;
        due.push_back({AlertTimeText(now), FieldOr(fields, 1), FieldOr(fields, 2), FieldOr(fields, 3),
                       AlertTimeText(StartOfMinute(own)), current - own > LateAfterMinutes, lead,
                       static_cast<int>(own - current), StartOfMinute(own).toString(QStringLiteral("hh:mm"))});
        positions.push_back(r.position);
    }
    // Off the file before any window shows, so no later check shows them
    // again; one replacement for all of them.
    RemoveReminders(positions);
    lastCovered_ = current;
    for (const DueReminder& reminder : due)
        alert(reminder);
}

} // namespace kavalo
