// The reminder file's operations over one table of files: appending,
// removing with the shift, the listing and the due check's effect on the file.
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

    void operations_data();
    void operations();
    void failedRemovalLeavesTheFileWhole();
    void failedRemovalInTheCheckFiresLater();
    void removalIsOneReplacement();
    void countFarAboveTheEntries();

private:
    std::optional<TestProgramFolder> folder_;
};

// action: "append:<entry>", "remove:<position>", "list" or "check".
// result: what the action gives: the entries listed, the titles fired, or
// "false" for a removal that changed nothing.
void ReminderFileTest::operations_data()
{
    QTest::addColumn<QByteArray>("before");   // empty: no file
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("result");

    const std::string three = CrLf({"[timers]", "0=3", "1=a", "2=b", "3=c"});

    QTest::newRow("append to a missing file")
        << QByteArray() << "append:21:00:03:02:2005|Uudised||ETV"
        << Bytes(CrLf({"[timers]", "1=21:00:03:02:2005|Uudised||ETV", "0=1"})) << QStringList();
    QTest::newRow("append on a count of 3 overwrites whatever key 4 held")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "2=b", "3=c", "4=vana"})) << "append:d"
        << Bytes(CrLf({"[timers]", "0=4", "1=a", "2=b", "3=c", "4=d"})) << QStringList();
    QTest::newRow("append keeps the rest of the file")
        << Bytes("; minu meeldetuletused\r\n[muu]\r\nx=1\r\n[timers]\r\n0=1\r\n1=a") << "append:b"
        << Bytes("; minu meeldetuletused\r\n[muu]\r\nx=1\r\n[timers]\r\n0=2\r\n1=a\r\n2=b\r\n")
        << QStringList();
    QTest::newRow("append on a count that is not a number writes key 1")
        << Bytes(CrLf({"[timers]", "0=kolm", "1=a"})) << "append:b"
        << Bytes(CrLf({"[timers]", "0=1", "1=b"})) << QStringList();
    QTest::newRow("append on a negative count writes key 1")
        << Bytes(CrLf({"[timers]", "0=-2"})) << "append:b"
        << Bytes(CrLf({"[timers]", "0=1", "1=b"})) << QStringList();

    QTest::newRow("remove the middle one: the rest shift, 0 under the freed key")
        << Bytes(three) << "remove:2"
        << Bytes(CrLf({"[timers]", "0=2", "1=a", "2=c", "3=0"})) << QStringList();
    QTest::newRow("remove the first one")
        << Bytes(three) << "remove:1"
        << Bytes(CrLf({"[timers]", "0=2", "1=b", "2=c", "3=0"})) << QStringList();
    QTest::newRow("remove the last one")
        << Bytes(three) << "remove:3"
        << Bytes(CrLf({"[timers]", "0=2", "1=a", "2=b", "3=0"})) << QStringList();
    QTest::newRow("remove the only one")
        << Bytes(CrLf({"[timers]", "0=1", "1=a"})) << "remove:1"
        << Bytes(CrLf({"[timers]", "0=0", "1=0"})) << QStringList();
    QTest::newRow("remove a missing key in the middle")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "3=c"})) << "remove:1"
        << Bytes(CrLf({"[timers]", "0=2", "1=0", "3=0", "2=c"})) << QStringList();
    QTest::newRow("remove past the count changes nothing")
        << Bytes(three) << "remove:4" << Bytes(three) << QStringList{"false"};
    QTest::newRow("remove position 0 changes nothing")
        << Bytes(three) << "remove:0" << Bytes(three) << QStringList{"false"};
    QTest::newRow("remove on a count that is not a number changes nothing")
        << Bytes(CrLf({"[timers]", "0=x", "1=a"})) << "remove:1"
        << Bytes(CrLf({"[timers]", "0=x", "1=a"})) << QStringList{"false"};

    QTest::newRow("list: a missing key is empty text")
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "3=c", "4=0"})) << "list"
        << Bytes(CrLf({"[timers]", "0=3", "1=a", "3=c", "4=0"})) << QStringList{"a", "", "c"};
    QTest::newRow("list: a count that is not a number lists nothing")
        << Bytes(CrLf({"[timers]", "0=3x", "1=a"})) << "list"
        << Bytes(CrLf({"[timers]", "0=3x", "1=a"})) << QStringList();
    QTest::newRow("list: no file") << QByteArray() << "list" << QByteArray() << QStringList();

    const char* due1 = "1=20:05:03:02:2005|Esimene|kirjeldus|ETV";
    const char* later = "2=21:05:03:02:2005|Teine|kirjeldus|ETV";
    QTest::newRow("check: entries 1 and 3 due, 2 not")
        << Bytes(CrLf({"[timers]", "0=3", due1, later, "3=20:05:03:02:2005|Kolmas||TV3"})) << "check"
        << Bytes(CrLf({"[timers]", "0=1", "1=21:05:03:02:2005|Teine|kirjeldus|ETV", "2=0", "3=0"}))
        << QStringList{"Esimene", "Kolmas"};
    QTest::newRow("check: two identical stamps side by side both fire")
        << Bytes(CrLf({"[timers]", "0=3", "1=20:05:03:02:2005|Sama||ETV", "2=20:05:03:02:2005|Sama||ETV",
                        "3=21:05:03:02:2005|Teine||ETV"}))
        << "check" << Bytes(CrLf({"[timers]", "0=1", "1=21:05:03:02:2005|Teine||ETV", "2=0", "3=0"}))
        << QStringList{"Sama", "Sama"};
    QTest::newRow("check: the only reminder fires")
        << Bytes(CrLf({"[timers]", "0=1", due1})) << "check" << Bytes(CrLf({"[timers]", "0=0", "1=0"}))
        << QStringList{"Esimene"};
    QTest::newRow("check: a count that is not a number fires nothing")
        << Bytes(CrLf({"[timers]", "0=üks", due1})) << "check" << Bytes(CrLf({"[timers]", "0=üks", due1}))
        << QStringList();
    QTest::newRow("check: a one-digit hour, an empty stamp and another day stay")
        << Bytes(CrLf({"[timers]", "0=3", "1=9:05:03:02:2005|Yks||ETV", "2=::::|Tyhi||ETV",
                        "3=20:05:04:02:2005|Homme||ETV"}))
        << "check"
        << Bytes(CrLf({"[timers]", "0=3", "1=9:05:03:02:2005|Yks||ETV", "2=::::|Tyhi||ETV",
                        "3=20:05:04:02:2005|Homme||ETV"}))
        << QStringList();
    QTest::newRow("check: an entry with fewer fields fires and goes")
        << Bytes(CrLf({"[timers]", "0=2", "1=20:05:03:02:2005|Poolik", "2=20:05:03:02:2005"})) << "check"
        << Bytes(CrLf({"[timers]", "0=0", "1=0", "2=0"})) << QStringList{"Poolik", ""};
    QTest::newRow("check: no file") << QByteArray() << "check" << QByteArray() << QStringList();
}

