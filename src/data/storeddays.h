#pragma once

// The day files kept for viewing other days and searching: the ones the
// checks fetch (data/) and the ones fetched ahead (data/ahead/).

#include <QDate>
#include <filesystem>
#include <vector>

namespace kavalo {

std::filesystem::path AheadFolder();                // data/ahead
std::filesystem::path AheadDayFile(QDate date);     // data/ahead/yyyy-mm-dd.ini

// The file holding the day: DayFile(date) when it exists, else its copy
// fetched ahead when that exists, else empty.
std::filesystem::path StoredDayFile(QDate date);

// Every date with a stored day file in either folder, ascending, once each.
std::vector<QDate> StoredDays();

} // namespace kavalo
