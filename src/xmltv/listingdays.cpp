/*
 * Splits the days on which programmes start into spans wherever the gap grows too long and returns
 * the fullest span, then words the counts of programmes left out as one sentence. The two
 * functions share no state; the counts are passed in.
 */
#include "xmltv/listingdays.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kavalo::feed {

ListingDays DenseListingDays(const std::map<qint64, int>& startDays)
{
    const qint64 lowest = QDate(FirstListingYear, 1, 1).toJulianDay();
    const qint64 highest = QDate(LastListingYear, 12, 31).toJulianDay();
    const auto first = startDays.lower_bound(lowest);
    const auto last = startDays.upper_bound(highest);

    ListingDays best;
    qint64 bestCount = 0;
    for (auto begin = first; begin != last;) {
        auto end = begin;
        qint64 count = 0;
        qint64 lastDay = begin->first;
        // The gap is measured from the last day taken, not from the span's start, so a span can
        // grow to any length. Days 100, 110 and 130 with 5, 5 and 8 programmes give 100 to 110
        // (10) and 130 alone (8), and the first span wins.
        for (; end != last && end->first - lastDay <= MaxDaysBetweenProgrammes; ++end) {
            count += end->second;
            lastDay = end->first;
        }
        if (count > bestCount) {
            bestCount = count;
            best = {QDate::fromJulianDay(begin->first), QDate::fromJulianDay(lastDay)};
        }
        begin = end;
    }
    return best;
}

namespace {

QString Programmes(int count)
{
    return count == 1 ? u"1 saade"_s : u"%1 saadet"_s.arg(count);
}

} // namespace

QString SkippedProgrammesText(const SkippedProgrammes& skipped)
{
    if (skipped.Total() == 0)
        return {};
    QStringList reasons;
    if (skipped.malformed > 0)
        reasons << (skipped.malformed == 1 ? u"1 vigane"_s : u"%1 vigast"_s.arg(skipped.malformed));
    if (skipped.untitled > 0)
        reasons << u"%1 pealkirjata"_s.arg(skipped.untitled);
    if (skipped.farOff > 0)
        reasons << u"%1 kava päevadest kaugel"_s.arg(skipped.farOff);
    return u"Allikast jäeti välja "_s + Programmes(skipped.Total()) + u": "_s + reasons.join(u", "_s);
}

} // namespace kavalo::feed
