// What an IniFile object promises an operation: it looks at its file once,
// so one operation sees one content however the file changes meanwhile, and
// the next operation, through a new object, sees every change made before
// it, the program's own and any other program's. And a store of values the
// file already holds leaves the file alone.
#include "data/atomicfile.h"
#include "data/inifile.h"
#include "data/iniparsecache.h"
#include "support/fileeventcounter.h"
#include "support/mappededitor.h"
#include "support/plainfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>

using namespace kavalo;
using kavalo::testing::FileBytes;
using kavalo::testing::FileEventCounter;
using kavalo::testing::MappedEditor;
using kavalo::testing::PutFile;
namespace fs = std::filesystem;

namespace {

// Both directions copy by explicit length, so the carriage returns, and a zero byte if there were
// one, come through whole. The type of the argument picks the overload. The data columns and
// comparisons use QByteArray, the IniFile calls std::string.
std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
QByteArray Bytes(const std::string& bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

enum class Change {
    OwnWrite,                 // the program writes the key through another object
    OwnBatch,                 // the same through a batch
    SameSizeEditWithinTick,   // another program, leaving size, times and identity as they were
    RewriteOtherSize,         // another program rewrites the file in place
    ReplacedAsDownloaded,     // a new day file stored as the download stores it
    Deleted,
};

// SameOperation reads again through the object that had read the file before the change;
// NextOperation builds a new one after it.
enum class ReadBy { SameOperation, NextOperation };

// Batch writes the one key k twice, first with another value; BatchOfTwo writes two different
// keys, m and k.
enum class Store { Single, Integer, Batch, BatchOfTwo };

} // namespace

// QVariant carries the cells of a data table, so a type used in addColumn and QFETCH has to be
// declared to it. The macro specializes a Qt template and so must stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(ReadBy)
Q_DECLARE_METATYPE(Store)

class IniFileOperationsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, not once per test function, so no row finds the
    // files of another.
    void init()
    {
        IniFile::ForgetCachedFilesForTests();
        dir_.emplace();
        QVERIFY(dir_->isValid());
        folder_ = fs::path(dir_->path().toStdString());
        // Only a path: nothing creates the file here, and the row "no file yet" depends on that.
        file_ = folder_ / "2026-03-10.ini";
    }
    // Runs after each row, failed and skipped ones too. Destroying the QTemporaryDir deletes the
    // folder with its contents; the editor and the event counter, being locals of the test
    // functions, are gone by then.
    void cleanup() { dir_.reset(); }

    void seesChangesAtTheNextOperation_data();
    void seesChangesAtTheNextOperation();
    void leavesAFileThatHoldsTheValuesAlone_data();
    void leavesAFileThatHoldsTheValuesAlone();

private:
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
    fs::path file_;
};

void IniFileOperationsTest::seesChangesAtTheNextOperation_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<ReadBy>("readBy");
    QTest::addColumn<QByteArray>("readBack");   // "DEF" is the default

    const auto same = ReadBy::SameOperation, next = ReadBy::NextOperation;
    QTest::newRow("own write, next operation") << Change::OwnWrite << next << QByteArray("bbbb");
    // The one-look rule has an exception: what the program itself writes, even through another
    // object, shows up in an operation already under way. The changes from outside below expect
    // the old "aaaa" in the same position.
    QTest::newRow("own write, same operation") << Change::OwnWrite << same << QByteArray("bbbb");
    QTest::newRow("own batch, next operation") << Change::OwnBatch << next << QByteArray("bbbb");
    QTest::newRow("own batch, same operation") << Change::OwnBatch << same << QByteArray("bbbb");
    QTest::newRow("hand edit of the same size within the tick, next operation")
        << Change::SameSizeEditWithinTick << next << QByteArray("bbbb");
    QTest::newRow("hand edit of the same size within the tick, same operation")
        << Change::SameSizeEditWithinTick << same << QByteArray("aaaa");
    QTest::newRow("rewritten with another size, next operation")
        << Change::RewriteOtherSize << next << QByteArray("ccccccc");
    QTest::newRow("rewritten with another size, same operation")
        << Change::RewriteOtherSize << same << QByteArray("aaaa");
    QTest::newRow("replaced by a download, next rebuild")
        << Change::ReplacedAsDownloaded << next << QByteArray("bbbb");
    QTest::newRow("replaced by a download, same rebuild")
        << Change::ReplacedAsDownloaded << same << QByteArray("aaaa");
    QTest::newRow("deleted, next operation") << Change::Deleted << next << QByteArray("DEF");
    QTest::newRow("deleted, same operation") << Change::Deleted << same << QByteArray("aaaa");
}