void ReminderFileTest::operations()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, action);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, result);

    if (!before.isEmpty())
        PutFile(ReminderFile(), before.toStdString());

    QStringList got;
    if (action.startsWith("append:")) {
        AppendReminder(action.mid(7).toStdString());
    } else if (action.startsWith("remove:")) {
        if (!RemoveReminder(action.mid(7).toInt()))
            got << "false";
    } else if (action == "list") {
        for (const std::string& entry : ReadReminderEntries())
            got << QString::fromStdString(entry);
    } else {
        ScopedClockForTests clock(CheckTime);
        ReminderDueCheck check(StartTime);
        check.Run([&](const DueReminder& due) {
            QCOMPARE(due.checkTime, QStringLiteral("20:05 03.02.2005"));
            got << QString::fromStdString(due.title);
        });
    }

    QCOMPARE(got, result);
    const std::optional<std::string> content = FileBytes(ReminderFile());
    if (after.isEmpty())
        QVERIFY(!content);
    else
        QCOMPARE(QByteArray::fromStdString(content.value_or("<no file>")), after);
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
             QStringList{"timers.ini"});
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

// A removal that fails shows nothing; the next check, once the file can be
// written again, fires the reminder exactly once.
void ReminderFileTest::failedRemovalInTheCheckFiresLater()
{
    const std::string before =
        CrLf({"[timers]", "0=2", "1=20:05:03:02:2005|Esimene||ETV", "2=20:05:03:02:2005|Teine||ETV"});
    PutFile(ReminderFile(), before);
    ScopedClockForTests clock(CheckTime);
    ReminderDueCheck check(StartTime);
    QStringList fired;
    const auto alert = [&](const DueReminder& due) { fired << QString::fromStdString(due.title); };

    {
        ScopedRefusedFileWrites refused;
        QVERIFY_THROWS_EXCEPTION(IniWriteError, check.Run(alert));
    }
    QCOMPARE(fired, QStringList());
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), before);

    clock.Set(CheckTime.addSecs(60));
    check.Run(alert);
    QCOMPARE(fired, (QStringList{"Esimene", "Teine"}));
    check.Run(alert);
    QCOMPARE(fired.size(), 2);
    QCOMPARE(ReadReminderCount(), 0);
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
    QCOMPARE(fired, QStringList{"Esimene"});
    QCOMPARE(ReadReminderCount(), MaxReminders - 1);
    QCOMPARE(ReadReminderEntries().front(), "b");
}

QTEST_GUILESS_MAIN(ReminderFileTest)
#include "reminderfile.moc"
