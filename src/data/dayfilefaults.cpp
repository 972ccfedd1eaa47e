/*
 * Collects malformed schedule entries during one operation and shows those not yet told for the
 * current content of their files. A report gathers files through Checked and faults through Found;
 * Tell then brings the process-wide record of each file up to date, filters the faults against it
 * and passes the rest to DayFileFaultText for the message. That record outlives the single
 * reports, so a later report with the same faults stays silent.
 */
#include "data/dayfilefaults.h"

#include "data/broadcast.h"
#include "data/dayfile.h"
#include "data/inifile.h"
#include "data/iniparsecache.h"
#include "data/messages.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// More would only make the box taller than the screen.
constexpr int MostNamed = 8;

// What was told of one day file, and for which content.
struct Told {
    std::weak_ptr<const ParsedIni> parsed;   // the same object: the same content, unhashed
    std::optional<std::size_t> hash;
    std::set<std::pair<std::string, int>> faults;   // channel code, entry
};

std::map<std::filesystem::path, Told>& ToldFaults()
{
    static std::map<std::filesystem::path, Told> told;
    return told;
}

// Brings the record of the file up to its content now; a new content
// forgets what was told of the old one.
Told& Current(const std::filesystem::path& dayFile, std::shared_ptr<const ParsedIni> parsed)
{
    Told& told = ToldFaults()[dayFile];
    if (!parsed)
        parsed = SharedParseCache().Get(dayFile);
    // An expired pointer locks to null and so falls through to the hash, which still recognises
    // the same bytes parsed anew.
    if (told.parsed.lock() == parsed)
        return told;
    const std::size_t hash = std::hash<std::string_view>{}(parsed->Content());
    // A record just made has no hash and so differs from every value.
    if (told.hash != hash)
        told.faults.clear();
    told.hash = hash;
    told.parsed = parsed;
    return told;
}

QString EntryNumbers(const std::vector<int>& entries)
{
    QStringList numbers;
    for (int entry : entries)
        numbers << QString::number(entry);
    if (numbers.size() == 1)
        return u"saade "_s + numbers.front();
    // Needs at least one entry, which DayFileFaultText ensures; 1, 2 and 3 read "saated 1, 2 ja
    // 3".
    const QString last = numbers.takeLast();
    return u"saated "_s + numbers.join(u", "_s) + u" ja "_s + last;
}

} // namespace

std::optional<int> UsableEntryKey(std::string_view line)
{
    if (ScheduleFieldCount(line) < 3)
        return std::nullopt;
    return ParseBroadcastTimeKey(line.substr(0, line.find('|')));
}

QString DayFileFaultText(const std::vector<DayFileFault>& faults)
{
    // The channels in the order met, each with its entries.
    std::vector<std::pair<QString, std::vector<int>>> channels;
    // With 10 faults, 8 are named and the list ends with "ja veel 2 saadet".
    const int named = std::min(static_cast<int>(faults.size()), MostNamed);
    for (int i = 0; i < named; ++i) {
        const DayFileFault& fault = faults[static_cast<std::size_t>(i)];
        auto it = std::find_if(channels.begin(), channels.end(),
                               [&](const auto& channel) { return channel.first == fault.channelName; });
        if (it == channels.end())
            it = channels.insert(channels.end(), {fault.channelName, {}});
        it->second.push_back(fault.entry);
    }
    QStringList parts;
    for (const auto& [name, entries] : channels)
        parts << name + u", "_s + EntryNumbers(entries);
    QString text = u"Kava fail on vigane: "_s + parts.join(u"; "_s);
    if (const auto more = faults.size() - static_cast<std::size_t>(named); more > 0)
        text += u" ja veel %1 saadet"_s.arg(more);

    QStringList files;
    // Goes through all faults, so a file whose faults were only counted is listed too.
    for (const DayFileFault& fault : faults)
        if (const QString file = QString::fromStdString(fault.dayFile.string()); !files.contains(file))
            files << file;
    text += faults.size() == 1 ? u"\nSeda saadet ei näidata. Fail: "_s : u"\nNeid saateid ei näidata. Fail: "_s;
    return text + files.join(u", "_s);
}

void DayFileFaultReport::Checked(const std::filesystem::path& dayFile)
{
    if (std::none_of(checked_.begin(), checked_.end(), [&](const CheckedFile& c) { return c.file == dayFile; }))
        checked_.push_back({dayFile, nullptr});
}

void DayFileFaultReport::Checked(const IniFile& dayFile)
{
    const auto it = std::find_if(checked_.begin(), checked_.end(),
                                 [&](const CheckedFile& c) { return c.file == dayFile.Path(); });
    // Content the report already holds is kept; only an entry known by path alone gets it filled
    // in.
    if (it == checked_.end())
        checked_.push_back({dayFile.Path(), dayFile.Content()});
    else if (!it->content)
        it->content = dayFile.Content();
}

void DayFileFaultReport::Found(DayFileFault fault)
{
    // Registers the file, so Tell refreshes its record even if the caller never checked it.
    Checked(fault.dayFile);
    if (std::find(faults_.begin(), faults_.end(), fault) == faults_.end())
        faults_.push_back(std::move(fault));
}

void DayFileFaultReport::Tell()
{
    // Must come before the filter below: Current drops what was told of older content, which would
    // otherwise hide the same entry's fault in an edited file.
    for (const CheckedFile& checked : checked_)
        Current(checked.file, checked.content);
    std::vector<DayFileFault> untold;
    // The insertion succeeds only for a channel code and entry not yet in the record, so one found
    // twice under different shown names is told once.
    for (const DayFileFault& fault : faults_)
        if (ToldFaults()[fault.dayFile].faults.insert({fault.channelCode, fault.entry}).second)
            untold.push_back(fault);
    checked_.clear();
    faults_.clear();
    if (!untold.empty())
        ShowErrorReport(DayFileFaultText(untold));
}

void DayFileFaultReport::ForgetToldForTests() { ToldFaults().clear(); }

} // namespace kavalo
