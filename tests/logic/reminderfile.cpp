// The reminder file's operations: appending, removing with the shift and
// the listing.
#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/reminderfile.h"
#include "support/fileeventcounter.h"
#include "support/onairfiles.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::FileBytes;
using kavalo::testing::PutFile;
using kavalo::testing::FileEventCounter;
using kavalo::testing::TestProgramFolder;

namespace {

// CrLf and FileBytes deal in std::string, while the data columns hold QByteArray. The conversion
// keeps each byte, so the tables compare exact file content, line ends included.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

} // namespace

class ReminderFileTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as each plain test, so no row sees the
    // timers.ini of the one before it.
    void init()
    {
        // emplace makes the new folder in place, and a folder that could not be made fails the row
        // here, before PutFile writes to the path from ReminderFile().
        QVERIFY(folder_.emplace().IsValid());
    }
    void cleanup()
    {
        // Runs after a failed row too, so the folder object is destroyed before the next init()
        // makes another.
        folder_.reset();
    }

    void appends_data();
    void appends();
    void removesWithTheShift_data();
    void removesWithTheShift();
    void listsTheEntries_data();
    void listsTheEntries();
    void failedRemovalLeavesTheFileWhole();
    void removalIsOneReplacement();
    void keepsEveryEntryOfALongList();
    void refusesToAppendPastTheLargestCount();

private:
    // Optional because its life is one test row, from init() to cleanup(), and not that of the
    // test object.
    std::optional<TestProgramFolder> folder_;
};

// Each row gives the whole file before and after. The next key is one past the smaller of key 0's
// count and the highest numbered key present, and key 0 then takes that number.
void ReminderFileTest::appends_data()
{
    QTest::addColumn<QByteArray>("before");   // null: no file
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("after");

    // Key 1 comes before key 0 in the expected bytes: a fresh section keeps its keys in the order
    // they were written, the entry first and the count after it.
    QTest::newRow("to a missing file")
        << QByteArray() << QByteArray("21:00:03:02:2005|Uudised||ETV")
        << Bytes(CrLf({"[timers]", "1=21:00:03:02:2005|Uudised||ETV", "0=1"}));
    // A value above the count is no entry, so key 4 is free to take. Its line is replaced where it
    // stands, not added a second time.
    QTest::newRow("on a count of 3 overwrites whatever key 4 held")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "2=b", "3=c", "4=vana"})) << QByteArray("d")
        << Bytes(CrLf({"[timers]", "0=4", "1=a", "2=b", "3=c", "4=d"}));
    // The last line has no line end here. The append has to supply one before 2=b, while the
    // comment and the other section come through byte for byte.
    QTest::newRow("keeps the rest of the file")
        << Bytes("; minu meeldetuletused\r\n[muu]\r\nx=1\r\n[timers]\r\n0=1\r\n1=a") << QByteArray("b")
        << Bytes("; minu meeldetuletused\r\n[muu]\r\nx=1\r\n[timers]\r\n0=2\r\n1=a\r\n2=b\r\n");
    // An unreadable count is taken as 0, so the new entry goes to key 1 and replaces the a that
    // was there.
    QTest::newRow("on a count that is not a number writes key 1")
        << Bytes(CrLf({"[timers]", "0=kolm", "1=a"})) << QByteArray("b") << Bytes(CrLf({"[timers]", "0=1", "1=b"}));
    QTest::newRow("on a negative count writes key 1")
        << Bytes(CrLf({"[timers]", "0=-2"})) << QByteArray("b") << Bytes(CrLf({"[timers]", "0=1", "1=b"}));
    // The highest key present is 2, so the count falls from 2000000000 to 2 and the entry goes to
    // key 3.
    QTest::newRow("on a count of two billion over two entries writes key 3")
        << Bytes(CrLf({"[timers]", "0=2000000000", "1=a", "2=b"})) << QByteArray("c")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "2=b", "3=c"}));
    // Adding one to 2147483647 would overflow an int. The last key, 1, brings the count down
    // first, and the entry gets key 2.
    QTest::newRow("on the largest count there is writes after the last entry")
        << Bytes(CrLf({"[timers]", "0=2147483647", "1=a"})) << QByteArray("b")
        << Bytes(CrLf({"[timers]", "0=2", "1=a", "2=b"}));
    // Keys 1 to 999 are absent and stay absent; a gap below the last key neither lowers the count
    // nor gets filled.
    QTest::newRow("over a thousand entries it still appends")
        << Bytes(CrLf({"[timers]", "0=1000", "1000=a"})) << QByteArray("b")
        << Bytes(CrLf({"[timers]", "0=1001", "1000=a", "1001=b"}));
}

