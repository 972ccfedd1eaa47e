#pragma once

#include <QDate>
#include <filesystem>

namespace kavalo {

// The folder of the running program file; every file lives beside it.
std::filesystem::path ProgramFolder();

std::filesystem::path SettingsFile();        // data.ini
std::filesystem::path ReminderFile();        // timers.ini
std::filesystem::path DataFolder();          // data
std::filesystem::path DayFile(QDate date);   // data/yyyy-mm-dd.ini

// Points ProgramFolder() elsewhere while in scope.
class ScopedProgramFolderForTests {
public:
    explicit ScopedProgramFolderForTests(std::filesystem::path folder);
    ~ScopedProgramFolderForTests();
    ScopedProgramFolderForTests(const ScopedProgramFolderForTests&) = delete;
    ScopedProgramFolderForTests& operator=(const ScopedProgramFolderForTests&) = delete;

private:
    std::filesystem::path previous_;
    bool hadPrevious_;
};

} // namespace kavalo
