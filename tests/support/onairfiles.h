#pragma once

// A program folder of a test's own, with its settings file and day files.

#include "data/atomicfile.h"
#include "data/paths.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>

namespace kavalo::testing {

// The lines joined with CR LF, each ended with one, as the program's files are.
inline std::string CrLf(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines)
        (text += line) += "\r\n";
    return text;
}

class TestProgramFolder {
public:
    TestProgramFolder() : scope_(std::filesystem::path(dir_.path().toStdString())) {}

    // False when the temporary folder could not be made.
    bool IsValid() const { return dir_.isValid(); }
    std::filesystem::path Path() const { return ProgramFolder(); }

    void WriteSettings(const std::string& content) const { ReplaceFileAtomically(SettingsFile(), content); }
    std::string Settings() const { return ReadWholeFile(SettingsFile()).value_or(std::string()); }

    void WriteDay(QDate date, const std::string& content) const
    {
        std::filesystem::create_directories(DataFolder());
        ReplaceFileAtomically(DayFile(date), content);
    }

private:
    QTemporaryDir dir_;
    ScopedProgramFolderForTests scope_;
};

} // namespace kavalo::testing
