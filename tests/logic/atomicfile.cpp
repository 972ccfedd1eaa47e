/*
 * Replaces files in a fresh temporary folder for each test row and then looks at three things: the
 * bytes, the mode and the names left in the folder, where a forgotten temporary would show. Whole
 * replacements go through ReplaceFileAtomically, those in pieces through FileReplacement, which
 * changes the file only at Commit. The program defines its own fsync, which reports to the watch
 * in scope, so a test can see the folder's flush or make it fail. The process's umask is shared by
 * all tests: it is set to 027 before the first, and a test that sets it must leave it at that.
 */
#include "data/atomicfile.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kavalo;
using kavalo::testing::Names;
using namespace Qt::StringLiterals;
namespace fs = std::filesystem;
using kavalo::testing::FileBytes;
using kavalo::testing::PutFile;

namespace {

// The mask 07777 drops the file type and keeps the permission bits with setuid, setgid and sticky.
// A missing file gives 0, as stat then leaves the zeroed struct alone.
mode_t ModeOf(const fs::path& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

// While in scope, sees every flush of the folder (this program's fsync
// below): whether there was one, whether the file held the new content at
// the last one, and makes each fail with failWith when that is set.
struct ScopedFolderSyncWatch {
    ScopedFolderSyncWatch(const fs::path& folder, fs::path file, std::string content, int failWith);
    ~ScopedFolderSyncWatch();
    // Its device and inode tell the folder apart in fsync, which is given a descriptor and no
    // path.
    struct stat folder {};
    fs::path file;
    std::string content;
    // An errno value, or 0 to let the flush go on to the system.
    int failWith = 0;
    bool synced = false;
    bool heldTheNewContent = false;
};

// fsync has no parameter to carry a watch, so it finds the current one here. There can be one at a
// time; while this is null, flushes pass through unwatched.
ScopedFolderSyncWatch* watch = nullptr;

ScopedFolderSyncWatch::ScopedFolderSyncWatch(const fs::path& folder, fs::path file, std::string content, int failWith)
    : file(std::move(file)), content(std::move(content)), failWith(failWith)
{
    ::stat(folder.c_str(), &this->folder);
    // Set last, when the fields that fsync reads are filled.
    watch = this;
}

// Without this, a later flush would read a watch that is gone.
ScopedFolderSyncWatch::~ScopedFolderSyncWatch() { watch = nullptr; }

} // namespace

// Defined in the program itself, this takes the place of the C library's fsync for the code under
// test. It notes flushes of the watched folder and passes on the others, such as those of the
// files themselves.
extern "C" int fsync(int fd)
{
    struct stat info {};
    // Both numbers are compared, since an inode number is unique only within its device.
    if (watch != nullptr && ::fstat(fd, &info) == 0 && info.st_dev == watch->folder.st_dev
        && info.st_ino == watch->folder.st_ino) {
        watch->synced = true;
        // Read through the file's own name: before the rename this still finds the old content, or
        // no file, and the result is false.
        watch->heldTheNewContent = FileBytes(watch->file) == watch->content;
        if (watch->failWith != 0) {
            errno = watch->failWith;
            return -1;
        }
    }
    // Makes the system call directly, because a call to fsync here would come back to this
    // function.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

class AtomicFileTest : public QObject {
    Q_OBJECT

private slots:
    // The mask the program starts with is the one its new files get; set
    // before the first replacement, as a login's would be.
    void initTestCase() { ::umask(027); }

    // Qt Test calls this before each data row too, so no row sees another's files. emplace
    // destroys the former QTemporaryDir first, which removes its folder.
    void init()
    {
        dir_.emplace();
        folder_ = fs::path(dir_->path().toStdString());
    }

    // An existing file hands its mode on to its replacement. A new one gets 0666 less the mask
    // 027, which is 0640.
    void replacementKeepsPermissions()
    {
        const fs::path file = folder_ / "timers.ini";
        PutFile(file, "old");
        ::chmod(file.c_str(), 0640);
        ReplaceFileAtomically(file, "new");
        QCOMPARE(ModeOf(file), mode_t(0640));
        QCOMPARE(ReadWholeFile(file).value_or(""), std::string("new"));

        ReplaceFileAtomically(folder_ / "fresh.ini", "x");
        QCOMPARE(ModeOf(folder_ / "fresh.ini"), mode_t(0640));
    }

    // The download's worker and the GUI thread replace files at the same
    // time; reading the mask by setting it, two of them could leave it at 0
    // and every later file writable by all.
    void replacementsOnThreadsKeepTheMask()
    {
        std::vector<std::thread> writers;
        // Each of the eight threads has a file of its own, so what they share is the folder and
        // the process's mask, over 400 replacements in all.
        for (int t = 0; t < 8; ++t)
            writers.emplace_back([this, t] {
                for (int i = 0; i < 50; ++i)
                    ReplaceFileAtomically(folder_ / ("day" + std::to_string(t) + ".ini"), "x");
            });
        for (std::thread& writer : writers)
            writer.join();
        // umask can tell the mask only by setting one. Setting 027 again leaves it right for the
        // tests that follow.
        const mode_t mask = ::umask(027);
        QCOMPARE(mask, mode_t(027));
        for (int t = 0; t < 8; ++t)
            QCOMPARE(ModeOf(folder_ / ("day" + std::to_string(t) + ".ini")), mode_t(0640));
    }

    // A null QByteArray stands for no file and an empty one for a file of no bytes. The two must
    // differ: a missing file does not hold even the empty text.
    void comparesAFileWithBytes_data()
    {
        QTest::addColumn<QByteArray>("onDisk");   // null: no file
        QTest::addColumn<QByteArray>("compared");
        QTest::addColumn<bool>("holds");

        const QByteArray big(200 * 1024, 'x');
        QTest::newRow("same") << QByteArray("[s]\r\nk=v\r\n") << QByteArray("[s]\r\nk=v\r\n") << true;
        QTest::newRow("same size, other bytes") << QByteArray("[s]\r\nk=v\r\n") << QByteArray("[s]\r\nk=w\r\n") << false;
        QTest::newRow("longer on disk") << QByteArray("abcd") << QByteArray("abc") << false;
        QTest::newRow("shorter on disk") << QByteArray("abc") << QByteArray("abcd") << false;
        QTest::newRow("both empty") << QByteArray("") << QByteArray("") << true;
        QTest::newRow("no file") << QByteArray() << QByteArray("") << false;
        QTest::newRow("large, same") << big << big << true;
        // Changes index 204799, the last of 204800, so a comparison that stopped early would
        // wrongly say they are the same.
        QTest::newRow("large, last byte differs") << big << QByteArray(big).replace(big.size() - 1, 1, "y") << false;
    }

    void comparesAFileWithBytes()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(QByteArray, compared);
        QFETCH(bool, holds);
        const fs::path file = folder_ / "data.ini";
        if (!onDisk.isNull())
            PutFile(file, onDisk.toStdString());
        QCOMPARE(FileHolds(file, std::string_view(compared.constData(), compared.size())), holds);
    }

    // Where there is no file to rewrite, ReadFileForRewrite gives nothing; where something is
    // there but cannot be read as a file, it throws an error naming the path. ReadWholeFile gives
    // nothing for a folder too.
    void readsWhatIsNoFile()
    {
        QCOMPARE(ReadFileForRewrite(folder_ / "missing.ini"), std::optional<std::string>());
        PutFile(folder_ / "plain", "x");
        // Here a plain file stands where the path needs a folder, which counts as no file and not
        // as an error.
        QCOMPARE(ReadFileForRewrite(folder_ / "plain" / "data.ini"), std::optional<std::string>());

        fs::create_directory(folder_ / "data.ini");
        QCOMPARE(ReadWholeFile(folder_ / "data.ini"), std::optional<std::string>());
        try {
            ReadFileForRewrite(folder_ / "data.ini");
            QFAIL("a folder was read as a file");
        } catch (const FileWriteError& error) {
            QVERIFY2(std::string(error.what()).find((folder_ / "data.ini").string()) != std::string::npos, error.what());
        }
    }

    // A file that the user may not write, or that nobody may (root could), is
    // refused as Windows refuses a read-only file; anything else is replaced.
    void refusesAFileThatMayNotBeWritten_data()
    {
        QTest::addColumn<int>("mode");   // -1: no file
        QTest::addColumn<bool>("refused");

        QTest::newRow("read-only") << 0444 << true;
        QTest::newRow("read-only, the owner alone") << 0400 << true;
        QTest::newRow("no one may do anything") << 0 << true;
        QTest::newRow("the owner may write") << 0644 << false;
        // The owner cannot read this file, so a replacement must not depend on reading the old
        // content.
        QTest::newRow("the owner may only write") << 0200 << false;
        QTest::newRow("no file") << -1 << false;
    }

    void refusesAFileThatMayNotBeWritten()
    {
        QFETCH(int, mode);
        QFETCH(bool, refused);
        const fs::path file = folder_ / "data.ini";
        if (mode >= 0) {
            PutFile(file, "old");
            ::chmod(file.c_str(), static_cast<mode_t>(mode));
        }
        // Taken before the attempt, so that a temporary left by a refused write shows as an extra
        // name.
        const std::set<std::string> before = Names(folder_);

        std::optional<std::string> error;
        try {
            ReplaceFileAtomically(file, "new");
        } catch (const FileWriteError& e) {
            error = e.what();
        }

        // The mode is compared before the chmod to 0600, which is there because some rows' files
        // could not be read back otherwise.
        if (refused) {
            QCOMPARE(error.value_or(""), "Faili " + file.string() + " ei saa kirjutada: " + std::strerror(EACCES));
            QCOMPARE(Names(folder_), before);
            QCOMPARE(ModeOf(file), mode_t(mode));
            ::chmod(file.c_str(), 0600);
            QCOMPARE(FileBytes(file).value_or(""), std::string("old"));
        } else {
            QVERIFY2(!error, error.value_or("").c_str());
            QCOMPARE(Names(folder_), std::set<std::string>{"data.ini"});
            if (mode >= 0)
                QCOMPARE(ModeOf(file), mode_t(mode));
            ::chmod(file.c_str(), 0600);
            QCOMPARE(FileBytes(file).value_or(""), std::string("new"));
        }
    }

    // A write first removes what killed writers left in its folder, and
    // never what a live one holds.
    void writeRemovesStaleTemporariesFirst()
    {
        const fs::path file = folder_ / "data.ini";
        PutFile(file, "old");
        // Carries another file's name, so the cleaning has to cover the whole folder and not only
        // the temporaries of data.ini.
        PutFile(folder_ / ".timers.ini.Ab12Cd", "[timers]\r\n0=");
        {
            WriterStoppedMidWrite killed(file, std::string(4096, 'k'), 10);
            QVERIFY(killed.Stopped());
            killed.Kill();
        }
        // Holds data.ini as well as the leftovers. What appears after this point belongs to the
        // live writer.
        const std::set<std::string> stale = Names(folder_);
        WriterStoppedMidWrite alive(file, std::string(4096, 'a'), 20);
        QVERIFY(alive.Stopped());
        std::set<std::string> held = Names(folder_);
        for (const std::string& name : stale)
            held.erase(name);
        // One name is left: the live writer's temporary.
        QCOMPARE(held.size(), std::size_t(1));

        ReplaceFileAtomically(file, "new");

        // Erased above with the stale names, data.ini goes back in, as it must still be there
        // after the write.
        held.insert("data.ini");
        QCOMPARE(Names(folder_), held);
        QCOMPARE(FileBytes(file).value_or(""), std::string("new"));
    }

    // The folder is flushed after the rename, so the new entry lasts; a
    // failing flush is no error, as the new content is in place.
    void flushesTheFolderAfterTheRename_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::addColumn<int>("failWith");

        QTest::newRow("replaced") << true << 0;
        QTest::newRow("made") << false << 0;
        QTest::newRow("replaced, the flush fails") << true << EIO;
        QTest::newRow("made, folders cannot be flushed") << false << EINVAL;
    }