void ReminderFileTest::appends()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, after);
    // Tests for null, not for empty, so that a row could still ask for a file of no bytes.
    if (!before.isNull())
        PutFile(ReminderFile(), before.toStdString());
    AppendReminder(entry.toStdString());
    QCOMPARE(QByteArray::fromStdString(FileBytes(ReminderFile()).value_or("<no file>")), after);
}

// Removing moves each later value one key down, writes 0 under the last key and lowers the count
// by one. Keys keep their lines, so the expected order of lines matters as much as the values.
void ReminderFileTest::removesWithTheShift_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QByteArray>("after");

    const QByteArray three = Bytes(CrLf({"[timers]", "0=3", "1=a", "2=b", "3=c"}));
    QTest::newRow("the middle one: the rest shift, 0 under the freed key")
        << three << 2 << true << Bytes(CrLf({"[timers]", "0=2", "1=a", "2=c", "3=0"}));
    QTest::newRow("the first one") << three << 1 << true << Bytes(CrLf({"[timers]", "0=2", "1=b", "2=c", "3=0"}));
    QTest::newRow("the last one") << three << 3 << true << Bytes(CrLf({"[timers]", "0=2", "1=a", "2=b", "3=0"}));
    QTest::newRow("the only one")
        << Bytes(CrLf({"[timers]", "0=1", "1=a"})) << 1 << true << Bytes(CrLf({"[timers]", "0=0", "1=0"}));
    // Key 1 should take the value of key 2, which is absent, so it gets 0. Key 2 takes c from key
    // 3 and, being new to the section, is added at its end.
    QTest::newRow("a missing key in the middle")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "3=c"})) << 1 << true
        << Bytes(CrLf({"[timers]", "0=2", "1=0", "3=0", "2=c"}));
    QTest::newRow("past the count changes nothing") << three << 4 << false << three;
    QTest::newRow("position 0 changes nothing") << three << 0 << false << three;
    // With the count taken as 0 even position 1 is out of range, and the unreadable count is left
    // as it was written.
    QTest::newRow("on a count that is not a number changes nothing")
        << Bytes(CrLf({"[timers]", "0=x", "1=a"})) << 1 << false << Bytes(CrLf({"[timers]", "0=x", "1=a"}));
    const QByteArray countFarAbove = Bytes(CrLf({"[timers]", "0=2000000000", "1=a", "2=b", "3=c"}));
    QTest::newRow("on a count of two billion the list ends at its last entry")
        << countFarAbove << 2 << true << Bytes(CrLf({"[timers]", "0=2", "1=a", "2=c", "3=0"}));
    QTest::newRow("past the last entry under a count of two billion changes nothing")
        << countFarAbove << 4 << false << countFarAbove;
    // The list ends at key 1999999999, so the new count is 1999999998 and z moves to that key. The
    // work has to follow the keys present: stepping through each position would take two billion
    // steps.
    QTest::newRow("a wide gap: the keys that are there move, no others are made")
        << Bytes(CrLf({"[timers]", "0=2000000000", "1=a", "1999999999=z"})) << 1 << true
        << Bytes(CrLf({"[timers]", "0=1999999998", "1=0", "1999999999=0", "1999999998=z"}));
    QTest::newRow("past the thousandth")
        << Bytes(CrLf({"[timers]", "0=1002", "1000=a", "1001=b", "1002=c"})) << 1001 << true
        << Bytes(CrLf({"[timers]", "0=1001", "1000=a", "1001=c", "1002=0"}));
}

