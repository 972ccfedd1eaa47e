// The demo day texts must be day files Kavalo reads as a real listing: the
// presence mark, every channel from the morning past midnight in broadcast
// order, three fields an entry, Windows-1257 Estonian.
#include "demoday.h"

#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/codepage.h"
#include "data/daytext.h"
#include "data/fields.h"
#include "data/inifile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace kavalo;

namespace {

std::filesystem::path Path(const QTemporaryDir& dir) { return dir.path().toStdString(); }

// Starts the program named by the environment variable KAVALO_FEED and waits up to 30 seconds for
// its end. The caller owns the process and gets it back, so one expression can run it and read the
// exit code, and stderr can still be read afterwards.
QProcess& RunFeed(QProcess& process, const QStringList& arguments)
{
    process.start(qEnvironmentVariable("KAVALO_FEED"), arguments);
    process.waitForFinished(30000);
    return process;
}

} // namespace

class DemoDayTest : public QObject {
    Q_OBJECT

private slots:
    // The dates sit at awkward places in the calendar: 29 February exists only in leap years, and
    // the night of 31 December runs into another year.
    void makesADayKavaloReads_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("2004-03-06") << QDate(2004, 3, 6);
        QTest::newRow("leap day") << QDate(2024, 2, 29);
        QTest::newRow("new year's eve") << QDate(2026, 12, 31);
    }

    void makesADayKavaloReads()
    {
        QFETCH(QDate, date);
        const std::string text = feed::DemoDayText(date);
        QVERIFY(text.ends_with('\n'));
        QVERIFY(text.find('\r') == std::string::npos);
        QVERIFY(text.find('\0') == std::string::npos);
        // The byte D5 is this letter in Windows-1257. In UTF-8 it would be the two bytes C3 95, so
        // a text left in UTF-8 fails here.
        QVERIFY2(text.find("\xd5nne 13") != std::string::npos, "Windows-1257 \xd5 for the capital O tilde");

        // Read it as Kavalo does after storing it.
        QTemporaryDir dir;
        const std::filesystem::path file = Path(dir) / "day.ini";
        ReplaceFileAtomically(file, StoredDayText(text));
        const IniFile day(file);

        // The fallback values, 0 here and "x" below, differ from the expected 1, so a missing key
        // cannot pass for the presence mark.
        QCOMPARE(day.ReadInteger("info", "olemas", 0), 1);
        QCOMPARE(day.ReadString("info", "olemas", "x"), std::string("1"));
        const auto& channels = feed::DemoChannels();
        QVERIFY(channels.size() >= 8 && channels.size() <= 12);
        QCOMPARE(day.ReadInteger("info", "0", 0), int(channels.size()));

        int longTitles = 0;
        int longDescriptions = 0;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const std::string& code = channels[c].code;
            // Key 0 of [info] holds the count and the codes follow from key 1, so channels[0] is
            // looked up under "1". The order must be that of DemoChannels().
            QCOMPARE(day.ReadString("info", std::to_string(c + 1), ""), code);
            const int count = day.ReadInteger(code, "0", 0);
            QVERIFY2(count >= 10, code.c_str());
            // Starts below the lowest key accepted for a first entry. Each later key must be
            // strictly greater than the one before, so two entries at the same time fail as well
            // as swapped ones.
            int previous = 0;
            for (int k = 1; k <= count; ++k) {
                const std::string entry = day.ReadString(code, std::to_string(k), "");
                const std::string where = code + " " + std::to_string(k) + ": " + entry;
                QVERIFY2(entry.size() <= 2047, where.c_str());
                const std::vector<std::string> fields = SplitFields(entry, '|');
                QVERIFY2(fields.size() == 3, where.c_str());
                // Hours need their leading zero: "06:30" has five characters with the colon at
                // index 2, while "6:30" has four and fails.
                QVERIFY2(fields[0].size() == 5 && fields[0][2] == ':', where.c_str());
                QVERIFY2(!fields[1].empty(), where.c_str());
                const int key = BroadcastTimeKey(fields[0]);
                QVERIFY2(key > previous, where.c_str());
                if (k == 1)
                    QVERIFY2(key >= 600 && key <= 900, where.c_str());
                // The last entry must lie past midnight, where keys go on from 2400 instead of
                // starting again at 0. Sorted by plain clock time, 01:30 would come before 22:00
                // and the order check would fail.
                if (k == count)
                    QVERIFY2(key >= 2400 && key < 2900, where.c_str());
                previous = key;
                // The comparison adds 1 when true. Lengths are taken after decoding, so they count
                // characters of the shown text.
                longTitles += DecodeText(fields[1]).size() > 45;
                longDescriptions += DecodeText(fields[2]).size() >= 300;
            }
        }
        QVERIFY2(longTitles >= 5, qPrintable(QString::number(longTitles)));
        QVERIFY2(longDescriptions >= 5, qPrintable(QString::number(longDescriptions)));
    }

    // The text must depend on the date alone: two calls for one date agree, which rules out a
    // random or clock-driven part, and the next date gives another text.
    void daysDiffer()
    {
        const QDate date(2004, 3, 6);
        QCOMPARE(feed::DemoDayText(date), feed::DemoDayText(date));
        QVERIFY(feed::DemoDayText(date) != feed::DemoDayText(date.addDays(1)));
    }

    void programWritesThreeDays()
    {
        QTemporaryDir dir;
        // The folder does not exist yet, so the program has to create it.
        const std::filesystem::path folder = Path(dir) / "kava";
        QProcess process;
        QCOMPARE(RunFeed(process, {QStringLiteral("demo"), QString::fromStdString(folder.string())}).exitCode(), 0);

        std::vector<QDate> dates;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // Holds for each entry in the folder, so a temporary file left behind under another
            // extension fails the test.
            QCOMPARE(entry.path().extension().string(), std::string(".txt"));
            dates.push_back(QDate::fromString(QString::fromStdString(entry.path().stem().string()), u"yyyy-MM-dd"));
        }
        // A directory iterator gives no particular order, and the checks below need the dates
        // ascending to show three days in a row.
        std::sort(dates.begin(), dates.end());
        QCOMPARE(dates.size(), std::size_t{3});
        QCOMPARE(dates[0].addDays(1), dates[1]);
        QCOMPARE(dates[1].addDays(1), dates[2]);
        // With the middle date at most one day off, today is among the three. The slack also
        // covers a midnight that falls between the program's run and this line.
        QVERIFY(std::abs(dates[1].daysTo(QDate::currentDate())) <= 1);
        for (const QDate& date : dates)
            QCOMPARE(ReadWholeFile(folder / (date.toString(u"yyyy-MM-dd").toStdString() + ".txt")).value(),
                     feed::DemoDayText(date));
    }

    void programWritesSettings()
    {
        QTemporaryDir dir;
        const std::filesystem::path file = Path(dir) / "program" / "data.ini";
        QProcess process;
        QCOMPARE(RunFeed(process, {QStringLiteral("settings"), QString::fromStdString(file.string())}).exitCode(), 0);

        const IniFile settings(file);
        // The fallback is 1, so the setting must really be in the file as 0.
        QCOMPARE(settings.ReadInteger("seaded", "updateprompt", 1), 0);
        const int count = settings.ReadInteger("kanalactive", "0", 0);
        QVERIFY(count >= 3 && count <= 10);
        const std::string day = feed::DemoDayText(QDate(2004, 3, 6));
        for (int i = 1; i <= count; ++i) {
            const std::string code = settings.ReadString("kanalactive", std::to_string(i), "");
            // The line breaks on both sides make this match only a section heading that has its
            // line to itself, so each active channel has entries in the demo day.
            QVERIFY2(day.find("\n[" + code + "]\n") != std::string::npos, code.c_str());
            QVERIFY(!settings.ReadString("kanalinimed", code, "").empty());
        }
        QCOMPARE(DecodeText(settings.ReadString("kanalinimed", "kanal2", "")), QStringLiteral("Kanal 2"));
    }

    // Without arguments the program ends with 2, and the usage text goes to stderr, not stdout.
    void printsUsageForOtherArguments()
    {
        QProcess process;
        QCOMPARE(RunFeed(process, {}).exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("usage"));
    }
};

QTEST_GUILESS_MAIN(DemoDayTest)
#include "test_demoday.moc"
