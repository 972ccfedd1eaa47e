#include "data/paths.h"

#include <QCoreApplication>
#include <optional>

namespace kavalo {
namespace {

std::optional<std::filesystem::path>& Override()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

} // namespace

std::filesystem::path ProgramFolder()
{
    if (Override())
        return *Override();
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String());
}

std::filesystem::path SettingsFile() { return ProgramFolder() / "data.ini"; }
std::filesystem::path ReminderFile() { return ProgramFolder() / "timers.ini"; }
std::filesystem::path DataFolder() { return ProgramFolder() / "data"; }

std::filesystem::path DayFile(QDate date)
{
    return DataFolder() / (date.toString(u"yyyy-MM-dd").toStdString() + ".ini");
}

ScopedProgramFolderForTests::ScopedProgramFolderForTests(std::filesystem::path folder)
    : previous_(Override().value_or(std::filesystem::path())), hadPrevious_(Override().has_value())
{
    Override() = std::move(folder);
}

ScopedProgramFolderForTests::~ScopedProgramFolderForTests()
{
    if (hadPrevious_)
        Override() = previous_;
    else
        Override().reset();
}

} // namespace kavalo
