/*
 * Checks where the program keeps its settings, timers and day files: beside the program itself, or
 * in a folder of the user's when the copy counts as installed. Scoped objects replace the program
 * folder and the environment for a block, since the path functions take no folder argument. The
 * layout tests build real files in a temporary folder, then compare paths and call
 * EnsureFilesFolder, which makes the user's folder or throws. The application name set in
 * initTestCase gives that folder its last part.
 */
#include "data/paths.h"
#include "support/plainfiles.h"
#include "support/scopedenvironment.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
namespace fs = std::filesystem;
using kavalo::testing::PutFile;

namespace {

QByteArray Bytes(const fs::path& path) { return QByteArray::fromStdString(path.string()); }

// Goes through the test table as int, which spares the enum a metatype. MarkMissing and
// MarkIsAFolder are the near misses: the share folder is there, but no regular file named
// installed in it.
enum class Layout { OwnFolder, Installed, MarkMissing, MarkIsAFolder };

} // namespace

class PathsTest : public QObject {
    Q_OBJECT

private slots:
    // As the running program names itself: the user's folder is named after it.
    void initTestCase() { QCoreApplication::setApplicationName(u"Kavalo"_s); }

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
        // With no override in force this is the folder of the running test program. Overrides have
        // to end in reverse order, which the nested blocks ensure.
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

    void keepsTheFilesWhereTheCopyBelongs_data()
    {
        QTest::addColumn<int>("layout");        // Layout
        QTest::addColumn<bool>("dataHomeSet");  // XDG_DATA_HOME, else HOME/.local/share
        QTest::addColumn<bool>("installed");

        QTest::newRow("a folder of its own") << int(Layout::OwnFolder) << true << false;
        QTest::newRow("installed under a prefix") << int(Layout::Installed) << true << true;
        QTest::newRow("installed, no XDG_DATA_HOME") << int(Layout::Installed) << false << true;
        QTest::newRow("a bin folder without the mark") << int(Layout::MarkMissing) << true << false;
        QTest::newRow("the mark is a folder") << int(Layout::MarkIsAFolder) << true << false;
    }

    void keepsTheFilesWhereTheCopyBelongs()
    {
        QFETCH(int, layout);
        QFETCH(bool, dataHomeSet);
        QFETCH(bool, installed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const fs::path root = dir.path().toStdString();
        const fs::path home = root / "home";
        const fs::path dataHome = root / "xdg-data";
        fs::create_directories(home);
        const fs::path bin = layout == int(Layout::OwnFolder) ? root / "Kavalo" : root / "prefix" / "bin";
        fs::create_directories(bin);
        PutFile(bin / "kavalo", "program");
        const fs::path share = root / "prefix" / "share" / "kavalo";
        if (layout == int(Layout::Installed) || layout == int(Layout::MarkMissing))
            fs::create_directories(share);
        if (layout == int(Layout::Installed))
            PutFile(share / "installed", "mark");
        if (layout == int(Layout::MarkIsAFolder))
            fs::create_directories(share / "installed");

        // HOME is replaced in every row, so a fallback to it stays inside the temporary folder.
        // These objects are declared after dir and so are destroyed before it removes that folder.
        ScopedEnvironment homeVariable("HOME", Bytes(home));
        ScopedEnvironment dataVariable("XDG_DATA_HOME", dataHomeSet ? std::optional(Bytes(dataHome)) : std::nullopt);
        ScopedProgramFolderForTests program(bin);

        // An installed copy belongs in xdg-data/Kavalo under root, or in home/.local/share/Kavalo
        // without XDG_DATA_HOME. The other rows expect bin although XDG_DATA_HOME is set in them
        // too.
        const fs::path expected = !installed ? bin : dataHomeSet ? dataHome / "Kavalo" : home / ".local/share/Kavalo";
        QCOMPARE(InstalledCopy(), installed);
        QCOMPARE(FilesFolder(), expected);
        QCOMPARE(SettingsFile(), expected / "data.ini");
        QCOMPARE(ReminderFile(), expected / "timers.ini");
        QCOMPARE(DayFile(QDate(2005, 2, 3)), expected / "data" / "2005-02-03.ini");

        // The first start makes the user's folder; a copy of its own has its
        // folder already and gets nothing new beside its program file.
        QCOMPARE(fs::exists(expected), !installed);
        EnsureFilesFolder();
        QVERIFY(fs::is_directory(expected));
        EnsureFilesFolder();   // and again: nothing to do
        QCOMPARE(kavalo::testing::Names(bin), std::set<std::string>{"kavalo"});
    }

    void tellsAUserFolderItCannotMake()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const fs::path root = dir.path().toStdString();
        fs::create_directories(root / "share" / "kavalo");
        fs::create_directories(root / "bin");
        PutFile(root / "share" / "kavalo" / "installed", "mark");
        PutFile(root / "taken", "a file where the folder would go");
        // The mark makes this copy an installed one, so its folder would be taken/Kavalo. As taken
        // is a regular file, no folder can be made under it, whatever rights the test runs with.
        ScopedEnvironment dataVariable("XDG_DATA_HOME", Bytes(root / "taken"));
        ScopedProgramFolderForTests program(root / "bin");

        try {
            EnsureFilesFolder();
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            const QString text = QString::fromStdString(error.what());
            // Standard filesystem errors derive from runtime_error too, so the type alone proves
            // little; the text has to begin with the program's own word and the full folder path.
            QVERIFY2(text.startsWith(u"Kausta "_s + QString::fromStdString((root / "taken" / "Kavalo").string())),
                     qPrintable(text));
        }
        // The failure must not lead to files beside the program instead: bin was created empty and
        // stays so.
        QCOMPARE(kavalo::testing::Names(root / "bin"), std::set<std::string>{});
    }
};

// No GUI is needed, but an application object is: applicationDirPath depends on it.
QTEST_GUILESS_MAIN(PathsTest)
#include "paths.moc"
