// The reminder file's operations: appending, removing with the shift and
// the listing.
#include "data/clock.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "reminders/duecheck.h"
#include "reminders/reminderfile.h"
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
using kavalo::testing::TestProgramFolder;

namespace {

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Checks run at 20:05:30 on 3 February 2005; the program started at 20:05.
const QDateTime CheckTime(QDate(2005, 2, 3), QTime(20, 5, 30));
const QDateTime StartTime(QDate(2005, 2, 3), QTime(20, 5, 0));

} // namespace

class ReminderFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(folder_.emplace().IsValid());
    }
    void cleanup()
    {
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
    void countFarAboveTheEntries();

private:
    std::optional<TestProgramFolder> folder_;
};

void ReminderFileTest::appends_data()
{
    QTest::addColumn<QByteArray>("before");   // null: no file
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("to a missing file")
        << QByteArray() << QByteArray("21:00:03:02:2005|Uudised||ETV")
        << Bytes(CrLf({"[timers]", "1=21:00:03:02:2005|Uudised||ETV", "0=1"}));
    QTest::newRow("on a count of 3 overwrites whatever key 4 held")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "2=b", "3=c", "4=vana"})) << QByteArray("d")
        << Bytes(CrLf({"[timers]", "0=4", "1=a", "2=b", "3=c", "4=d"}));
    QTest::newRow("keeps the rest of the file")
        << Bytes("; minu meeldetuletused\r\n[muu]\r\nx=1\r\n[timers]\r\n0=1\r\n1=a") << QByteArray("b")
        << Bytes("; minu meeldetuletused\r\n[muu]\r\nx=1\r\n[timers]\r\n0=2\r\n1=a\r\n2=b\r\n");
    QTest::newRow("on a count that is not a number writes key 1")
        << Bytes(CrLf({"[timers]", "0=kolm", "1=a"})) << QByteArray("b") << Bytes(CrLf({"[timers]", "0=1", "1=b"}));
    QTest::newRow("on a negative count writes key 1")
        << Bytes(CrLf({"[timers]", "0=-2"})) << QByteArray("b") << Bytes(CrLf({"[timers]", "0=1", "1=b"}));
}

void ReminderFileTest::appends()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        PutFile(ReminderFile(), before.toStdString());
    AppendReminder(entry.toStdString());
    QCOMPARE(QByteArray::fromStdString(FileBytes(ReminderFile()).value_or("<no file>")), after);
}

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
    QTest::newRow("a missing key in the middle")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "3=c"})) << 1 << true
        << Bytes(CrLf({"[timers]", "0=2", "1=0", "3=0", "2=c"}));
    QTest::newRow("past the count changes nothing") << three << 4 << false << three;
    QTest::newRow("position 0 changes nothing") << three << 0 << false << three;
    QTest::newRow("on a count that is not a number changes nothing")
        << Bytes(CrLf({"[timers]", "0=x", "1=a"})) << 1 << false << Bytes(CrLf({"[timers]", "0=x", "1=a"}));
}

void ReminderFileTest::removesWithTheShift()
{
    QFETCH(QByteArray, before);
    QFETCH(int, position);
    QFETCH(bool, removed);
    QFETCH(QByteArray, after);
    PutFile(ReminderFile(), before.toStdString());
    QCOMPARE(RemoveReminder(position), removed);
    QCOMPARE(QByteArray::fromStdString(FileBytes(ReminderFile()).value_or("<no file>")), after);
}

void ReminderFileTest::listsTheEntries_data()
{
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("a missing key is empty text")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "3=c", "4=0"})) << QStringList{u"a"_s, u""_s, u"c"_s};
    QTest::newRow("a count that is not a number lists nothing")
        << Bytes(CrLf({"[timers]", "0=3x", "1=a"})) << QStringList();
    QTest::newRow("no file") << QByteArray() << QStringList();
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
        ScopedRefusedFileWrites refused;
        QVERIFY_THROWS_EXCEPTION(IniWriteError, RemoveReminder(1));
        QVERIFY_THROWS_EXCEPTION(IniWriteError, AppendReminder("d"));
    }
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), before);
    const std::vector<std::string> expected{"a", "b", "c"};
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
    const std::string before = CrLf({"[timers]", "0=3", "1=a", "2=c", "3=bbbbbbbb"});
    PutFile(ReminderFile(), before);
    {
        ScopedRefusedFileWrites limited(before.size() + 3);
        QVERIFY(RemoveReminder(1));
    }
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), CrLf({"[timers]", "0=2", "1=c", "2=bbbbbbbb", "3=0"}));
}

// A hand-written count of two billion: every operation stays quick and looks
// at no more than MaxReminders positions.
void ReminderFileTest::countFarAboveTheEntries()
{
    const std::string before =
        CrLf({"[timers]", "0=2147483647", "1=20:05:03:02:2005|Esimene||ETV", "2=b"});
    PutFile(ReminderFile(), before);

    QCOMPARE(ReadReminderCount(), MaxReminders);
    const std::vector<std::string> entries = ReadReminderEntries();
    QCOMPARE(entries.size(), std::size_t(MaxReminders));
    QCOMPARE(entries[1], "b");
    QVERIFY_THROWS_EXCEPTION(ReminderListFull, AppendReminder("c"));
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), before);

    ScopedClockForTests clock(CheckTime);
    ReminderDueCheck check(StartTime);
    QStringList fired;
    check.Run([&](const DueReminder& due) { fired << QString::fromStdString(due.title); });
    QCOMPARE(fired, QStringList{u"Esimene"_s});
    QCOMPARE(ReadReminderCount(), MaxReminders - 1);
    QCOMPARE(ReadReminderEntries().front(), "b");
}

QTEST_GUILESS_MAIN(ReminderFileTest)
#include "reminderfile.moc"
