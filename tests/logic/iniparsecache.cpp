// The parse cache: lookups in a parsed file, and the cache against edits
// that leave a file's stamp as it was, judged on the file system's own clock,
// which is injected where "a moment after the change" must need no wait.
#include "data/iniparsecache.h"
#include "support/fileeventcounter.h"
#include "support/mappededitor.h"
#include "support/plainfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::FileEventCounter;
using kavalo::testing::MappedEditor;
namespace fs = std::filesystem;
using kavalo::testing::PutFile;

namespace {

constexpr long long Ms = 1'000'000;



std::string ValueOf(ParseCache& cache, const fs::path& file)
{
    return std::string(cache.Get(file)->Find("s", "k").value_or("DEF"));
}

bool WholeSeconds(long long ns) { return ns % 1'000'000'000LL == 0; }

std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

QStringList FolderNames(const fs::path& folder)
{
    QStringList names;
    for (const auto& entry : fs::directory_iterator(folder))
        names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    return names;
}

enum class ModificationTime { AsWritten, MinuteBack, HourAhead };

} // namespace

Q_DECLARE_METATYPE(ModificationTime)

class IniParseCacheTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_.emplace();
        QVERIFY(dir_->isValid());
        folder_ = fs::path(dir_->path().toStdString());
        file_ = folder_ / "data.ini";
    }
    void cleanup() { dir_.reset(); }

    void findsKeys_data();
    void findsKeys();
    void seesEditsThatKeepTheStamp_data();
    void seesEditsThatKeepTheStamp();
    void judgesByTheFileSystemsOwnClock_data();
    void judgesByTheFileSystemsOwnClock();
    void readsTheClockWhereALinkedFileIs();
    void readsTheFileSystemsClockFromAFileOfItsOwn();
    void carriesAReadingOnForALittleWhile_data();
    void carriesAReadingOnForALittleWhile();
    void keepsOneLargeFile_data();
    void keepsOneLargeFile();

private:
    std::optional<QTemporaryDir> dir_;
    fs::path folder_;
    fs::path file_;
};

// ---- lookups ---------------------------------------------------------------
//
// Each case both through the index and by reading through the file, as
// files too large for the index are.

