// Which programme each row shows, decided from the files alone.

#include "data/clock.h"
#include "data/paths.h"
#include "onair/onairchoice.h"
#include "support/onairfiles.h"

#include <QTest>

using namespace kavalo;
using kavalo::testing::CrLf;

Q_DECLARE_METATYPE(kavalo::OnAirRowTexts)

namespace kavalo {
// QCOMPARE finds this overload through the namespace of its argument, which is why it stands in
// kavalo. It prints an unset text differently from an empty one, since the two are different
// results here.
char* toString(const OnAirRowTexts& texts)
{
    const auto part = [](const std::optional<std::string>& text) {
        return text ? "\"" + *text + "\"" : std::string("unset");
    };
    // Qt Test frees the returned text with delete[], so it must come from qstrdup and not point
    // into the temporary string.
    return qstrdup(("{name " + part(texts.name) + ", time " + part(texts.time) + ", title " + part(texts.title) +
                    ", hint " + part(texts.hint) + "}")
                       .c_str());
}
} // namespace kavalo

namespace {

const QDate Today(2026, 3, 10);

// Sets all four texts; an empty hint given here is a set text and does not equal an unset one.
OnAirRowTexts Shows(std::string name, std::string time, std::string title, std::string hint)
{
    return OnAirRowTexts{std::move(name), std::move(time), std::move(title), std::move(hint)};
}

// All four texts unset: the row is given nothing to show, not even a channel name.
const OnAirRowTexts Empty{};

// Key 0 holds the number of rows and keys 1 to 6 the channel codes. Three codes are there for
// their gaps: puudub has no section in the day files, tyhi has a count of 0, and tv6 has no
// display name.
const std::string Settings = CrLf({
    "[kanalactive]", "0=6", "1=etv", "2=tv3", "3=kanal2", "4=puudub", "5=tyhi", "6=tv6",
    "[kanalinimed]", "etv=ETV", "tv3=TV3", "kanal2=Kanal 2",
});

// An entry is time|title|description, and key 0 is the number of entries. What runs after midnight
// stays at the end of the day it belongs to, so 00:05 follows 21:30.
const std::string TodayFile = CrLf({
    "[info]", "olemas=1",
    "[etv]", "0=4",
    "1=06:00|Terevisioon|Hommik",
    "2=12:00|Lõuna|Keskpäev",
    "3=21:30|Film|Õhtu",
    "4=00:05|Öökino|Pärast keskööd",
    "[tv3]", "0=3",
    "1=7:00|Esimene|a",
    "2=07:00|Teine samal ajal|b",
    "3=08:00|Kolmas|",
    "[kanal2]", "0=1",
    "1=05:00|Kell viis|Uue päeva algus",
    "[tyhi]", "0=0", "1=06:00|Ei loeta|x",
    "[tv6]", "0=1", "1=06:00|Kuus|k",
});

// The day before: the rows read it until 05:00.
const std::string YesterdayFile = CrLf({
    "[etv]", "0=5",
    "1=06:00|Eilne hommik|e1",
    "2=20:00|Eilne õhtu|e2",
    "3=23:59|Enne keskööd|e3",
    "4=00:05|Eilne öökino|e4",
    "5=04:45|Hommikune kordus|e5",
});

QDateTime At(QDate date, int hour, int minute) { return QDateTime(date, QTime(hour, minute)); }

} // namespace

class OnAirChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void choosesTheProgrammeOnAir_data();
    void choosesTheProgrammeOnAir();
    void countsTheRows_data();
    void countsTheRows();
};

