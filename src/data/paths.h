#pragma once

#include "data/scopedoverride.h"

#include <QDate>
#include <filesystem>
#include <optional>

namespace kavalo {

// The folder of the running program file.
std::filesystem::path ProgramFolder();

// Whether the program file is an installed one: it lies in the bindir of an
// install whose datadir holds share/kavalo/installed (the path from bindir to
// that file is compiled in). An installed copy keeps each user's files in the
// user's data folder and never writes beside its program file; a copy in a
// folder of its own keeps them beside itself.
bool InstalledCopy();

// Where data.ini, timers.ini and data/ live: the program folder of a copy in
// a folder of its own, the user's data folder (AppDataLocation) of an
// installed one.
std::filesystem::path FilesFolder();
// Makes the folder, and those it lies in, when it is missing. Raises
// std::runtime_error naming the folder when it cannot be made.
void EnsureFolder(const std::filesystem::path& folder);
// The same for FilesFolder() (an installed copy's first start).
void EnsureFilesFolder();

std::filesystem::path SettingsFile();        // data.ini
std::filesystem::path ReminderFile();        // timers.ini
std::filesystem::path DataFolder();          // data
std::filesystem::path DayFile(QDate date);   // data/yyyy-mm-dd.ini

// Points ProgramFolder() elsewhere while in scope.
class ScopedProgramFolderForTests {
public:
    explicit ScopedProgramFolderForTests(std::filesystem::path folder);

private:
    ScopedOverride<std::optional<std::filesystem::path>> folder_;
};

} // namespace kavalo
