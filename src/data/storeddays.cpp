/*
 * Looks up day files on disk at each call, keeping no list of its own. A single date is tried in
 * the data folder and then in the ahead folder, while the listing scans both and merges the dates.
 */
#include "data/storeddays.h"

#include "data/paths.h"

#include <algorithm>
#include <system_error>

using namespace Qt::StringLiterals;

namespace kavalo {

namespace {

QString DayName(QDate date) { return date.toString(u"yyyy-MM-dd") + u".ini"_s; }

// A path that is missing or cannot be examined counts as no file instead of raising.
bool IsFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void AddDaysOf(const std::filesystem::path& folder, std::vector<QDate>& days)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A folder that cannot be opened adds no days; a failure midway keeps those already found.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const QString name = QString::fromStdString(it->path().filename().string());
        // Only names the program itself makes: yyyy-mm-dd.ini, a real date.
        if (name.size() != 14 || !name.endsWith(u".ini"_s))
            continue;
        const QDate date = QDate::fromString(name.left(10), u"yyyy-MM-dd");
        // An error from is_regular_file skips only this entry, as increment sets the code anew
        // before the loop tests it.
        if (date.isValid() && DayName(date) == name && it->is_regular_file(error))
            days.push_back(date);
    }
}

} // namespace

std::filesystem::path AheadFolder() { return DataFolder() / "ahead"; }

std::filesystem::path AheadDayFile(QDate date) { return AheadFolder() / DayName(date).toStdString(); }

std::filesystem::path StoredDayFile(QDate date)
{
    if (auto day = DayFile(date); IsFile(day))
        return day;
    if (auto ahead = AheadDayFile(date); IsFile(ahead))
        return ahead;
    return {};
}

std::vector<QDate> StoredDays()
{
    std::vector<QDate> days;
    AddDaysOf(DataFolder(), days);
    AddDaysOf(AheadFolder(), days);
    // A day in both folders is listed twice until here; unique drops only neighbours, so the sort
    // must come first.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

} // namespace kavalo