void IniFileOperationsTest::seesChangesAtTheNextOperation()
{
    QFETCH(Change, change);
    QFETCH(ReadBy, readBy);
    QFETCH(QByteArray, readBack);

    // Times in whole seconds, as file systems that keep them so give: an
    // edit within the same second leaves the stamp as it was.
    MappedEditor editor(file_, "[s]\r\nk=aaaa\r\nn=1\r\n");
    QVERIFY(editor.Ok());
    editor.MoveModificationTime(-60);

    // The read must come before the change: it makes the operation take its look at the file, so
    // that the "aaaa" expected later can only come from content it kept.
    const IniFile operation(file_);
    QCOMPARE(Bytes(operation.ReadString("s", "k", "DEF")), QByteArray("aaaa"));

    switch (change) {
    case Change::OwnWrite:
        IniFile(file_).WriteString("s", "k", "bbbb");
        break;
    case Change::OwnBatch: {
        // The braces matter: with parentheses this line would declare a function named batch
        // instead of an object.
        IniBatch batch{IniFile(file_)};
        batch.WriteString("s", "k", "bbbb");
        batch.Commit();
        break;
    }
    case Change::SameSizeEditWithinTick: {
        // Taken directly before the edit, so the comparison covers the edit alone. Both contents
        // are 18 bytes long, four letters replacing four; if the stamp moved all the same, the row
        // is skipped, as it would no longer test an unnoticeable edit.
        const FileStamp stamp = StampOf(file_);
        editor.Store("[s]\r\nk=bbbb\r\nn=1\r\n");
        if (!(StampOf(file_) == stamp))
            QSKIP("this file system changed the stamp, so the case cannot be made here");
        break;
    }
    case Change::RewriteOtherSize:
        PutFile(file_, "[s]\r\nk=ccccccc\r\nn=1\r\n");
        break;
    case Change::ReplacedAsDownloaded:
        // The new content is again 18 bytes long, so size alone does not tell the new file from
        // the old.
        ReplaceFileAtomically(file_, "[s]\r\nk=bbbb\r\nn=1\r\n");
        break;
    case Change::Deleted:
        fs::remove(file_);
        break;
    }

    if (readBy == ReadBy::SameOperation) {
        // Every read of the operation, of any key, from the one content.
        QCOMPARE(Bytes(operation.ReadString("s", "k", "DEF")), readBack);
        // The key n is first read here, after the change. In the deleted row it must still give 1,
        // which shows that the operation kept the whole content and not just the key it had read.
        QCOMPARE(operation.ReadInteger("s", "n", 0), readBack == "DEF" ? 0 : 1);
        // A copy made after the change must answer from the content of its source, not look at the
        // file afresh.
        const IniFile copy = operation;
        QCOMPARE(Bytes(copy.ReadString("s", "k", "DEF")), readBack);
    } else {
        const IniFile nextOperation(file_);
        QCOMPARE(Bytes(nextOperation.ReadString("s", "k", "DEF")), readBack);
    }
}

