#pragma once

// Malformed entries of day files, told to the user once for each version of
// a file: a rebuild every minute must not tell the same fault again, but an
// edited file is looked at afresh.

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo {

class IniFile;
class ParsedIni;

// The start key of an entry that can be shown: a time that keys and all
// three fields. Nothing for a malformed entry, which readers skip.
std::optional<int> UsableEntryKey(std::string_view line);

// One malformed entry, as a row names it.
struct DayFileFault {
    std::filesystem::path dayFile;
    std::string channelCode;
    QString channelName;   // as the row shows it
    int entry = 0;         // its key, from 1
    bool operator==(const DayFileFault&) const = default;
};

// "Kava fail on vigane: ETV, saade 3", the faults of one channel together;
// then what the program did about them and the file.
QString DayFileFaultText(const std::vector<DayFileFault>& faults);

// What one operation (a rebuild of the rows, the day schedule's loading)
// found in the day files it read. Tell() reports the faults not told yet
// for the files as they are now, in one general error report.
class DayFileFaultReport {
public:
    // A day file the operation read, with or without faults: a changed file
    // has its faults told again.
    void Checked(const std::filesystem::path& dayFile);
    // The same, with the content the operation read, so telling needs no
    // second look at the file.
    void Checked(const IniFile& dayFile);
    void Found(DayFileFault fault);
    const std::vector<DayFileFault>& Faults() const { return faults_; }

    void Tell();

    // Forgets what has been told, so each test starts afresh.
    static void ForgetToldForTests();

private:
    struct CheckedFile {
        std::filesystem::path file;
        std::shared_ptr<const ParsedIni> content;   // none: looked at when told
    };
    std::vector<CheckedFile> checked_;
    std::vector<DayFileFault> faults_;
};

} // namespace kavalo
