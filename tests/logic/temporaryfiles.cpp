/*
 * Checks how temporary files and folders left by interrupted writes are swept away. Each test
 * starts in a fresh folder holding one finished data.ini, adds leftovers beside it, runs a sweep
 * and compares the names that remain. Leftovers are told apart by two things: whether the name
 * fits the pattern, and whether a writer still holds them, which is tried with real processes and
 * descriptors. A kept leftover is swept again after its writer has ended, so the same file is seen
 * both held and let go.
 */
#include "data/paths.h"
#include "data/temporaryfiles.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace kavalo;
using kavalo::testing::Names;
using namespace Qt::StringLiterals;
namespace fs = std::filesystem;
using kavalo::testing::FileBytes;
using kavalo::testing::PutFile;

namespace {

// What is left in the folder under a name of the temporaries' pattern.
enum class Leftover {
    PlainFile,       // made without any writer, as by a writer long gone
    KilledWriter,    // a real writer killed between its temporary and the rename
    LiveWriter,      // a real writer in another process, stopped in its write
    WriterHere,      // a temporary this process holds for a write
    Folder,
    Link,            // a symbolic link to a file of the user
};

} // namespace

// Lets QTest carry a Leftover in a data column. The macro specializes a template of Qt's, so it
// must stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Leftover)

class TemporaryFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each data row too. Replacing the old QTemporaryDir deletes its folder, so
        // nothing left by one row can be counted in the next.
        dir_.emplace();
        folder_ = fs::path(dir_->path().toStdString());
        PutFile(folder_ / "data.ini", "[s]\r\nk=v\r\n");
    }

    void sweepRemovesOnlyWhatAGoneWriterLeft_data()
    {
        QTest::addColumn<Leftover>("leftover");
        QTest::addColumn<QString>("name");   // empty: the writer's own
        QTest::addColumn<bool>("removed");

        // The name that is swept is a dot, the INI file's name, another dot and six letters or
        // digits. The rows marked false further down each break one part of this or put something
        // other than a plain file under it.
        QTest::newRow("no writer") << Leftover::PlainFile << u".data.ini.Ab12Cd"_s << true;
        QTest::newRow("no writer, a day file's") << Leftover::PlainFile << u".2004-03-06.ini.zZ09aB"_s << true;
        QTest::newRow("writer killed mid-write") << Leftover::KilledWriter << QString() << true;
        QTest::newRow("writer alive mid-write") << Leftover::LiveWriter << QString() << false;
        QTest::newRow("held by this process") << Leftover::WriterHere << QString() << false;
        QTest::newRow("no leading dot") << Leftover::PlainFile << u"data.ini.Ab12Cd"_s << false;
        QTest::newRow("five random characters") << Leftover::PlainFile << u".data.ini.Ab12C"_s << false;
        QTest::newRow("seven random characters") << Leftover::PlainFile << u".data.ini.Ab12Cde"_s << false;
        QTest::newRow("a character mkstemp never makes") << Leftover::PlainFile << u".data.ini.Ab12C-"_s << false;
        QTest::newRow("not an INI file's") << Leftover::PlainFile << u".notes.txt.Ab12Cd"_s << false;
        QTest::newRow("no name before .ini") << Leftover::PlainFile << u"..ini.Ab12Cd"_s << false;
        QTest::newRow("a folder") << Leftover::Folder << u".data.ini.Ab12Cd"_s << false;
        QTest::newRow("a link") << Leftover::Link << u".data.ini.Ab12Cd"_s << false;
    }

    void sweepRemovesOnlyWhatAGoneWriterLeft()
    {
        QFETCH(Leftover, leftover);
        QFETCH(QString, name);
        QFETCH(bool, removed);
        // For the rows with a writer the name is empty and this is just the folder itself; those
        // cases never use it.
        const fs::path named = folder_ / name.toStdString();
        const fs::path users = folder_ / "notes.txt";

        // Declared outside the switch because the writer must outlive it: destroyed earlier, it
        // could not stand for a live one during the sweep.
        std::optional<WriterStoppedMidWrite> writer;
        int held = -1;
        switch (leftover) {
        case Leftover::PlainFile:
            PutFile(named, "[s]\r\nk=");
            break;
        case Leftover::KilledWriter:
        case Leftover::LiveWriter:
            writer.emplace(folder_ / "data.ini", std::string(4096, 'x'), 100);
            QVERIFY(writer->Stopped());
            if (leftover == Leftover::KilledWriter)
                writer->Kill();
            break;
        case Leftover::WriterHere: {
            std::string temporary;
            // The open descriptor is the hold on the file, so it is kept until the second half of
            // the test. The name handed back is not needed, as the folder's names are compared
            // instead.
            held = CreateHeldTemporary(folder_ / "data.ini", temporary);
            QVERIFY(held >= 0);
            break;
        }
        case Leftover::Folder:
            fs::create_directory(named);
            break;
        case Leftover::Link:
            PutFile(users, "mine");
            fs::create_symlink(users, named);
            break;
        }
        // Taken after the leftover is in place, so a kept row compares with exactly what the sweep
        // found, for instance data.ini and .data.ini.Ab12C.
        const std::set<std::string> before = Names(folder_);

        RemoveStaleTemporaries(folder_);

        QCOMPARE(Names(folder_), removed ? std::set<std::string>{"data.ini"} : before);
        // The finished file must survive, and a writer stopped or killed before its rename must
        // not have changed it.
        QCOMPARE(FileBytes(folder_ / "data.ini").value_or(""), std::string("[s]\r\nk=v\r\n"));
        if (leftover == Leftover::Link)
            QCOMPARE(FileBytes(users).value_or(""), std::string("mine"));

        // Once its writer is gone, a temporary that was kept goes too.
        if (writer || held >= 0) {
            // In the killed row this is the second Kill of the same writer, so Kill has to bear
            // being called again.
            if (writer)
                writer->Kill();
            // Nothing but the closing differs from the first sweep, so the hold alone decided that
            // the file stayed.
            if (held >= 0)
                ::close(held);
            RemoveStaleTemporaries(folder_);
            QCOMPARE(Names(folder_), std::set<std::string>{"data.ini"});
        }
    }

    void startUpSweepsTheProgramAndDataFolders()
    {
        fs::create_directory(folder_ / "data");
        fs::create_directory(folder_ / "other");
        PutFile(folder_ / ".data.ini.Ab12Cd", "[s]");
        PutFile(folder_ / ".timers.ini.Xy98Zw", "[timers]");
        PutFile(folder_ / "data" / "2004-03-06.ini", "[info]");
        PutFile(folder_ / "data" / ".2004-03-06.ini.Qq11Rr", "[info]");
        PutFile(folder_ / "other" / ".data.ini.Ab12Cd", "[s]");

        // Named, so that it lasts through the sweep and the checks; an unnamed object would be
        // destroyed at the end of its own line.
        const ScopedProgramFolderForTests program(folder_);
        RemoveStaleTemporariesOfTheProgram();

        // Both leftovers beside data.ini are gone. The one in "other" stays although its name
        // fits: the sweep goes into the data folder, not into every subfolder.
        QCOMPARE(Names(folder_), (std::set<std::string>{"data", "data.ini", "other"}));
        QCOMPARE(Names(folder_ / "data"), std::set<std::string>{"2004-03-06.ini"});
        QCOMPARE(Names(folder_ / "other"), std::set<std::string>{".data.ini.Ab12Cd"});
    }

    void aTemporaryFolderGoesWithItsHolderOrAtTheNextStart()
    {
        fs::path left;
        {
            const TemporaryFolder folder(folder_ / "xmltv-proov");
            QVERIFY(folder.Valid());
            left = folder.Path();
            QVERIFY(left.filename().string().starts_with(".xmltv-proov.d."));
            // Files and a subfolder inside make the removal a recursive one; a plain rmdir would
            // fail on them.
            PutFile(left / "document.ini", "<tv/>");
            fs::create_directory(left / "days");
            PutFile(left / "days" / "2025-03-12.ini", "[info]");
            // Held: a sweep meanwhile leaves it.
            RemoveStaleTemporaries(folder_);
            QVERIFY(fs::exists(left / "days" / "2025-03-12.ini"));
        }
        QVERIFY(!fs::exists(left));

        // One whose holder was killed: a child makes it and ends without
        // its destructor.
        const pid_t child = ::fork();
        // The object is made with new and never deleted, and _exit skips destructors and exit
        // handlers, so only the end of the process lets the folder go. The exit code tells the
        // parent whether the folder was made.
        if (child == 0) {
            auto* folder = new TemporaryFolder(folder_ / "xmltv-proov");
            PutFile(folder->Path() / "document.ini", "<tv/>");
            ::_exit(folder->Valid() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // These are data.ini and the child's abandoned folder. Without this check the last
        // comparison would pass even if the child had left nothing.
        QCOMPARE(Names(folder_).size(), std::size_t(2));
        // A user's folder of a name alike but not the pattern stays.
        fs::create_directory(folder_ / ".kava.d.x");
        RemoveStaleTemporaries(folder_);
        QCOMPARE(Names(folder_), (std::set<std::string>{".kava.d.x", "data.ini"}));
    }

private:
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
};

QTEST_GUILESS_MAIN(TemporaryFilesTest)
#include "temporaryfiles.moc"
