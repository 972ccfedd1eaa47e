#pragma once

// XMLTV's times and the local clock of a time zone, both as whole numbers:
// seconds since the epoch for an instant, minutes since 1970-01-01 00:00 of
// the wall clock for a local time.

#include <QTimeZone>
#include <QStringView>
#include <optional>
#include <vector>

namespace kavalo::feed {

// "YYYYMMDDhhmmss" or a leading part of it down to "YYYY" (what is left out
// is the start of its period), then optionally a zone: "+hhmm", "-hhmm",
// "+hh", "+hh:mm" or a name such as UTC, GMT or BST, with or without a blank
// before it. Without a zone the time is UTC, as XMLTV has it. The instant in
// seconds since 1970-01-01 00:00 UTC, or nothing when the text is no such
// time.
std::optional<qint64> ParseXmltvTime(QStringView text);

// Wall-clock minutes of a time zone. Keeps the stretches between the zone's
// transitions it has looked up, since listings ask about the same few days
// tens of thousands of times.
class LocalClock {
public:
    explicit LocalClock(QTimeZone zone);

    // The local minute of an instant, rounded up: a programme that starts
    // within a minute is on air at the next whole minute, not at this one.
    qint64 MinuteOf(qint64 utcSeconds);

    // The offset of the zone at the instant, in seconds.
    int OffsetAt(qint64 utcSeconds);

private:
    struct Stretch {
        qint64 from;   // first second it holds
        qint64 to;     // first second it no longer holds
        int offset;
    };
    QTimeZone zone_;
    std::vector<Stretch> stretches_;   // sorted, not overlapping
    std::size_t last_ = 0;
};

// The minute 00:00 of a date on the wall clock.
qint64 MidnightMinute(QDate date);

// The date and the minute of the day (0 to 1439) of a wall-clock minute.
QDate DateOfMinute(qint64 minute);
int MinuteOfDay(qint64 minute);

// A broadcast day runs from 05:00 to 05:00, as the on-air rows have it.
inline constexpr int DayStartMinute = 5 * 60;

// The broadcast day a wall-clock minute belongs to, and where a day begins.
QDate BroadcastDayOf(qint64 minute);
qint64 DayStart(QDate date);

} // namespace kavalo::feed
