/*
 * Turns XMLTV time texts into UTC seconds, and UTC seconds into wall-clock minutes of a zone. A
 * text's own zone is taken off while parsing; LocalClock then adds the offset of the wanted zone
 * and rounds up, and the day functions work on those minutes alone. LocalClock fills its list of
 * stretches as it is asked, so even a lookup changes the object.
 */
#include "xmltv/xmltvtime.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <limits>

namespace kavalo::feed {
namespace {

constexpr qint64 EpochDay = 2440588;   // the Julian day of 1970-01-01

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Expects digits already checked with IsDigit. An empty view gives 0, which ZoneSeconds relies on
// for "+hh" without minutes.
int Number(QStringView digits)
{
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

struct NamedZone {
    const char16_t* name;
    int minutes;
};

// The names listings use in practice; XMLTV's own example is BST.
constexpr std::array<NamedZone, 12> NamedZones = {{
    {u"UTC", 0}, {u"GMT", 0}, {u"UT", 0}, {u"Z", 0}, {u"WET", 0}, {u"BST", 60},
    {u"WEST", 60}, {u"CET", 60}, {u"CEST", 120}, {u"EET", 120}, {u"EEST", 180}, {u"MSK", 180},
}};

// Seconds ahead of UTC, to be subtracted from the local time: "+0530" gives (5 * 60 + 30) * 60 =
// 19800. Nothing means an unreadable zone, unlike the 0 of a missing one.
std::optional<int> ZoneSeconds(QStringView zone)
{
    if (zone.isEmpty())
        return 0;
    if (zone[0] == u'+' || zone[0] == u'-') {
        QStringView rest = zone.mid(1);
        int hours;
        int minutes = 0;
        if (rest.size() == 2 || rest.size() == 4 || (rest.size() == 5 && rest[2] == u':')) {
            QStringView hh = rest.first(2);
            QStringView mm = rest.size() == 2 ? QStringView() : rest.last(2);
            if (!std::all_of(hh.begin(), hh.end(), IsDigit) || !std::all_of(mm.begin(), mm.end(), IsDigit))
                return std::nullopt;
            hours = Number(hh);
            minutes = Number(mm);
        } else {
            return std::nullopt;
        }
        if (hours > 14 || minutes > 59)
            return std::nullopt;
        const int seconds = (hours * 60 + minutes) * 60;
        return zone[0] == u'-' ? -seconds : seconds;
    }
    for (const NamedZone& named : NamedZones)
        if (zone.compare(QStringView(named.name), Qt::CaseInsensitive) == 0)
            return named.minutes * 60;
    return std::nullopt;
}

} // namespace

std::optional<qint64> ParseXmltvTime(QStringView text)
{
    text = text.trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
        ++digits;
    // Fields are whole pairs after the year, so "200502" passes and "20050" does not.
    if (digits < 4 || digits > 14 || digits % 2 != 0)
        return std::nullopt;
    const auto zone = ZoneSeconds(text.mid(digits).trimmed());
    if (!zone)
        return std::nullopt;

    // The even digit count ensures that a field which has begun has both its digits.
    const auto part = [&](qsizetype at, int absent) { return digits > at ? Number(text.mid(at, 2)) : absent; };
    const int year = Number(text.first(4));
    const int month = part(4, 1);
    const int day = part(6, 1);
    const int hour = part(8, 0);
    const int minute = part(10, 0);
    const int second = part(12, 0);
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // "20050203130000 +0200" is day 12817: 1107388800 + 46800 - 7200 = 1107428400.
    return (date.toJulianDay() - EpochDay) * 86400 + hour * 3600 + minute * 60 + second - *zone;
}

LocalClock::LocalClock(QTimeZone zone) : zone_(std::move(zone)) {}

int LocalClock::OffsetAt(qint64 utcSeconds)
{
    if (last_ < stretches_.size() && stretches_[last_].from <= utcSeconds && utcSeconds < stretches_[last_].to)
        return stretches_[last_].offset;
    // The first stretch starting after the instant; only the one before it can hold the instant.
    const auto after = std::upper_bound(stretches_.begin(), stretches_.end(), utcSeconds,
                                        [](qint64 t, const Stretch& s) { return t < s.from; });
    if (after != stretches_.begin() && utcSeconds < std::prev(after)->to) {
        last_ = static_cast<std::size_t>(std::prev(after) - stretches_.begin());
        return stretches_[last_].offset;
    }

    // Not looked up yet: the stretch between the transitions around it.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc());
    // Open at both ends until a transition bounds it, so a zone without transitions needs a single
    // stretch.
    Stretch stretch{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                    zone_.offsetFromUtc(at)};
    const QTimeZone::OffsetData next = zone_.nextTransition(at);
    if (next.atUtc.isValid())
        stretch.to = next.atUtc.toSecsSinceEpoch();
    // previousTransition looks strictly before its argument; the added second lets a transition at
    // this very instant count as the start.
    const QTimeZone::OffsetData previous = zone_.previousTransition(at.addSecs(1));
    if (previous.atUtc.isValid())
        stretch.from = previous.atUtc.toSecsSinceEpoch();
    // Neighbours already known bound it, so the list never overlaps.
    if (after != stretches_.end())
        stretch.to = std::min(stretch.to, after->from);
    if (after != stretches_.begin())
        stretch.from = std::max(stretch.from, std::prev(after)->to);
    // Should the bounds not enclose the instant, the offset is kept for this one second only.
    if (stretch.from > utcSeconds || stretch.to <= utcSeconds)
        stretch.from = utcSeconds, stretch.to = utcSeconds + 1;
    // Inserting before the next stretch keeps the list sorted. An index is remembered, as
    // inserting later may move the elements.
    last_ = static_cast<std::size_t>(stretches_.insert(after, stretch) - stretches_.begin());
    return stretch.offset;
}

qint64 LocalClock::MinuteOf(qint64 utcSeconds)
{
    const qint64 local = utcSeconds + OffsetAt(utcSeconds);
    // Rounded up, for negative seconds too.
    return local >= 0 ? (local + 59) / 60 : -((-local) / 60);
}

qint64 MidnightMinute(QDate date) { return (date.toJulianDay() - EpochDay) * 1440; }

QDate DateOfMinute(qint64 minute)
{
    // Rounds down, so minute -1 falls on day -1 (1969-12-31) and -1440 still does.
    const qint64 day = minute >= 0 ? minute / 1440 : -((-minute + 1439) / 1440);
    return QDate::fromJulianDay(day + EpochDay);
}

int MinuteOfDay(qint64 minute) { return static_cast<int>(minute - MidnightMinute(DateOfMinute(minute))); }

// Shifting back by five hours puts 04:59 on the day before and 05:00 on the date itself.
QDate BroadcastDayOf(qint64 minute) { return DateOfMinute(minute - DayStartMinute); }

qint64 DayStart(QDate date) { return MidnightMinute(date) + DayStartMinute; }

} // namespace kavalo::feed