    void flushesTheFolderAfterTheRename()
    {
        QFETCH(bool, existed);
        QFETCH(int, failWith);
        const fs::path file = folder_ / "data.ini";
        if (existed)
            PutFile(file, "old");

        // Must stand before the replacement starts, and outlive it, to see its flush.
        const ScopedFolderSyncWatch watching(folder_, file, "new", failWith);
        ReplaceFileAtomically(file, "new");

        QVERIFY(watching.synced);
        QVERIFY(watching.heldTheNewContent);
        QCOMPARE(FileBytes(file).value_or(""), std::string("new"));
        QCOMPARE(Names(folder_), std::set<std::string>{"data.ini"});
    }

    // Written in pieces, the file keeps its old content until the commit,
    // and then has the new one with the mode the old file has by then.
    void replacesInPiecesAtTheCommit_data()
    {
        QTest::addColumn<int>("oldMode");     // -1: no file
        QTest::addColumn<int>("modeLater");   // set after the first piece; -1: left
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("pieceBytes");

        QTest::newRow("one piece") << 0640 << -1 << 1 << 10;
        QTest::newRow("many small pieces") << 0640 << -1 << 100 << 7;
        // Past the steps in which the disk is given the bytes early.
        QTest::newRow("megabytes") << 0600 << -1 << 10 << (1 << 20);
        QTest::newRow("a new file") << -1 << -1 << 3 << 5;
        QTest::newRow("mode changed meanwhile") << 0640 << 0604 << 3 << 5;
        // A commit without any write still replaces the file, with an empty one.
        QTest::newRow("nothing written") << 0640 << -1 << 0 << 0;
    }

