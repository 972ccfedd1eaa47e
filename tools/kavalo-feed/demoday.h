#pragma once

#include <QDate>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace kavalo::feed {

struct DemoChannel {
    std::string code;   // the section of the day text
    QString name;       // how a listing shows it
};

// About ten Estonian channels, in the order the day text lists them.
const std::vector<DemoChannel>& DemoChannels();

// The day text of one broadcast day as the schedule server delivers it:
// Windows-1257 bytes, LF line ends, every channel from the morning to past
// midnight in broadcast order, and the presence mark set. The same date
// always gives the same text; other dates vary the films and episodes.
std::string DemoDayText(QDate date);

// Writes yyyy-mm-dd.txt for the day before, the day and the day after into
// the folder (made when missing). Raises on a failed write.
void WriteDemoDays(const std::filesystem::path& folder, QDate today);

// A settings file choosing some of the demo channels, under their names,
// fetching without asking.
std::string DemoSettingsText();

} // namespace kavalo::feed
