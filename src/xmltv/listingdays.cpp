#include "xmltv/listingdays.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kavalo::feed {

ListingDays DenseListingDays(std::vector<qint64> startDays)
{
    const qint64 lowest = QDate(FirstListingYear, 1, 1).toJulianDay();
    const qint64 highest = QDate(LastListingYear, 12, 31).toJulianDay();
    std::erase_if(startDays, [&](qint64 day) { return day < lowest || day > highest; });
    std::sort(startDays.begin(), startDays.end());

    ListingDays best;
    std::size_t bestCount = 0;
    for (std::size_t begin = 0; begin < startDays.size();) {
        std::size_t end = begin + 1;
        while (end < startDays.size() && startDays[end] - startDays[end - 1] <= MaxDaysBetweenProgrammes)
            ++end;
        if (end - begin > bestCount) {
            bestCount = end - begin;
            best = {QDate::fromJulianDay(startDays[begin]), QDate::fromJulianDay(startDays[end - 1])};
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