void IniParseCacheTest::findsKeys_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");   // "DEF": no such key
    QTest::addColumn<bool>("indexed");

    const auto row = [](const char* name, const QByteArray& content, const QByteArray& section,
                        const QByteArray& key, const QByteArray& expected) {
        QTest::addRow("%s, indexed", name) << content << section << key << expected << true;
        QTest::addRow("%s, read through", name) << content << section << key << expected << false;
    };
    const QByteArray s = "s", k = "k";
    row("plain", "[s]\r\nk=v\r\n", s, k, "v");
    row("empty file", "", s, k, "DEF");
    row("sections ordered without regard to case", "[_]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n", "b", k, "2");
    row("sections ordered without regard to case, first", "[_]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n", "_", k, "1");
    row("sections ordered without regard to case, last", "[_]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n", "A", k, "3");
    row("keys ordered without regard to case", "[s]\r\n_=1\r\nB=2\r\na=3\r\n", s, "b", "2");
    row("a name that is the start of another", "[s]\r\nkk=1\r\nk=2\r\nk1=3\r\n", s, k, "2");
    row("first of duplicate keys among others", "[s]\r\nb=0\r\nk=1\r\na=0\r\nK=2\r\nk=3\r\n", s, k, "1");
    row("a key repeated straight after itself", "[s]\r\nk=1\r\nK =2\r\nk=3\r\n", s, k, "1");
    row("the same key in the next section", "[s]\r\nk=1\r\n[t]\r\nk=2\r\n", "t", k, "2");
    row("keys of a later section of the name unread", "[s]\r\na=1\r\n[t]\r\nx=1\r\n[S]\r\nk=3\r\n", s, k, "DEF");
    row("the first section of the name read", "[s]\r\na=1\r\n[t]\r\nx=1\r\n[S]\r\nk=3\r\n[t]\r\nk=4\r\n", "t", "x", "1");
    row("an empty first section hides a later one", "[s]\r\n[t]\r\nk=0\r\n[s]\r\nk=1\r\n", s, k, "DEF");
    row("key before the first section", "k=v\r\n[s]\r\n", s, k, "DEF");
    row("empty section name", "[]\r\nk=v\r\n", "", k, "v");
    row("empty key name", "[s]\r\n=v\r\n", s, "", "v");
    row("blanks inside names", "[a b]\r\nc d = v\r\n", "a b", "c d", "v");
    row("blanks around a section name", "[ s ]x\r\nk=v", s, k, "v");
    row("runs of blanks inside names", "[a  b ]\r\nc \t d\t=v\r\n[a]\r\nc=w\r\n", "a  b", "c \t d", "v");
    row("a name beside one with blanks inside", "[a  b ]\r\nc \t d\t=v\r\n[a]\r\nc=w\r\n", "a", "c", "w");
    row("a name that is the start of another with a blank", "[s]\r\nk x=1\r\nk =2\r\n", s, k, "2");
    row("blanks are not any blanks", "[s]\r\nk\tx=1\r\n", s, "k x", "DEF");
    row("section line without ]", "[s\r\nk=v", s, k, "v");
    row("section line at the end of the file", "[t]\r\nk=1\r\n[s", s, k, "DEF");
    row("keys before a section line at the end", "[t]\r\nk=1\r\n[s", "t", k, "1");
    row("value with = in it", "[s]\r\nk=a=b\r\n", s, k, "a=b");
    row("value to the end of the file", "[s]\r\nk=v", s, k, "v");
    row("lone CR line ends", "[s]\rk=v\ra=1\r", s, k, "v");
    row("LF, then a lone CR", "[s]\na=1\nk=v\rb=2", s, k, "v");
    row("long value cut", "[s]\r\nk=" + QByteArray(3000, 'x') + "\r\nz=1", s, k, QByteArray(2047, 'x'));
    row("key after a long value", "[s]\r\nz=" + QByteArray(3000, 'x') + "\rk=v", s, k, "v");
    row("byte order mark", "\xEF\xBB\xBF[s]\r\nk=v", s, k, "v");
    row("byte order mark within the file is part of the line", "[s]\r\n\xEF\xBB\xBFk=v\r\n", s, "\xEF\xBB\xBFk", "v");

    QByteArray many;
    for (int section = 0; section < 60; ++section) {
        many += "[kanal" + QByteArray::number(section) + "]\r\n";
        for (int key = 40; key >= 0; --key)
            many += QByteArray::number(key) + "=" + QByteArray::number(section * 100 + key) + "\r\n";
    }
    row("many sections and keys", many, "KANAL37", "23", "3723");

    // As large as a day file, so that its sections and keys are also kept in
    // tables by their names' hashes.
    QByteArray day;
    const QByteArray description(200, 'd');
    for (int section = 0; section < 60; ++section) {
        day += "[kanal" + QByteArray::number(section) + "]\r\n";
        for (int key = 40; key >= 0; --key)
            day += QByteArray::number(key) + "=" + QByteArray::number(section * 100 + key) + "|" + description + "\r\n";
        if (section == 0)
            day += "ainult=0\r\n";
    }
    day += "[KANAL5]\r\nhiljem=1\r\n";
    row("a day file", day, "kanal37", "23", "3723|" + description);
    row("a day file, no such key", day, "kanal37", "41", "DEF");
    row("a day file, a key of another section", day, "kanal1", "ainult", "DEF");
    row("a day file, a key of a later section of the name", day, "kanal5", "hiljem", "DEF");
}

