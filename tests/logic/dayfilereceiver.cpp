// A downloaded day made into its day file while it arrives: the receiver's
// steps run on a thread of their own, as a transfer's worker runs them, on
// real files in a temporary folder.
#include "data/daytext.h"
#include "data/iniparsecache.h"
#include "support/plainfiles.h"
#include "update/dayfilereceiver.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <sys/stat.h>

using namespace kavalo;
using kavalo::testing::FileBytes;
using kavalo::testing::Names;
using kavalo::testing::PutFile;
namespace fs = std::filesystem;

namespace {

// A day of `channels` channels of 40 entries with long descriptions.
std::string DayText(int channels)
{
    std::string text = "[info]\nolemas=1\n";
    for (int c = 1; c <= channels; ++c) {
        text += "[kanal" + std::to_string(c) + "]\n0=40\n";
        for (int e = 1; e <= 40; ++e)
            text += std::to_string(e) + "=12:00|Saade " + std::to_string(e) + "|" + std::string(300, 'k') + "\n";
    }
    return text;
}

// The worker's part: the text in pieces, then the end.
void Receive(DayFileReceiver& receiver, const std::string& text, std::size_t piece, bool stated,
             const std::function<void()>& midway = {})
{
    std::thread worker([&] {
        receiver.Begin(stated ? text.size() : 0);
        for (std::size_t at = 0; at < text.size(); at += piece) {
            receiver.Take(std::string_view(text).substr(at, piece));
            if (midway && at == 0)
                midway();
        }
        receiver.Finish();
    });
    worker.join();
}

} // namespace

class DayFileReceiverTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_.emplace();
        folder_ = fs::path(dir_->path().toStdString()) / "data";
        fs::create_directories(folder_);
        file_ = folder_ / "2004-03-05.ini";
        SharedParseCache().Clear();
    }

    // The day file holds the day before the GUI thread hears of it, and the
    // cache then serves the parsed day.
    void makesTheDayFileAsItArrives_data()
    {
        QTest::addColumn<std::string>("received");
        QTest::addColumn<std::size_t>("piece");
        QTest::addColumn<bool>("stated");    // the length was stated
        QTest::addColumn<bool>("oldFile");

        const std::string small = "[info]\nolemas=1\n[etv]\n0=1\n1=06:00|Terevisioon|\n";
        QTest::newRow("small pieces, stated length") << small << std::size_t{7} << true << true;
        QTest::newRow("no stated length") << small << std::size_t{5} << false << true;
        QTest::newRow("no day file before") << small << std::size_t{100} << true << false;
        // Megabytes in the pieces a transfer brings: written and handed to
        // the disk on the way.
        QTest::newRow("megabytes") << DayText(200) << std::size_t{256 * 1024} << true << true;
        QTest::newRow("megabytes, no stated length") << DayText(200) << std::size_t{16 * 1024} << false << false;
    }

    void makesTheDayFileAsItArrives()
    {
        QFETCH(std::string, received);
        QFETCH(std::size_t, piece);
        QFETCH(bool, stated);
        QFETCH(bool, oldFile);
        if (oldFile)
            PutFile(file_, "[info]\r\nolemas=0\r\n");
        const std::string stored = StoredDayText(received);

        DayFileReceiver receiver(file_);
        Receive(receiver, received, piece, stated);
        QVERIFY(receiver.Finished());
        QVERIFY(receiver.IsDaySchedule());
        QCOMPARE(FileBytes(file_).value_or("<missing>"), stored);
        QCOMPARE(Names(folder_), std::set<std::string>{"2004-03-05.ini"});

        const unsigned long long writes = SharedParseCache().Writes();
        receiver.Store();
        QCOMPARE(SharedParseCache().Writes(), writes + 1);
        const std::shared_ptr<const ParsedIni> day = SharedParseCache().Get(file_);
        QCOMPARE(day->Content(), stored);
        QCOMPARE(day->Find("info", "olemas").value_or("none"), std::string_view("1"));
        QCOMPARE(FileBytes(file_).value_or("<missing>"), stored);
    }

    // What is no day leaves the day file and nothing else on the disk, as
    // soon as it is all in.
    void leavesNoTraceOfWhatIsNoDay()
    {
        PutFile(file_, "[info]\r\nolemas=1\r\n");
        DayFileReceiver receiver(file_);
        Receive(receiver, "<html><body>Logi sisse</body></html>\n" + std::string(3 << 20, ' '), 64 * 1024, true);
        QVERIFY(receiver.Finished());
        QVERIFY(!receiver.IsDaySchedule());
        QCOMPARE(Names(folder_), std::set<std::string>{"2004-03-05.ini"});
        QCOMPARE(FileBytes(file_).value_or(""), std::string("[info]\r\nolemas=1\r\n"));
    }

    // Where the file written on the way cannot be put in place, Store writes
    // the day the usual way: that succeeds where the fault has passed, and
    // otherwise its failure is the one raised, the old file whole.
    void writesTheDayAgainWhereItCouldNotBePlaced_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("stored");

        QTest::newRow("a read-only day file") << QStringLiteral("read-only") << false;
        QTest::newRow("a folder in its place") << QStringLiteral("folder") << false;
        QTest::newRow("the data folder gone meanwhile, made again") << QStringLiteral("folder gone") << true;
        QTest::newRow("a second answer") << QStringLiteral("second answer") << true;
    }

    void writesTheDayAgainWhereItCouldNotBePlaced()
    {
        QFETCH(QString, fault);
        QFETCH(bool, stored);
        const std::string old = "[info]\r\nolemas=0\r\n";
        const std::string day = DayText(20);
        if (fault == u"folder")
            fs::create_directories(file_ / "inside");
        else
            PutFile(file_, old);
        if (fault == u"read-only")
            ::chmod(file_.c_str(), 0444);

        DayFileReceiver receiver(file_);
        std::function<void()> midway;
        if (fault == u"folder gone")
            midway = [&] { fs::remove_all(folder_); };
        if (fault == u"second answer") {
            // The first answer's start was written; the day is the second.
            std::thread worker([&] {
                receiver.Begin(0);
                receiver.Take(std::string(2 << 20, ';') + "\n");
            });
            worker.join();
        }
        Receive(receiver, day, 4096, true, midway);
        QVERIFY(receiver.IsDaySchedule());
        if (fault == u"folder gone")
            fs::create_directories(folder_);
        if (fault != u"folder")
            QCOMPARE(FileBytes(file_).value_or("<missing>"), fault == u"folder gone" ? "<missing>" : old);

        std::optional<std::string> error;
        try {
            receiver.Store();
        } catch (const FileWriteError& e) {
            error = e.what();
        }
        QCOMPARE(!error, stored);
        if (error)
            QVERIFY2(error->find(file_.string()) != std::string::npos, error->c_str());
        if (stored) {
            QCOMPARE(FileBytes(file_).value_or("<missing>"), StoredDayText(day));
            QCOMPARE(SharedParseCache().Get(file_)->Content(), StoredDayText(day));
        } else if (fault == u"read-only") {
            ::chmod(file_.c_str(), 0600);
            QCOMPARE(FileBytes(file_).value_or("<missing>"), old);
        }
        QCOMPARE(Names(folder_), std::set<std::string>{"2004-03-05.ini"});
    }

private:
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
    fs::path file_;
};

QTEST_GUILESS_MAIN(DayFileReceiverTest)
#include "dayfilereceiver.moc"
