#include "data/paths.h"

#include "paths_config.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <optional>
#include <stdexcept>
#include <system_error>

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

bool InstalledCopy()
{
    // A file the install puts there, not the bindir as configured: a prefix
    // chosen at install time (cmake --install --prefix, a DESTDIR) counts
    // too, and a copied-out folder never does. An unwritable folder is no
    // sign: a portable copy on a read-only stick is still portable.
    const auto marked = [] {
        std::error_code error;
        return std::filesystem::is_regular_file(ProgramFolder() / KAVALO_INSTALLED_MARK, error);
    };
    if (Override())
        return marked();
    // The program file does not move while it runs: one look, not one for
    // every path the program makes.
    static const bool installed = marked();
    return installed;
}

std::filesystem::path FilesFolder()
{
    if (!InstalledCopy())
        return ProgramFolder();
    return std::filesystem::path(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdU16String());
}

void EnsureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        const std::string reason = error ? error.message() : std::string("samas kohas on fail");
        throw std::runtime_error("Kausta " + folder.string() + " ei saa luua: " + reason);
    }
}

void EnsureFilesFolder()
{
    const std::filesystem::path folder = FilesFolder();
    if (folder.empty())
        throw std::runtime_error("Kasutaja andmekausta ei leia: HOME pole määratud");
    EnsureFolder(folder);
}

std::filesystem::path SettingsFile() { return FilesFolder() / "data.ini"; }
std::filesystem::path ReminderFile() { return FilesFolder() / "timers.ini"; }
std::filesystem::path DataFolder() { return FilesFolder() / "data"; }

std::filesystem::path DayFile(QDate date)
{
    return DataFolder() / (date.toString(u"yyyy-MM-dd").toStdString() + ".ini");
}

ScopedProgramFolderForTests::ScopedProgramFolderForTests(std::filesystem::path folder)
    : folder_(Override(), std::move(folder))
{
}

} // namespace kavalo