void OnAirChoiceTest::choosesTheProgrammeOnAir_data()
{
    QTest::addColumn<QByteArray>("settings");    // null: no settings file
    QTest::addColumn<QByteArray>("today");       // null: no day file
    QTest::addColumn<QByteArray>("yesterday");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("row");                // rows 1 to row run in turn, as in a rebuild
    QTest::addColumn<OnAirRowTexts>("expected");
    QTest::addColumn<QList<int>>("faults");      // the malformed entries found, by key

    const QByteArray settings = QByteArray::fromStdString(Settings);
    const QByteArray today = QByteArray::fromStdString(TodayFile);
    const QByteArray yesterday = QByteArray::fromStdString(YesterdayFile);
    const auto row = [&](const char* name, QDateTime now, int r, OnAirRowTexts expected) {
        // These rows expect no faults, so the shared files must stay well formed in the channels
        // they read.
        QTest::newRow(name) << settings << today << yesterday << now << r << expected << QList<int>();
    };

    row("before the first entry", At(Today, 5, 30), 1, Shows("ETV", "----", "Saateid ei ole", ""));
    row("equal to a start minute", At(Today, 12, 0), 1, Shows("ETV", "12:00", "Lõuna", "Keskpäev"));
    row("one minute before a start", At(Today, 11, 59), 1, Shows("ETV", "06:00", "Terevisioon", "Hommik"));
    // Hours after midnight count on from 24: 00:04 is 2404, one short of the 00:05 entry at 2405,
    // so the film from 2130 is still on.
    row("after midnight, the day before's file", At(Today.addDays(1), 0, 4), 1,
        Shows("ETV", "21:30", "Film", "Õhtu"));
    row("equal to the last entry's start", At(Today.addDays(1), 0, 5), 1,
        Shows("ETV", "00:05", "Öökino", "Pärast keskööd"));
    row("long after the last entry", At(Today.addDays(1), 3, 0), 1,
        Shows("ETV", "00:05", "Öökino", "Pärast keskööd"));
    // At 2830 the 00:05 entry (2405) has started and the 04:45 one (2845) has not. At 04:59, which
    // is 2859, it has.
    row("04:30 reads the previous date with NOW 2830", At(Today, 4, 30), 1,
        Shows("ETV", "00:05", "Eilne öökino", "e4"));
    row("04:59 still the previous date", At(Today, 4, 59), 1, Shows("ETV", "04:45", "Hommikune kordus", "e5"));
    row("05:00 reads the current date with NOW 500", At(Today, 5, 0), 3,
        Shows("Kanal 2", "05:00", "Kell viis", "Uue päeva algus"));
    // The previous day's file has no [kanal2], and its section in the current file must not be
    // used instead.
    row("04:59 the current date's channel is not read", At(Today, 4, 59), 3, Empty);
    // 7:00 and 07:00 are the same minute although written differently, and the time shown is the
    // one written in the chosen entry.
    row("equal keys: the later entry wins", At(Today, 7, 0), 2, Shows("TV3", "07:00", "Teine samal ajal", "b"));
    row("one-digit hour", At(Today, 6, 59), 2, Shows("TV3", "----", "Saateid ei ole", ""));
    row("empty description", At(Today, 9, 0), 2, Shows("TV3", "08:00", "Kolmas", ""));
    // A section missing from a day file that exists leaves even the name unset, unlike a missing
    // day file, where the name stays.
    row("missing section", At(Today, 12, 0), 4, Empty);
    row("count 0", At(Today, 12, 0), 5, Empty);
    row("channel without a display name shows its code", At(Today, 12, 0), 6, Shows("tv6", "06:00", "Kuus", "k"));
    // Row 1 has just chosen Terevisioon with the hint Hommik when row 2 runs with the same record;
    // row 2 must set its own empty hint.
    row("no row carries an earlier row's description", At(Today, 6, 30), 2,
        Shows("TV3", "----", "Saateid ei ole", ""));

    // Without settings row 1 falls back to code 100, which serves as the section name and, having
    // no display name, as the name shown.
    QTest::newRow("no settings file: channel 100")
        << QByteArray() << QByteArray::fromStdString(CrLf({"[100]", "0=1", "1=06:00|Sada|s"})) << QByteArray()
        << At(Today, 8, 0) << 1 << Shows("100", "06:00", "Sada", "s") << QList<int>();
    // Without the day a chosen channel still has its name.
    QTest::newRow("no day file") << settings << QByteArray() << QByteArray() << At(Today, 12, 0) << 1
                                 << Shows("ETV", "----", "Saateid ei ole", "") << QList<int>();
    QTest::newRow("no day file, no channel chosen") << QByteArray() << QByteArray() << QByteArray() << At(Today, 12, 0)
                                                    << 1 << Empty << QList<int>();
    // The code finds its section without regard to case, yet is shown as the settings spell it.
    QTest::newRow("code without a display name")
        << QByteArray::fromStdString(CrLf({"[kanalactive]", "0=1", "1=Kanal11"}))
        << QByteArray::fromStdString(CrLf({"[kanal11]", "0=1", "1=06:00|Hommik|h"})) << QByteArray()
        << At(Today, 8, 0) << 1 << Shows("Kanal11", "06:00", "Hommik", "h") << QList<int>();
    QTest::newRow("negative count")
        << settings << QByteArray::fromStdString(CrLf({"[etv]", "0=-3", "1=06:00|Hommik|h"})) << QByteArray()
        << At(Today, 8, 0) << 1 << Empty << QList<int>();

    // Row 1 alone, over a section of its own.
    const auto etvAt = [&](const char* name, std::initializer_list<std::string_view> etv, QDateTime now,
                           OnAirRowTexts expected, QList<int> faults) {
        std::string day = "[etv]\r\n";
        for (std::string_view line : etv)
            (day += line) += "\r\n";
        // Row 1 is etv in the shared settings, so the section built here is the one that gets
        // read.
        QTest::newRow(name) << settings << QByteArray::fromStdString(day) << QByteArray() << now << 1 << expected
                            << faults;
    };

    // A one-digit minute is that minute: 20:5 starts at 20:05, after the
    // morning, as the day schedule's mark takes it too.
    const std::initializer_list<std::string_view> oneDigitMinute = {"0=3", "1=06:00|A|a", "2=20:5|B|b",
                                                                    "3=21:00|C|c"};
    etvAt("one-digit minute, before it", oneDigitMinute, At(Today, 20, 4), Shows("ETV", "06:00", "A", "a"), {});
    // The time is shown as written, 20:5, and is not padded to 20:05.
    etvAt("one-digit minute, from it on", oneDigitMinute, At(Today, 20, 5), Shows("ETV", "20:5", "B", "b"), {});
    // Taken as 205, with the colon merely dropped, 20:5 would count as started at 600; as 2005 it
    // does not, so nothing is on yet.
    etvAt("one-digit minute before the morning's first entry", {"0=2", "1=20:5|B|b", "2=21:00|C|c"},
          At(Today, 6, 0), Shows("ETV", "----", "Saateid ei ole", ""), {});

    // Malformed entries are skipped as if they were not there, and every
    // entry of the channel is looked at for them.
    const auto malformed = [&](const char* name, std::initializer_list<std::string_view> etv, int hour,
                               OnAirRowTexts expected, QList<int> faults) {
        etvAt(name, etv, At(Today, hour, 0), std::move(expected), std::move(faults));
    };
    malformed("9.25 among good entries, before the next", {"0=3", "1=06:00|A|a", "2=9.25|B|b", "3=12:00|C|c"}, 10,
              Shows("ETV", "06:00", "A", "a"), {2});
    malformed("9.25 among good entries, after the next", {"0=3", "1=06:00|A|a", "2=9.25|B|b", "3=12:00|C|c"}, 13,
              Shows("ETV", "12:00", "C", "c"), {2});
    malformed("time not a number, passed", {"0=2", "1=xx:00|A|a", "2=12:00|B|b"}, 13,
              Shows("ETV", "12:00", "B", "b"), {1});
    malformed("time not a number, last", {"0=2", "1=06:00|A|a", "2=1x:00|B|b"}, 13, Shows("ETV", "06:00", "A", "a"),
              {2});
    malformed("minute missing", {"0=1", "1=06|A|a"}, 13, Empty, {1});
    // A lenient number parser would take +30 as 30; here the sign alone makes the entry malformed.
    malformed("minute not decimal digits", {"0=1", "1=06:+30|A|a"}, 13, Empty, {1});
    malformed("key missing within the count", {"0=2", "1=06:00|A|a"}, 13, Shows("ETV", "06:00", "A", "a"), {2});
    // The missing second separator is the fault. An entry that ends in a separator, such as
    // 08:00|Kolmas| above, has an empty description and is good.
    malformed("passed entry without a description", {"0=2", "1=06:00|A", "2=12:00|B|b"}, 13,
              Shows("ETV", "12:00", "B", "b"), {1});
    malformed("last entry without a title", {"0=1", "1=06:00"}, 13, Empty, {1});
    malformed("last entry without a description", {"0=2", "1=06:00|A|a", "2=07:00|B"}, 13,
              Shows("ETV", "06:00", "A", "a"), {2});
    // At 13:00 the broken 20:00 entry cannot be chosen anyway, but it is still reported.
    malformed("an entry not yet started is looked at too", {"0=3", "1=06:00|A|a", "2=20:00", "3=21:00|C|"}, 13,
              Shows("ETV", "06:00", "A", "a"), {2});
    // One good entry is enough for the name and the placeholder texts, even if it has not started;
    // with none left, as in the next case, the texts stay unset.
    malformed("the first good entry has not started", {"0=2", "1=x|A|a", "2=20:00|B|b"}, 13,
              Shows("ETV", "----", "Saateid ei ole", ""), {1});
    malformed("every entry malformed", {"0=3", "1=9.25|A|a", "2=|B|b", "3=10:00"}, 13, Empty, {1, 2, 3});
}

