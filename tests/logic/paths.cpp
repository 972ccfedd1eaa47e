#include "data/paths.h"

#include <QCoreApplication>
#include <QTest>

using namespace kavalo;
namespace fs = std::filesystem;

class PathsTest : public QObject {
    Q_OBJECT

private slots:
    void filesLieInTheProgramFolder()
    {
        const fs::path folder = "/srv/kavalo";
        ScopedProgramFolderForTests scoped(folder);
        QCOMPARE(QString::fromStdString(ProgramFolder().string()), QString("/srv/kavalo"));
        QCOMPARE(QString::fromStdString(SettingsFile().string()), QString("/srv/kavalo/data.ini"));
        QCOMPARE(QString::fromStdString(ReminderFile().string()), QString("/srv/kavalo/timers.ini"));
        QCOMPARE(QString::fromStdString(DataFolder().string()), QString("/srv/kavalo/data"));
        QCOMPARE(QString::fromStdString(DayFile(QDate(2005, 2, 3)).string()), QString("/srv/kavalo/data/2005-02-03.ini"));
        QCOMPARE(QString::fromStdString(DayFile(QDate(2005, 12, 31)).filename().string()), QString("2005-12-31.ini"));
    }

    void scopesNestAndRestore()
    {
        const fs::path real = ProgramFolder();
        QCOMPARE(QString::fromStdString(real.string()), QCoreApplication::applicationDirPath());
        {
            ScopedProgramFolderForTests outer(fs::path("/a"));
            {
                ScopedProgramFolderForTests inner(fs::path("/b"));
                QCOMPARE(QString::fromStdString(DayFile(QDate(2005, 2, 3)).string()), QString("/b/data/2005-02-03.ini"));
            }
            QCOMPARE(QString::fromStdString(SettingsFile().string()), QString("/a/data.ini"));
        }
        QCOMPARE(ProgramFolder(), real);
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "paths.moc"
