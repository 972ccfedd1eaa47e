// Reading a channel's section of a day file and its entries.
#include "data/dayfile.h"
#include "data/paths.h"
#include "support/onairfiles.h"

#include <QTest>
#include <optional>

using namespace kavalo;
using kavalo::testing::CrLf;

using ScheduleEntries = std::vector<kavalo::ScheduleEntry>;
// Entry lines, section counts and whole sections of a day file are checked here against tables of
// input and expected result. Slots named with _data fill the rows, and the slot of the same name
// without it fetches one row per run. Before each run init makes a fresh program folder, the test
// writes its day text there for day_, and the reading goes through IniFile(DayFile(day_)) and
// ChannelSection. The metatype declaration lets a vector of entries be a test column.
Q_DECLARE_METATYPE(ScheduleEntries)

namespace kavalo {
// QCOMPARE finds this by argument-dependent lookup when it prints a mismatch, so it has to stand
// in the entry's own namespace. Qt Test frees the result with delete[], hence qstrdup.
char* toString(const ScheduleEntry& entry)
{
    return qstrdup(("{" + entry.time + " | " + entry.title + " | " + entry.description + "}").c_str());
}
} // namespace kavalo

namespace {

// The stated count and the number of lines are separate so that they can disagree: Section("etv",
// 140, 3) claims 140 entries under key 0 but has keys 1 to 3.
std::string Section(const std::string& code, int count, int lines)
{
    std::string text = "[" + code + "]\r\n0=" + std::to_string(count) + "\r\n";
    // Entry 1 gets 6:11 and entry 60 gets 7:20. The times need not be in order, since these
    // sections serve the count tests alone.
    for (int i = 1; i <= lines; ++i)
        text += std::to_string(i) + "=" + std::to_string(6 + i / 60) + ":" + std::to_string(10 + i % 50) +
                "|Saade " + std::to_string(i) + "|Kirjeldus " + std::to_string(i) + "\r\n";
    return text;
}

// The count is 4 but key 3 is absent, and entry 2 has two fields instead of three.
const std::string WithGap = CrLf({"[etv]", "0=4", "1=06:00|Terevisioon|Hommik", "2=07:00|Pool", "4=09:00|Film|Lugu"});

} // namespace

class DayFileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void parsesEntries_data();
    void parsesEntries();
    void readsTheCount_data();
    void readsTheCount();
    void readsTheEntries_data();
    void readsTheEntries();

private:
    // Optional so that init can replace the folder before each run.
    std::optional<kavalo::testing::TestProgramFolder> folder_;
    const QDate day_{2005, 2, 3};
};

void DayFileTest::init()
{
    // emplace destroys the previous folder before making the next, so no day file carries over to
    // another row. If this fails, Qt Test skips the test function.
    QVERIFY(folder_.emplace().IsValid());
}

void DayFileTest::parsesEntries_data()
{
    // Byte arrays rather than QString, because one row holds bytes that are not valid UTF-8.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<int>("fields");   // of the three an entry has

    QTest::newRow("three fields") << QByteArray("20:05|Aktuaalne kaamera|Uudised") << QByteArray("20:05")
                                  << QByteArray("Aktuaalne kaamera") << QByteArray("Uudised") << 3;
    // This parses to the same entry as "20:05|Film" below. The field count, 3 against 2, is what
    // tells them apart.
    QTest::newRow("empty description") << QByteArray("20:05|Film|") << QByteArray("20:05") << QByteArray("Film")
                                       << QByteArray("") << 3;
    // The fourth field is neither joined to the description nor counted.
    QTest::newRow("further fields ignored") << QByteArray("1|2|3|4") << QByteArray("1") << QByteArray("2")
                                            << QByteArray("3") << 3;
    QTest::newRow("two fields") << QByteArray("20:05|Film") << QByteArray("20:05") << QByteArray("Film")
                                << QByteArray("") << 2;
    QTest::newRow("one field") << QByteArray("20:05") << QByteArray("20:05") << QByteArray("") << QByteArray("") << 1;
    // No separator means one field, so even an empty line counts as 1, not 0.
    QTest::newRow("empty line") << QByteArray("") << QByteArray("") << QByteArray("") << QByteArray("") << 1;
    QTest::newRow("blanks and quotes kept") << QByteArray(" 7:00 | \"Film\" |x ") << QByteArray(" 7:00 ")
                                            << QByteArray(" \"Film\" ") << QByteArray("x ") << 3;
    // A lone F5 byte and the UTF-8 pair C3 B5 share a line, and both must come through undecoded.
    QTest::newRow("bytes kept") << QByteArray("21:30|J\xF5ulud|\xC3\xB5htu") << QByteArray("21:30")
                                << QByteArray("J\xF5ulud") << QByteArray("\xC3\xB5htu") << 3;
}