void IniFileOperationsTest::leavesAFileThatHoldsTheValuesAlone_data()
{
    QTest::addColumn<QByteArray>("before");   // empty: no file
    QTest::addColumn<Store>("store");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("replaced");

    const QByteArray file = "[s]\r\nk=12\r\nm=x\r\n";
    QTest::newRow("the value it holds") << file << Store::Single << QByteArray("12") << file << false;
    QTest::newRow("the number it holds") << file << Store::Integer << QByteArray("12") << file << false;
    // Section and key are matched without regard to case, and the file keeps its own spelling.
    QTest::newRow("the key spelled in another case")
        << QByteArray("[S]\r\nK=12\r\n") << Store::Single << QByteArray("12") << QByteArray("[S]\r\nK=12\r\n") << false;
    QTest::newRow("a batch of the values it holds") << file << Store::BatchOfTwo << QByteArray("12") << file << false;
    // The batch writes 99 and then 12. What counts is the state at the end, so the passing 99 must
    // not cause a replacement.
    QTest::newRow("a batch that writes one key twice, ending as it was")
        << file << Store::Batch << QByteArray("12") << file << false;
    QTest::newRow("another value") << file << Store::Single << QByteArray("13")
                                   << QByteArray("[s]\r\nk=13\r\nm=x\r\n") << true;
    QTest::newRow("a batch of which one value differs")
        << file << Store::BatchOfTwo << QByteArray("13") << QByteArray("[s]\r\nk=13\r\nm=x\r\n") << true;
    // Reading trims the blank and gives 12, yet the text after the equals sign is " 12", which
    // differs from "12", so the file is written. The part before the sign keeps its blank: "k =
    // 12" becomes "k =12".
    QTest::newRow("the value read the same, but written otherwise")
        << QByteArray("[s]\r\nk = 12\r\n") << Store::Single << QByteArray("12") << QByteArray("[s]\r\nk =12\r\n")
        << true;
    QTest::newRow("no file yet") << QByteArray() << Store::Single << QByteArray("12")
                                 << QByteArray("[s]\r\nk=12\r\n") << true;
}

void IniFileOperationsTest::leavesAFileThatHoldsTheValuesAlone()
{
    QFETCH(QByteArray, before);
    QFETCH(Store, store);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    QFETCH(bool, replaced);

    // Writing an empty content would leave an empty file, which is not the same case as no file.
    if (!before.isEmpty())
        PutFile(file_, Bytes(before));
    const FileStamp stampBefore = StampOf(file_);
    // Started only after the file is in place, so that the setup is not counted as a replacement.
    FileEventCounter replacements(folder_);
    QVERIFY(replacements.Ok());

    const IniFile ini(file_);
    switch (store) {
    case Store::Single:
        ini.WriteString("s", "k", Bytes(value));
        break;
    case Store::Integer:
        ini.WriteInteger("s", "k", value.toInt());
        break;
    case Store::Batch: {
        IniBatch batch(ini);
        batch.WriteString("s", "k", "99");
        batch.WriteString("s", "k", Bytes(value));
        batch.Commit();
        break;
    }
    case Store::BatchOfTwo: {
        IniBatch batch(ini);
        batch.WriteString("s", "m", "x");
        batch.WriteString("s", "k", Bytes(value));
        batch.Commit();
        break;
    }
    }

    // The substitute text makes a missing file fail the comparison with a readable message.
    QCOMPARE(Bytes(FileBytes(file_).value_or("(no file)")), after);
    // One at most, for a batch too: two writes followed by a commit count as a single replacement.
    QCOMPARE(replacements.Count(file_.filename().string()), replaced ? 1 : 0);
    // Equal bytes would not reveal a rewrite with the same content; the stamp is a second witness
    // beside the event count.
    if (!replaced)
        QVERIFY(StampOf(file_) == stampBefore);
    // Read through a new object, so the value comes by way of a fresh operation and not from ini,
    // which did the storing.
    QCOMPARE(Bytes(IniFile(file_).ReadString("s", "k", "DEF")), value);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(IniFileOperationsTest)
#include "inifile_operations.moc"