void IniParseCacheTest::findsKeys()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    QFETCH(bool, indexed);
    const ParsedIni parsed =
        indexed ? ParsedIni(Bytes(content)) : ParsedIni::WithLargestIndexedForTests(Bytes(content), 0);
    const std::string_view value = parsed.Find(Bytes(section), Bytes(key)).value_or("DEF");
    QCOMPARE(QByteArray(value.data(), static_cast<qsizetype>(value.size())), expected);

    // The section looked up once finds what the lookup of both names finds.
    const ParsedIni::SectionRef ref = parsed.SectionOf(Bytes(section));
    const std::string_view throughRef = parsed.Find(ref, Bytes(key)).value_or("DEF");
    QCOMPARE(QByteArray(throughRef.data(), static_cast<qsizetype>(throughRef.size())), expected);
}

// ---- edits that keep the stamp ---------------------------------------------

// While the file's last change is younger than its times can tell apart, a
// read compares the bytes and sees the edit. Later the stamp is trusted and
// the bytes are not read again, so the edit stays unseen: that is the window
// the file's times allow, a few milliseconds for times kept to the tick, two
// seconds for times in whole seconds. It is measured on the file system's
// clock, whatever the process's clock says; only when the folder's clock
// cannot be read does the process's stand in, with a wide margin.
void IniParseCacheTest::seesEditsThatKeepTheStamp_data()
{
    QTest::addColumn<ModificationTime>("modificationTime");
    QTest::addColumn<bool>("fileSystemClockKnown");
    QTest::addColumn<int>("fileSystemClockMs");   // its time at the reads, after the file's last change
    QTest::addColumn<int>("processClockMs");      // the process's
    QTest::addColumn<bool>("seen");

    const auto asWritten = ModificationTime::AsWritten, back = ModificationTime::MinuteBack,
               ahead = ModificationTime::HourAhead;
    QTest::newRow("just written") << asWritten << true << 0 << 0 << true;
    QTest::newRow("just written, time set back") << back << true << 0 << 0 << true;
    QTest::newRow("whole-second times, a moment later") << back << true << 200 << 200 << true;
    QTest::newRow("fine times, a moment later") << asWritten << true << 200 << 200 << false;
    QTest::newRow("whole-second times, seconds later") << back << true << 2100 << 2100 << false;
    QTest::newRow("whole-second times, process clock 10 s ahead") << back << true << 200 << 10200 << true;
    QTest::newRow("whole-second times, process clock 10 s behind") << back << true << 2100 << -7900 << false;
    QTest::newRow("fine times, process clock 10 s behind") << asWritten << true << 200 << -9800 << false;
    QTest::newRow("modification time an hour ahead, a moment later") << ahead << true << 200 << 200 << true;
    QTest::newRow("modification time an hour ahead, seconds later") << ahead << true << 2100 << 2100 << false;
    QTest::newRow("folder's clock unknown, a moment later") << asWritten << false << 0 << 200 << true;
    QTest::newRow("folder's clock unknown, process clock 10 s ahead") << back << false << 0 << 10200 << true;
    QTest::newRow("folder's clock unknown, process clock 10 s behind") << asWritten << false << 0 << -9800 << true;
    QTest::newRow("folder's clock unknown, changed long ago") << asWritten << false << 0 << 11 * 60'000 << false;
    QTest::newRow("folder's clock unknown, modification time an hour ahead, changed long ago")
        << ahead << false << 0 << 11 * 60'000 << false;
}