void ReminderFileTest::removesWithTheShift()
{
    QFETCH(QByteArray, before);
    QFETCH(int, position);
    QFETCH(bool, removed);
    QFETCH(QByteArray, after);
    // No row here lacks a file, so it is written without a test for null.
    PutFile(ReminderFile(), before.toStdString());
    QCOMPARE(RemoveReminder(position), removed);
    QCOMPARE(QByteArray::fromStdString(FileBytes(ReminderFile()).value_or("<no file>")), after);
}

// The list runs from 1 to the smaller of the count and the highest key present, with a text for
// each position in between.
void ReminderFileTest::listsTheEntries_data()
{
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("a missing key is empty text")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "3=c", "4=0"})) << QStringList{u"a"_s, u""_s, u"c"_s};
    // A count must read as a number to its end: 3x gives no entries, not three.
    QTest::newRow("a count that is not a number lists nothing")
        << Bytes(CrLf({"[timers]", "0=3x", "1=a"})) << QStringList();
    QTest::newRow("no file") << QByteArray() << QStringList();
    QTest::newRow("a count of two billion over five entries lists five")
        << Bytes(CrLf({"[timers]", "0=2000000000", "1=a", "2=b", "3=c", "4=d", "5=e"}))
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    QTest::newRow("a count past the last key ends at the last key")
        << Bytes(CrLf({"[timers]", "0=7", "1=a", "3=c"})) << QStringList{u"a"_s, u""_s, u"c"_s};
    QTest::newRow("keys above the count are not listed")
        << Bytes(CrLf({"[timers]", "0=2", "1=a", "2=b", "3=0", "4=d"})) << QStringList{u"a"_s, u"b"_s};
    // Blanks around a name are dropped, so " 3 " is key 3, but 01, +2 and 4x match no position.
    // The last key is then 3, which cuts the count of 4 to three entries.
    QTest::newRow("only the names a read of a position finds")
        << Bytes(CrLf({"[timers]", "0=4", "01=x", "+2=y", " 3 =c", "4x=z"})) << QStringList{u""_s, u""_s, u"c"_s};
    QTest::newRow("entries past the thousandth")
        << Bytes(CrLf({"[timers]", "0=1001", "1000=a", "1001=b"}))
        << (QStringList(999, QString()) << u"a"_s << u"b"_s);
}

void ReminderFileTest::listsTheEntries()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    if (!content.isNull())
        PutFile(ReminderFile(), content.toStdString());
    QStringList got;
    for (const std::string& entry : ReadReminderEntries())
        got << QString::fromStdString(entry);
    QCOMPARE(got, entries);
    // The count read alone has to apply the same limits as the list; a bare reading of key 0 would
    // give 7 where three are listed.
    QCOMPARE(ReadReminderCount(), static_cast<int>(entries.size()));
    QCOMPARE(FileBytes(ReminderFile()).has_value(), !content.isNull());   // reading writes nothing
}

// Every write refused by the file system in the middle of the removal: the
// old list stays whole, and the caller hears of it.
void ReminderFileTest::failedRemovalLeavesTheFileWhole()
{
    const std::string before = CrLf({"[timers]", "0=3", "1=a", "2=b", "3=c"});
    PutFile(ReminderFile(), before);
    QCOMPARE(ReadReminderEntries().size(), 3u);   // read and cached before the failure

    {
        // The refusal ends with this block, so the checks below read the file under normal
        // conditions.
        ScopedRefusedFileWrites refused;
        QVERIFY_THROWS_EXCEPTION(IniWriteError, RemoveReminder(1));
        QVERIFY_THROWS_EXCEPTION(IniWriteError, AppendReminder("d"));
    }
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), before);
    const std::vector<std::string> expected{"a", "b", "c"};
    // The list is read again through the reminder functions: a cached copy changed ahead of the
    // failed write would show here even though the file is whole.
    QCOMPARE(ReadReminderEntries(), expected);
    // Nothing half-made is left beside it either.
    QCOMPARE(QDir(folder_->Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"timers.ini"_s});
}