void DayFileTest::parsesEntries()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, time);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, description);
    QFETCH(int, fields);
    const ScheduleEntry expected{time.toStdString(), title.toStdString(), description.toStdString()};
    QCOMPARE(ParseScheduleEntry(line.toStdString()), expected);
    QCOMPARE(ScheduleFieldCount(line.toStdString()), fields);
}

void DayFileTest::readsTheCount_data()
{
    QTest::addColumn<QByteArray>("day");   // null: no day file
    QTest::addColumn<int>("count");

    QTest::newRow("ten") << QByteArray::fromStdString(Section("etv", 10, 10)) << 10;
    QTest::newRow("zero") << QByteArray::fromStdString(Section("etv", 0, 3)) << 0;
    QTest::newRow("negative is zero") << QByteArray::fromStdString(Section("etv", -4, 3)) << 0;
    // The count is what key 0 says; it is not cut down to the entries present.
    QTest::newRow("more than the lines there are") << QByteArray::fromStdString(Section("etv", 140, 3)) << 140;
    QTest::newRow("count not a number") << QByteArray("[etv]\r\n0=kolm\r\n1=06:00|a|b\r\n") << 0;
    QTest::newRow("no count key") << QByteArray("[etv]\r\n1=06:00|a|b\r\n") << 0;
    // The file has a section, but not the one asked for.
    QTest::newRow("no section") << QByteArray::fromStdString(Section("tv3", 5, 5)) << 0;
    QTest::newRow("section name in another case") << QByteArray::fromStdString(Section("ETV", 5, 5)) << 5;
    QTest::newRow("no day file") << QByteArray() << 0;
}

void DayFileTest::readsTheCount()
{
    QFETCH(QByteArray, day);
    QFETCH(int, count);
    // A null array means that no file is written at all, which an empty one would not say. The
    // [info] section in front keeps the channel's section from being the first.
    if (!day.isNull())
        folder_->WriteDay(day_, "[info]\r\nolemas=1\r\n" + day.toStdString());
    QCOMPARE(ChannelSection(IniFile(DayFile(day_)), "etv").Count(), count);
}

void DayFileTest::readsTheEntries_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<ScheduleEntries>("entries");

    // The missing key 3 holds its place as an entry with three empty fields, so the film stays
    // fourth.
    const ScheduleEntries all{
        {"06:00", "Terevisioon", "Hommik"}, {"07:00", "Pool", ""}, {"", "", ""}, {"09:00", "Film", "Lugu"}};
    // A limit of 10 exceeds the count of 4, so the count ends the reading.
    QTest::newRow("up to the count, a missing key as an empty line") << 10 << all;
    QTest::newRow("the limit") << 2 << ScheduleEntries(all.begin(), all.begin() + 2);
    QTest::newRow("limit 0") << 0 << ScheduleEntries();
    QTest::newRow("negative limit") << -1 << ScheduleEntries();
}

void DayFileTest::readsTheEntries()
{
    QFETCH(int, limit);
    QFETCH(ScheduleEntries, entries);
    folder_->WriteDay(day_, WithGap);
    const ChannelSection channel(IniFile(DayFile(day_)), "etv");
    QCOMPARE(channel.Entries(limit), entries);
    QCOMPARE(channel.Line(3), std::string());
    // Line gives the raw text, with the separator still in it.
    QCOMPARE(channel.Line(2), std::string("07:00|Pool"));
}

QTEST_APPLESS_MAIN(DayFileTest)
#include "dayfile.moc"