void OnAirChoiceTest::choosesTheProgrammeOnAir()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, today);
    QFETCH(QByteArray, yesterday);
    QFETCH(QDateTime, now);
    QFETCH(int, row);
    QFETCH(OnAirRowTexts, expected);
    QFETCH(QList<int>, faults);

    kavalo::testing::TestProgramFolder folder;
    if (!settings.isNull())
        folder.WriteSettings(settings.toStdString());
    if (!today.isNull())
        folder.WriteDay(Today, today.toStdString());
    if (!yesterday.isNull())
        folder.WriteDay(Today.addDays(-1), yesterday.toStdString());
    // Holds the time for the rest of the test, so that the choice of day file and the comparison
    // with start times both use the row's moment.
    ScopedClockForTests clock(now);

    // One record goes through all the rows, as in a rebuild. The texts are renewed for each row
    // but the record is not, so anything carried over from an earlier row would show up in the
    // last one's texts.
    ScheduleEntry record = FirstOnAirRecord;
    OnAirRowTexts texts;
    DayFileFaultReport report;
    for (int r = 1; r <= row; ++r) {
        texts = OnAirRowTexts{};
        ChooseOnAirRow(r, record, texts, report);
    }
    // The rows that expect faults all read etv from the current date's file, so the name and path
    // can be fixed here. The comparison also fixes the order: faults come by ascending entry
    // number.
    QList<int> found;
    for (const DayFileFault& fault : report.Faults()) {
        QCOMPARE(fault.channelName, QStringLiteral("ETV"));
        QCOMPARE(fault.dayFile, DayFile(Today));
        found << fault.entry;
    }
    QCOMPARE(found, faults);
    QCOMPARE(texts, expected);
}

