#pragma once

// Which days a listing is about. One programme dated 1970 or 2099 in a week's
// listing (a broken clock, a typing slip) must not make thousands of day
// texts: the listing's days are where its programmes lie densely, and a
// programme far from them is left out and counted.

#include <QDate>
#include <QString>
#include <map>

namespace kavalo::feed {

// Days held by programmes at most this far apart make one span.
inline constexpr qint64 MaxDaysBetweenProgrammes = 14;

// No day text is written for a date outside these years.
inline constexpr int FirstListingYear = 1900;
inline constexpr int LastListingYear = 2999;

struct ListingDays {
    QDate first;   // invalid when no programme is in reach
    QDate last;
    bool Holds(QDate date) const { return first.isValid() && first <= date && date <= last; }
};

// From how many programmes start on each broadcast day (Julian day): of the
// spans in which each day holding a start is at most
// MaxDaysBetweenProgrammes after the one before, the one holding the most
// programmes; on a tie the earlier. Days outside the years above take no
// part. So everything outside the span lies more than 14 days from it.
ListingDays DenseListingDays(const std::map<qint64, int>& startDays);

// Programmes of a listing that were left out, by reason.
struct SkippedProgrammes {
    int malformed = 0;   // no channel, a start that does not read, a stop before the start
    int untitled = 0;    // an empty or missing title
    int farOff = 0;      // outside the listing's days
    int Total() const { return malformed + untitled + farOff; }
};

// "Allikast jäeti välja 3 saadet: 1 vigane, 2 kava päevadest kaugel";
// empty when nothing was left out.
QString SkippedProgrammesText(const SkippedProgrammes& skipped);

} // namespace kavalo::feed
