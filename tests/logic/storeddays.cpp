/*
 * Checks how a day's listings are found on disk when they may lie in two places, the checked day
 * file and a copy fetched ahead. Each test points the program at its own temporary folder, writes
 * files through the program's own path functions, and asks for one day's file or the list of days.
 */
#include "data/paths.h"
#include "data/storeddays.h"
#include "support/plainfiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
namespace fs = std::filesystem;

namespace {

void PutFile(const fs::path& file, const std::string& content)
{
    // The day folders don't exist in a fresh program folder, so they are made first.
    fs::create_directories(file.parent_path());
    kavalo::testing::PutFile(file, content);
}

} // namespace

class StoredDaysTest : public QObject {
    Q_OBJECT

private slots:
    void prefersTheCheckedDayOverItsCopyAhead()
    {
        QTemporaryDir dir;
        ScopedProgramFolderForTests folder(dir.path().toStdString());
        const QDate day(2026, 12, 22);
        QVERIFY(StoredDayFile(day).empty());
        PutFile(AheadDayFile(day), "[ETV]\n0=0\n");
        QCOMPARE(StoredDayFile(day), AheadDayFile(day));
        PutFile(DayFile(day), "[ETV]\n0=0\n");
        QCOMPARE(StoredDayFile(day), DayFile(day));
    }

    void listsEachDayOnceInOrderAndNothingElse()
    {
        QTemporaryDir dir;
        ScopedProgramFolderForTests folder(dir.path().toStdString());
        PutFile(DayFile(QDate(2026, 12, 22)), "");
        PutFile(DayFile(QDate(2026, 12, 21)), "");
        // The 22nd now has both files but may appear once in the list.
        PutFile(AheadDayFile(QDate(2026, 12, 22)), "");
        PutFile(AheadDayFile(QDate(2026, 12, 24)), "");
        // Not day files of the program's naming.
        PutFile(DataFolder() / "2026-02-30.ini", "");
        PutFile(DataFolder() / "2026-12-23.ini.tmp", "");
        PutFile(DataFolder() / "notes.ini", "");
        // A valid day name, but a folder, so it must not count.
        fs::create_directories(DataFolder() / "2026-12-25.ini");
        const std::vector<QDate> expected{QDate(2026, 12, 21), QDate(2026, 12, 22), QDate(2026, 12, 24)};
        QCOMPARE(StoredDays(), expected);
    }

    void findsNothingWithoutAFolder()
    {
        QTemporaryDir dir;
        ScopedProgramFolderForTests folder(dir.path().toStdString());
        QVERIFY(StoredDays().empty());
    }
};

QTEST_GUILESS_MAIN(StoredDaysTest)
#include "storeddays.moc"