    // Checks the folder twice: after Flush, when the new bytes are still apart from the file, and
    // after Commit, when they have taken its place.
    void replacesInPiecesAtTheCommit()
    {
        QFETCH(int, oldMode);
        QFETCH(int, modeLater);
        QFETCH(int, pieces);
        QFETCH(int, pieceBytes);
        const fs::path file = folder_ / "2004-03-05.ini";
        if (oldMode >= 0) {
            PutFile(file, "old");
            ::chmod(file.c_str(), static_cast<mode_t>(oldMode));
        }
        // Gives back the former mask, which is restored as soon as the replacement has been made.
        const mode_t mask = ::umask(027);
        std::string expected;
        {
            FileReplacement replacement(file);
            ::umask(mask);
            for (int p = 0; p < pieces; ++p) {
                // Each piece repeats one letter, a to z and round again, so a piece lost or out of
                // order changes the content.
                const std::string piece(static_cast<std::size_t>(pieceBytes), static_cast<char>('a' + p % 26));
                QVERIFY(replacement.Write(piece));
                expected += piece;
                if (p == 0 && modeLater >= 0)
                    ::chmod(file.c_str(), static_cast<mode_t>(modeLater));
            }
            QVERIFY(replacement.Flush());
            QCOMPARE(FileBytes(file), oldMode >= 0 ? std::optional<std::string>("old") : std::nullopt);
            // The temporary alone for a new file, or the temporary beside the old file.
            QCOMPARE(Names(folder_).size(), std::size_t(oldMode >= 0 ? 2 : 1));
            replacement.Commit();
        }
        QCOMPARE(FileBytes(file).value_or("<missing>"), expected);
        QCOMPARE(Names(folder_), std::set<std::string>{"2004-03-05.ini"});
        // The later mode wins over the first, and a new file has 0666 less 027. In the row changed
        // meanwhile, 0640 gives way to 0604.
        const int mode = modeLater >= 0 ? modeLater : oldMode >= 0 ? oldMode : 0640;
        QCOMPARE(ModeOf(file), mode_t(mode));
    }