void OnAirChoiceTest::countsTheRows_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("size");

    // Without a usable count the two functions differ, 47 rows to build but 28 to size; with a
    // number in the settings they agree.
    QTest::newRow("no settings file") << QByteArray() << 47 << 28;
    QTest::newRow("no count") << QByteArray("[kanalactive]\r\n1=etv\r\n") << 47 << 28;
    QTest::newRow("not a number") << QByteArray("[kanalactive]\r\n0=kolm\r\n") << 47 << 28;
    // A written 0 is a valid count and does not bring the fallback figures.
    QTest::newRow("zero") << QByteArray("[kanalactive]\r\n0=0\r\n") << 0 << 0;
    QTest::newRow("five") << QByteArray("[kanalactive]\r\n0=5\r\n") << 5 << 5;
    QTest::newRow("53") << QByteArray("[kanalactive]\r\n0=53\r\n") << 53 << 53;
    // Both figures stop at 53, so 60 gives the same as 53, and a negative count is raised to 0.
    QTest::newRow("more than 53") << QByteArray("[kanalactive]\r\n0=60\r\n") << 53 << 53;
    QTest::newRow("negative") << QByteArray("[kanalactive]\r\n0=-4\r\n") << 0 << 0;
}

void OnAirChoiceTest::countsTheRows()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, build);
    QFETCH(int, size);

    kavalo::testing::TestProgramFolder folder;
    // Null means that no file is written, which is a different case from a file without a count.
    if (!settings.isNull())
        folder.WriteSettings(settings.toStdString());
    QCOMPARE(OnAirRowsToBuild(), build);
    QCOMPARE(OnAirRowsToSize(), size);
}

QTEST_GUILESS_MAIN(OnAirChoiceTest)
#include "onairchoice.moc"
