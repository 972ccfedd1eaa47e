#include "data/paths.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
namespace fs = std::filesystem;

class PathsTest : public QObject {
    Q_OBJECT

private slots:
    void filesLieInTheProgramFolder()
    {
        const fs::path folder = "/srv/kavalo";
        ScopedProgramFolderForTests scoped(folder);
        QCOMPARE(QString::fromStdString(ProgramFolder().string()), u"/srv/kavalo"_s);
        QCOMPARE(QString::fromStdString(SettingsFile().string()), u"/srv/kavalo/data.ini"_s);
        QCOMPARE(QString::fromStdString(ReminderFile().string()), u"/srv/kavalo/timers.ini"_s);
        QCOMPARE(QString::fromStdString(DataFolder().string()), u"/srv/kavalo/data"_s);
        QCOMPARE(QString::fromStdString(DayFile(QDate(2005, 2, 3)).string()), u"/srv/kavalo/data/2005-02-03.ini"_s);
        QCOMPARE(QString::fromStdString(DayFile(QDate(2005, 12, 31)).filename().string()), u"2005-12-31.ini"_s);
    }

    void scopesNestAndRestore()
    {
        const fs::path real = ProgramFolder();
        QCOMPARE(QString::fromStdString(real.string()), QCoreApplication::applicationDirPath());
        {
            ScopedProgramFolderForTests outer(fs::path("/a"));
            {
                ScopedProgramFolderForTests inner(fs::path("/b"));
                QCOMPARE(QString::fromStdString(DayFile(QDate(2005, 2, 3)).string()), u"/b/data/2005-02-03.ini"_s);
            }
            QCOMPARE(QString::fromStdString(SettingsFile().string()), u"/a/data.ini"_s);
        }
        QCOMPARE(ProgramFolder(), real);
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "paths.moc"