    // A replacement that fails, or is given up before its commit, leaves the
    // old file whole and no temporary behind.
    void failedReplacementLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("raised");   // else given up before the commit

        QTest::newRow("given up") << u"none"_s << false;
        QTest::newRow("read-only from the start") << u"read-only at start"_s << true;
        QTest::newRow("read-only meanwhile") << u"read-only later"_s << true;
        QTest::newRow("a folder in its place meanwhile") << u"folder later"_s << true;
    }

    // The inner block ends the replacement's life before the folder is checked; being destroyed
    // without a commit is what giving up means here.
    void failedReplacementLeavesTheOldFile()
    {
        QFETCH(QString, fault);
        QFETCH(bool, raised);
        const fs::path file = folder_ / "2004-03-05.ini";
        PutFile(file, "old");
        if (fault == u"read-only at start")
            ::chmod(file.c_str(), 0444);

        std::optional<std::string> error;
        {
            FileReplacement replacement(file);
            // A file that is read-only from the start makes Write return false; the exception
            // comes only from Commit.
            QCOMPARE(replacement.Write("new"), fault != u"read-only at start");
            if (fault == u"read-only later")
                ::chmod(file.c_str(), 0444);
            if (fault == u"folder later") {
                // The old file moves to another name and a folder that is not empty takes its
                // place, which a rename of a file cannot replace.
                fs::rename(file, folder_ / "aside");
                fs::create_directories(file / "inside");
            }
            if (raised) {
                try {
                    replacement.Commit();
                } catch (const FileWriteError& e) {
                    error = e.what();
                }
            }
        }
        QCOMPARE(error.has_value(), raised);
        if (error)
            QVERIFY2(error->starts_with("Faili " + file.string() + " ei saa kirjutada: "), error->c_str());
        // The folder must survive the failed commit, and no temporary may stay beside it. There
        // are no old bytes to read under this name, so the test ends here.
        if (fault == u"folder later") {
            QCOMPARE(Names(folder_), (std::set<std::string>{"2004-03-05.ini", "aside"}));
            QVERIFY(fs::is_directory(file));
            return;
        }
        QCOMPARE(Names(folder_), std::set<std::string>{"2004-03-05.ini"});
        ::chmod(file.c_str(), 0600);
        QCOMPARE(FileBytes(file).value_or(""), std::string("old"));
    }

private:
    // Optional so that init can put a new folder in place of the last; folder_ is its path and
    // holds good only until then.
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomicfile.moc"