void IniParseCacheTest::seesEditsThatKeepTheStamp()
{
    QFETCH(ModificationTime, modificationTime);
    QFETCH(bool, fileSystemClockKnown);
    QFETCH(int, fileSystemClockMs);
    QFETCH(int, processClockMs);
    QFETCH(bool, seen);

    MappedEditor editor(file_, "[s]\r\nk=aaaa\r\n");
    QVERIFY(editor.Ok());
    if (modificationTime != ModificationTime::AsWritten)
        editor.MoveModificationTime(modificationTime == ModificationTime::MinuteBack ? -60 : 3600);
    const FileStamp stamp = StampOf(file_);
    const bool wholeSeconds = WholeSeconds(stamp.modifiedNs) || WholeSeconds(stamp.changedNs);
    if (modificationTime == ModificationTime::AsWritten && wholeSeconds)
        QSKIP("this file system keeps whole seconds, so the case cannot be made here");
    const long long changed = stamp.changedNs;   // the last change, whatever the modification time says
    const long long fileSystemNow = changed + fileSystemClockMs * Ms;
    const long long processNow = changed + processClockMs * Ms;
    ParseCache cache(
        [&](const fs::path& folder) {
            return fileSystemClockKnown && folder == folder_ ? std::optional<long long>(fileSystemNow) : std::nullopt;
        },
        [&] { return processNow; });

    QCOMPARE(ValueOf(cache, file_), std::string("aaaa"));
    editor.Store("[s]\r\nk=bbbb\r\n");
    if (!(StampOf(file_) == stamp))
        QSKIP("this file system changed the stamp, so the case cannot be made here");
    QCOMPARE(ValueOf(cache, file_), std::string(seen ? "bbbb" : "aaaa"));
}

// The same with the real file system's clock and the process's clock set off
// it either way, as on a file system kept by another machine: a same-size
// rewrite in the same second is seen, and once the file system's clock is
// past the window the stamp is trusted, so an edit that keeps it goes unseen
// (a file dated ahead of the process's clock does not make every read
// compare the whole file).
void IniParseCacheTest::judgesByTheFileSystemsOwnClock_data()
{
    QTest::addColumn<int>("processClockAheadS");

    QTest::newRow("process clock 10 s ahead") << 10;
    QTest::newRow("process clock 10 s behind") << -10;
}

void IniParseCacheTest::judgesByTheFileSystemsOwnClock()
{
    QFETCH(int, processClockAheadS);
    const long long skew = processClockAheadS * 1000 * Ms;

    MappedEditor editor(file_, "[s]\r\nk=0000\r\n");
    QVERIFY(editor.Ok());
    editor.MoveModificationTime(-60);   // times in whole seconds, a window of two
    ParseCache cache(FileSystemClockProbe(), [skew] { return WallClockNs() + skew; });
    const FileStamp stamp = StampOf(file_);

    QCOMPARE(ValueOf(cache, file_), std::string("0000"));
    editor.Store("[s]\r\nk=0001\r\n");
    if (!(StampOf(file_) == stamp))
        QSKIP("this file system changed the stamp, so the case cannot be made here");
    QCOMPARE(ValueOf(cache, file_), std::string("0001"));

    int edits = 1;
    const auto editGoesUnseen = [&] {
        const std::string value = std::to_string(1000 + ++edits).substr(0, 4);
        editor.Store("[s]\r\nk=" + value + "\r\n");
        return ValueOf(cache, file_) != value;
    };
    QTRY_VERIFY_WITH_TIMEOUT(editGoesUnseen(), 5000);
}

// A file that is a link may be on another file system, with another clock.
void IniParseCacheTest::readsTheClockWhereALinkedFileIs()
{
    fs::create_directories(folder_ / "elsewhere");
    PutFile(folder_ / "elsewhere" / "data.ini", "[s]\r\nk=v\r\n");
    fs::create_symlink(folder_ / "elsewhere" / "data.ini", file_);
    std::vector<fs::path> asked;
    ParseCache cache([&](const fs::path& folder) {
        asked.push_back(folder);
        return std::optional<long long>(0);
    });

    QCOMPARE(ValueOf(cache, file_), std::string("v"));
    QCOMPARE(asked, std::vector<fs::path>{fs::canonical(folder_ / "elsewhere")});
}

// The reading lies between the times of a file made before it and one made
// after it, and the file it dated is gone again.
void IniParseCacheTest::readsTheFileSystemsClockFromAFileOfItsOwn()
{
    PutFile(folder_ / "before", "");
    const std::optional<long long> reading = FileSystemClockProbe()(folder_);
    PutFile(folder_ / "after", "");

    QVERIFY(reading);
    QVERIFY(StampOf(folder_ / "before").changedNs <= *reading);
    QVERIFY(*reading <= StampOf(folder_ / "after").changedNs);
    QCOMPARE(FolderNames(folder_), (QStringList{u"after"_s, u"before"_s}));
}