// Shifting key by key would pass through a file longer than the old and the
// new one; with room for no more than the old size plus a little, only a
// single replacement of the whole list gets through.
void ReminderFileTest::removalIsOneReplacement()
{
    // The removal gives a file of the same length. With the long value copied to key 2 while key 3
    // still held it, the file would be 7 bytes longer, more than the 3 spare bytes allowed below.
    const std::string before = CrLf({"[timers]", "0=3", "1=a", "2=c", "3=bbbbbbbb"});
    PutFile(ReminderFile(), before);
    {
        ScopedRefusedFileWrites limited(before.size() + 3);
        QVERIFY(RemoveReminder(1));
    }
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), CrLf({"[timers]", "0=2", "1=c", "2=bbbbbbbb", "3=0"}));
}

// A long list loses nothing: every entry is read, one is added after the
// last and one taken from the front, the rest moving down in one
// replacement of the file.
void ReminderFileTest::keepsEveryEntryOfALongList()
{
    constexpr int count = 100000;
    std::string content = "[timers]\r\n0=" + std::to_string(count) + "\r\n";
    for (int k = 1; k <= count; ++k)
        content += std::to_string(k) + "=20:05:03:02:2005|Saade " + std::to_string(k) + "||ETV\r\n";
    PutFile(ReminderFile(), content);

    const std::vector<std::string> entries = ReadReminderEntries();
    QCOMPARE(entries.size(), std::size_t(count));
    QCOMPARE(entries.back(), "20:05:03:02:2005|Saade 100000||ETV");

    // Appended before the counter exists, so that only the removal's write is counted.
    AppendReminder("21:00:03:02:2005|Uus||ETV");
    FileEventCounter replacements(folder_->Path());
    QVERIFY(replacements.Ok());
    QVERIFY(RemoveReminder(1));
    QCOMPARE(replacements.Count("timers.ini"), 1);

    const std::vector<std::string> after = ReadReminderEntries();
    QCOMPARE(after.size(), std::size_t(count));
    // The entry at index k was number k + 2 before the removal: index 0 now holds Saade 2, and
    // index 99998 holds Saade 100000.
    for (int k = 0; k < count - 1; ++k)
        QCOMPARE(after[std::size_t(k)], "20:05:03:02:2005|Saade " + std::to_string(k + 2) + "||ETV");
    QCOMPARE(after.back(), "21:00:03:02:2005|Uus||ETV");
    const IniFile file(ReminderFile());
    // The freed key 100001 lies past the count, so the list cannot show it and the file is read
    // directly.
    QCOMPARE(file.ReadString(ReminderSection, std::to_string(count + 1), ""), "0");
}

// A list whose last key is the largest count a file can hold has no room
// after it; the append is refused and the file stays as it was.
void ReminderFileTest::refusesToAppendPastTheLargestCount()
{
    // The last key equals the count, so nothing brings the count down as it does when only key 1
    // is present, and no int is left for the next key.
    const std::string before = CrLf({"[timers]", "0=2147483647", "1=a", "2147483647=z"});
    PutFile(ReminderFile(), before);
    // Only the count is read, as the full list would hold a text for each of the two billion
    // positions.
    QCOMPARE(ReadReminderCount(), 2147483647);
    QVERIFY_THROWS_EXCEPTION(ReminderListFull, AppendReminder("b"));
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), before);
}

QTEST_GUILESS_MAIN(ReminderFileTest)
#include "reminderfile.moc"