// A rebuild checks a changed file thousands of times; the file system's
// clock is read from a new file only once in a while, and in between the
// last reading is carried on by the steady clock.
void IniParseCacheTest::carriesAReadingOnForALittleWhile_data()
{
    QTest::addColumn<long long>("laterNs");
    QTest::addColumn<bool>("newFile");

    QTest::newRow("at once") << 0LL << false;
    QTest::newRow("within the while") << FileSystemClockProbe::ReuseNs / 2 << false;
    QTest::newRow("at the end of the while") << FileSystemClockProbe::ReuseNs << true;
    QTest::newRow("a second later") << 1000 * Ms << true;
}

void IniParseCacheTest::carriesAReadingOnForALittleWhile()
{
    QFETCH(long long, laterNs);
    QFETCH(bool, newFile);
    long long steady = 5000 * Ms;
    FileSystemClockProbe probe([&steady] { return steady; });
    FileEventCounter creations(folder_, FileEventCounter::Creations);
    QVERIFY(creations.Ok());

    const std::optional<long long> first = probe(folder_);
    steady += laterNs;
    const std::optional<long long> second = probe(folder_);

    QVERIFY(first && second);
    QCOMPARE(creations.Count(FileSystemClockProbe::ProbeName), newFile ? 2 : 1);
    if (newFile)
        QVERIFY(*second >= *first);
    else
        QCOMPARE(*second, *first + laterNs);
}

// A large day file is let go when a newer large one is read; small files,
// the settings among them, stay beside it.
void IniParseCacheTest::keepsOneLargeFile_data()
{
    QTest::addColumn<bool>("olderLarge");
    QTest::addColumn<bool>("newerLarge");
    QTest::addColumn<bool>("olderKept");

    QTest::newRow("two large days") << true << true << false;
    QTest::newRow("a large day, then a small one") << true << false << true;
    QTest::newRow("a small day, then a large one") << false << true << true;
    QTest::newRow("two small days") << false << false << true;
}

void IniParseCacheTest::keepsOneLargeFile()
{
    QFETCH(bool, olderLarge);
    QFETCH(bool, newerLarge);
    QFETCH(bool, olderKept);

    const auto dayText = [](bool large, char value) {
        std::string text = "[info]\r\nolemas=";
        text += value;
        text += "\r\n[k]\r\n";
        while (large && text.size() < ParseCache::LargeFileBytes)
            text += "1=21:30|Saade|Kirjeldus\r\n";
        return text;
    };
    const fs::path older = folder_ / "2026-03-09.ini", newer = folder_ / "2026-03-10.ini";
    PutFile(older, dayText(olderLarge, '1'));
    PutFile(newer, dayText(newerLarge, '2'));
    ParseCache cache;
    QCOMPARE(cache.Get(file_)->Content(), std::string());   // no settings file: nothing kept
    PutFile(file_, "[s]\r\nk=v\r\n");
    QCOMPARE(std::string(cache.Get(file_)->Find("s", "k").value_or("")), std::string("v"));
    QCOMPARE(std::string(cache.Get(older)->Find("info", "olemas").value_or("")), std::string("1"));
    const std::weak_ptr<const ParsedIni> olderParsed = cache.Get(older);
    QCOMPARE(std::string(cache.Get(newer)->Find("info", "olemas").value_or("")), std::string("2"));

    QCOMPARE(cache.Count(), olderKept ? std::size_t(3) : std::size_t(2));
    QCOMPARE(olderParsed.expired(), !olderKept);   // its memory is gone, not only its entry
    QCOMPARE(std::string(cache.Get(older)->Find("info", "olemas").value_or("")), std::string("1"));
}

QTEST_GUILESS_MAIN(IniParseCacheTest)
#include "iniparsecache.moc"
