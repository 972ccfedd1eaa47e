// kavalo-feed xmltv as a schedule server runs it: the program on real files,
// standard input and gzip, its errors, and the day texts it writes fetched
// over HTTP from Debian's webfsd by the program's own download code and
// shown by its own on-air choice.
#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/dayfilefaults.h"
#include "data/daytext.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairchoice.h"
#include "support/onairfiles.h"
#include "support/statichttpserver.h"
#include "support/xmltvdocuments.h"
#include "update/curlhttpget.h"
#include "update/scheduleupdate.h"
#include "xmltv/xmltvconversion.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace kavalo;
using namespace Qt::StringLiterals;
using kavalo::testing::Gzipped;
using kavalo::testing::TestProgramFolder;

namespace {

// What one run of the program left behind. A status of -1 stands for a run without a normal exit,
// so it cannot be mistaken for the 0, 1 or 2 the tests expect.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program once with the given arguments and standard input, and collects its status and
// both output streams. It waits up to 60 seconds.
Run Feed(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(qEnvironmentVariable("KAVALO_FEED"), arguments);
    process.waitForStarted();
    process.write(input);
    // Closing the channel gives the program its end of input. Without it, a run that reads "-"
    // would wait for more until the time is up. With no input given, the program sees an empty
    // stream.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // The exit code means something only after a normal exit, so a crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Two days of Estonian channels as a grabber writes them: a DOCTYPE,
// entities, several languages, sub-titles and episode numbers.
QByteArray Listing(QDate day)
{
    const QString d0 = day.toString(u"yyyyMMdd");
    const QString d1 = day.addDays(1).toString(u"yyyyMMdd");
    // D0 and D1 stand for the day and the next one, and are replaced only right after a quotation
    // mark: for 14 January 2025, "D0063000 becomes "20250114063000. The times leave gaps on
    // purpose: ETV has nothing from 09:00 to 19:00 or from 19:30 to 22:00, and its film runs over
    // midnight to 01:30. The last programme, at 07:30 the next morning, gives the second day its
    // text.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
               "<tv source-info-name=\"test\" generator-info-name=\"hand\">\n"
               "  <channel id=\"ETV.ee\"><display-name lang=\"et\">ETV</display-name></channel>\n"
               "  <channel id=\"Kanal2.ee\"><display-name>Kanal 2</display-name></channel>\n"
               "  <programme start=\"D0063000 +0200\" stop=\"D0090000 +0200\" channel=\"ETV.ee\">\n"
               "    <title lang=\"en\">Morning TV</title><title lang=\"et\">Terevisioon</title>\n"
               "    <desc lang=\"en\">Morning news.</desc><desc lang=\"et\">Hommikune\n      otsesaade &amp; uudised.</desc>\n"
               "  </programme>\n"
               "  <programme start=\"D0190000 +0200\" stop=\"D0193000 +0200\" channel=\"ETV.ee\">\n"
               "    <title lang=\"et\">&#213;nne 13</title><sub-title lang=\"et\">Kadunud ratas</sub-title>\n"
               "    <episode-num system=\"xmltv_ns\">0.1479.</episode-num>\n"
               "    <desc lang=\"et\">Tartu maja elanikud.</desc><category>sari</category>\n"
               "  </programme>\n"
               "  <programme start=\"D0220000 +0200\" stop=\"D1013000 +0200\" channel=\"ETV.ee\">\n"
               "    <title>Mõrv Orient Ekspressil</title>\n"
               "  </programme>\n"
               "  <programme start=\"D0100000 +0200\" stop=\"D0110000 +0200\" channel=\"Kanal2.ee\">\n"
               "    <title>Kodutunne</title>\n"
               "  </programme>\n"
               "  <programme start=\"D1073000 +0200\" stop=\"D1080000 +0200\" channel=\"ETV.ee\">\n"
               "    <title>Terevisioon</title>\n"
               "  </programme>\n"
               "</tv>\n")
        .replace(u"\"D0"_s, u'"' + d0)
        .replace(u"\"D1"_s, u'"' + d1)
        .toUtf8();
}

std::filesystem::path Path(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Hidden files are listed too, so a temporary file with a leading dot would show up in the
// comparisons. Sorting by name lets the tests compare whole lists.
QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Most tests start the program through Feed and look at its status, its streams and the files it
// wrote. Two go further and set its day texts against Kavalo's own code:
// makesTheCodesTheProgramMakes against the conversion, servesWhatTheProgramShows against download
// and display. A slot ending in _data supplies the rows for the slot named without it.
class XmltvFeedTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // libcurl takes proxies from these variables. With one set, the download from the local
        // test server could go to a proxy instead. Qt Test runs this slot once, before the others.
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    // The two flags are independent, so the four rows cover each pairing of plain or gzip with
    // file or standard input. All must give the same day texts.
    void writesOneDayTextPerBroadcastDay_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("standardInput");
        QTest::newRow("a file") << false << false;
        QTest::newRow("a gzip file") << true << false;
        QTest::newRow("standard input") << false << true;
        QTest::newRow("gzip on standard input") << true << true;
    }

    void writesOneDayTextPerBroadcastDay()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, standardInput);
        const QDate day(2025, 1, 14);
        QByteArray listing = Listing(day);
        if (compressed)
            listing = Gzipped(listing);
        QTemporaryDir dir;
        // A name that says nothing: gzip is known by its first bytes.
        const QString input = dir.path() + u"/listing.xml"_s;
        ReplaceFileAtomically(Path(input), listing.toStdString());
        const QString out = dir.path() + u"/web"_s;

        // As INPUT, "-" means standard input. The file is written in both cases but named only in
        // the second.
        const Run run = standardInput ? Feed({u"xmltv"_s, u"-"_s, out}, listing) : Feed({u"xmltv"_s, input, out});
        QVERIFY2(run.status == 0, run.err.constData());
        // A listing with nothing to skip leaves stderr empty; a note there would mean that a
        // programme was dropped.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(Files(out), (QStringList{u"2025-01-14.txt"_s, u"2025-01-15.txt"_s}));

        const std::string text = ReadWholeFile(Path(out + u"/2025-01-14.txt"_s)).value();
        // Shows the conversion rules byte for byte. The Estonian title and description win over
        // the English ones, and the line break inside the description becomes a single space.
        // Episode numbers in xmltv_ns count from 0, so "0.1479." reads as season 1, episode 1480.
        // A gap gets an entry "Saateid ei ole" at the stop time before it: 09:00, 19:30 and 01:30
        // for ETV. The film that ends at 01:30 stays with the day it began, which makes six
        // entries.
        QCOMPARE(text,
                 std::string("[info]\n0=2\n1=ETV\n2=Kanal 2\nolemas=1\n"
                             "[ETV]\n0=6\n1=06:30|Terevisioon|Hommikune otsesaade & uudised.\n"
                             "2=09:00|Saateid ei ole|\n"
                             "3=19:00|\xd5nne 13|Kadunud ratas. Hooaeg 1, osa 1480. Tartu maja elanikud.\n"
                             "4=19:30|Saateid ei ole|\n"
                             "5=22:00|M\xf5rv Orient Ekspressil|\n6=01:30|Saateid ei ole|\n"
                             "[Kanal 2]\n0=2\n1=10:00|Kodutunne|\n2=11:00|Saateid ei ole|\n"));
    }

    void takesTheChannelsAndLanguagesAsked()
    {
        QTemporaryDir dir;
        const QString input = dir.path() + u"/listing.xml"_s;
        ReplaceFileAtomically(Path(input), Listing(QDate(2025, 1, 14)).toStdString());
        // Each line maps a channel id to the code used in the day text, and the order of the lines
        // becomes the order of the channels. Here that is the reverse of the listing's own order.
        ReplaceFileAtomically(Path(dir.path() + u"/channels"_s), "# order of the list\nKanal2.ee=kanal2\nETV.ee=etv\n");
        const QString out = dir.path() + u"/web"_s;
        // Mixes both ways to give an option its value, as the next argument and after an equals
        // sign.
        const Run run = Feed({u"xmltv"_s, u"--channels"_s, dir.path() + u"/channels"_s, u"--lang=en"_s,
                              u"--time-zone"_s, u"UTC"_s, input, out});
        QVERIFY2(run.status == 0, run.err.constData());
        const std::string text = ReadWholeFile(Path(out + u"/2025-01-14.txt"_s)).value();
        // In UTC, 10:00 +0200 is 08:00, and the codes come from the channels file instead of the
        // display names.
        QVERIFY2(text.starts_with("[info]\n0=2\n1=kanal2\n2=etv\nolemas=1\n[kanal2]\n0=2\n1=08:00|Kodutunne|\n"),
                 text.c_str());
        // Terevisioon starts at 06:30 +0200, which is 04:30 in UTC, before this day text begins.
        // It is therefore entered at 05:00, with its true start told ahead of the description. The
        // language asked for picks the English title and description.
        QVERIFY2(text.find("\n1=05:00|Morning TV|Algas kell 04:30. Morning news.\n") != std::string::npos, text.c_str());
    }

    void makesTheCodesTheProgramMakes()
    {
        // Names that are codes, one that is not (Õ), none, and two alike.
        const QByteArray listing =
            "<tv>\n"
            "<channel id=\"etv.err.ee\"><display-name lang=\"et\">ETV</display-name></channel>\n"
            "<channel id=\"ohtu.ee\"><display-name lang=\"et\">\xc3\x95htu</display-name></channel>\n"
            "<channel id=\"Nimeta.ee\"/>\n"
            "<channel id=\"a.ee\"><display-name lang=\"en\">Duo</display-name></channel>\n"
            "<channel id=\"b.ee\"><display-name>duo</display-name></channel>\n"
            "<channel id=\"life.ee\"><display-name lang=\"en\">Life</display-name>"
            "<display-name lang=\"et\">Life TV</display-name></channel>\n"
            "<programme start=\"20250114120000 +0000\" channel=\"etv.err.ee\"><title>Uudised</title></programme>\n"
            "</tv>\n";
        QTemporaryDir dir;
        const std::filesystem::path input = Path(dir.filePath(u"listing.xml"_s));
        ReplaceFileAtomically(input, listing.toStdString());
        // Runs the same listing through kavalo-feed here and through Kavalo's own conversion
        // below, so that the two sets of codes can be compared.
        const Run run = Feed({u"xmltv"_s, dir.filePath(u"listing.xml"_s), dir.filePath(u"web"_s)});
        QVERIFY2(run.status == 0, run.err.constData());

        const QDate day(2025, 1, 14);
        const std::filesystem::path program = Path(dir.filePath(u"program.ini"_s));
        // Both ends of the range are the same day, so only that one is asked for. The callback
        // names the file for a date; a different date would go to other.ini and leave program.ini
        // alone.
        const XmltvConversion converted =
            ConvertXmltvDocument(input, day, day, [&](QDate date) { return date == day ? program : Path(dir.filePath(u"other.ini"_s)); });
        QCOMPARE(converted.failure, QString());

        const IniFile fed(Path(dir.filePath(u"web/2025-01-14.txt"_s)));
        const IniFile stored(program);
        QStringList fedCodes;
        QStringList storedCodes;
        // Only the first channel has a programme, yet all six must be in [info], in the order of
        // the listing.
        for (int k = 1; k <= 6; ++k) {
            fedCodes << QString::fromStdString(fed.ReadString("info", std::to_string(k), ""));
            storedCodes << QString::fromStdString(stored.ReadString("info", std::to_string(k), ""));
        }
        QCOMPARE(fedCodes, storedCodes);
        // Comparing the two lists is not enough, since a key missing from both would read as empty
        // on each side. The checks from here on name the codes. A display name that can serve is
        // used as it stands; otherwise the channel id is taken in lower case, as for Nimeta.ee.
        QCOMPARE(fedCodes.first(), u"ETV"_s);
        QCOMPARE(fedCodes[1], u"ohtu.ee"_s);
        QCOMPARE(fedCodes[2], u"nimeta.ee"_s);
        // "Duo" and "duo" differ only in case, so neither can be a code of its own and both
        // channels fall back to their ids.
        QCOMPARE(fedCodes[3], u"a.ee"_s);
        QCOMPARE(fedCodes[4], u"b.ee"_s);
        // The Estonian name is preferred although the English one comes first in the listing.
        QCOMPARE(fedCodes[5], u"Life TV"_s);
    }

    void refusesBadInputAndReplacesNothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        // The third line closes tv while programme is still open. Column 7 is the last character
        // of that line, the end of the wrong tag.
        QTest::newRow("malformed XML") << "<tv>\n  <programme start=\"20250114\" channel=\"a\">\n  </tv>\n"_ba
                                       << u"listing: line 3, column 7: "_s;
        QTest::newRow("cut short") << Listing(QDate(2025, 1, 14)).left(700) << u"listing: line 1"_s;
        // An empty input gets a message of its own instead of a parser position.
        QTest::newRow("an empty document") << QByteArray() << u"listing: the document is empty;"_s;
        QTest::newRow("not XML") << "[info]\n0=1\n"_ba << u"listing: line 1, column 1: "_s;
        QTest::newRow("a web page") << "<html><body/></html>"_ba
                                    << u"listing: this is a web page, not an XMLTV listing;"_s;
        QTest::newRow("not XMLTV") << "<listing/>"_ba
                                   << u"listing: this is no XMLTV listing: its root element is <listing>, not <tv>;"_s;
        // This one is well formed but would give no day text, so it counts as a failure and not as
        // a successful run without output.
        QTest::newRow("no programmes") << "<tv><channel id=\"a\"><display-name>A</display-name></channel></tv>"_ba
                                       << u"holds no programmes of the chosen channels"_s;
        // Overwrites eight bytes after the start of the data. The first bytes stay, so the input
        // is still recognised as gzip and fails only while it is being unpacked and parsed.
        QTest::newRow("damaged gzip") << Gzipped(Listing(QDate(2025, 1, 14))).replace(20, 8, "garbage!")
                                      << u"listing: line "_s;
        QTest::newRow("gzip cut short") << Gzipped(Listing(QDate(2025, 1, 14))).left(300)
                                        << u"the gzip data is cut short"_s;
    }

    void saysAFolderIsNoFile()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + u"/listing"_s);
        // The program inherits the current folder, so the short name "listing" finds its target
        // and appears in the message without the temporary path. That allows an exact comparison
        // below. KAVALO_FEED must therefore not be a path relative to the folder the tests were
        // started in.
        QDir::setCurrent(dir.path());
        const Run run = Feed({u"xmltv"_s, u"listing"_s, dir.path() + u"/web"_s});
        QCOMPARE(run.status, 1);
        QCOMPARE(QString::fromUtf8(run.err), u"kavalo-feed: listing: is a folder, not a file\n"_s);
    }

    void refusesBadInputAndReplacesNothing()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString out = dir.path() + u"/web"_s;
        QDir().mkpath(out);
        // Yesterday's good day text stays whatever the new listing holds.
        const std::string good = "[info]\n0=0\nolemas=1\n";
        ReplaceFileAtomically(Path(out + u"/2025-01-14.txt"_s), good);
        // The input is named "listing", without an extension, for each row; the expected messages
        // begin with that name.
        ReplaceFileAtomically(Path(dir.path() + u"/listing"_s), input.toStdString());
        QDir::setCurrent(dir.path());
        const Run run = Feed({u"xmltv"_s, u"listing"_s, out});
        // Status 1 is for input that cannot be used, 2 for wrong arguments.
        QCOMPARE(run.status, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        QVERIFY(run.err.startsWith("kavalo-feed: "));
        // One failure is one line, whatever the cause, so a log gets a single entry per run.
        QCOMPARE(run.err.count('\n'), 1);
        // Neither a new day text nor a temporary file, hidden or not, may be left next to the old
        // one.
        QCOMPARE(Files(out), QStringList{u"2025-01-14.txt"_s});
        QCOMPARE(ReadWholeFile(Path(out + u"/2025-01-14.txt"_s)).value(), good);
    }

    void countsSkippedProgrammesOnOneLine()
    {
        // Five programmes, of which only the first is taken. It has no stop, no offset and no
        // channel element for "a", and none of that disqualifies it. The second lacks the channel
        // attribute and the fifth has a blank one, which makes the 2 without a channel. "kell 12"
        // is no date, and the fourth stops at 12:00 after starting at 13:00.
        const QByteArray listing =
            "<tv><programme start=\"20250114100000\" channel=\"a\"><title>Hea</title></programme>"
            "<programme start=\"20250114110000\"><title>Kanalita</title></programme>"
            "<programme start=\"kell 12\" channel=\"a\"><title>Halb</title></programme>"
            "<programme start=\"20250114130000\" stop=\"20250114120000\" channel=\"a\"><title>Tagurpidi</title></programme>"
            "<programme start=\"20250114140000\" channel=\" \"><title>Tühi</title></programme></tv>"_ba;
        QTemporaryDir dir;
        const Run run = Feed({u"xmltv"_s, u"-"_s, dir.path()}, listing);
        // Skipping is no failure as long as something is left to write, so the status stays 0 and
        // the counts go to stderr.
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, "kavalo-feed: skipped 4 programmes: 2 without a channel, 1 with a start that does not "
                          "read, 1 with a stop before the start\n"_ba);
    }

    // A stray date writes no day of its own, however far off, and is told.
    void writesOnlyTheListingsDays_data()
    {
        QTest::addColumn<QByteArray>("stray");
        QTest::addColumn<QByteArray>("told");
        // The days named are those of the ordinary programmes, 14 and 15 January. The stray one
        // must not widen that span, or its own date would be within reach of itself.
        const QByteArray far = "kavalo-feed: skipped 1 programme: 1 more than 14 days from the listing's days, "
                               "2025-01-14 to 2025-01-15\n";
        // Builds a programme for a known channel with a title, so that its date is the only reason
        // to skip it.
        const auto at = [](const char* start) {
            return "<programme start=\"" + QByteArray(start) + "\" channel=\"ETV.ee\"><title>Eksinud</title></programme>";
        };
        QTest::newRow("1970") << at("19700101000000 +0000") << far;
        QTest::newRow("2099") << at("20990601120000 +0200") << far;
        QTest::newRow("year 1") << at("00010101120000 +0000") << far;
        QTest::newRow("9999-01-01") << at("99990101000000 +0000") << far;
        // The start times lie within the listing's days, so only the title can be the reason. An
        // empty title and a missing one are counted together.
        QTest::newRow("an empty and a missing title")
            << "<programme start=\"20250114120000 +0200\" channel=\"ETV.ee\"><title></title></programme>"
               "<programme start=\"20250114121000 +0200\" channel=\"Kanal2.ee\"><desc>Vaid kirjeldus</desc></programme>"_ba
            << "kavalo-feed: skipped 2 programmes: 2 without a title\n"_ba;
    }

    void writesOnlyTheListingsDays()
    {
        QFETCH(QByteArray, stray);
        QFETCH(QByteArray, told);
        const QByteArray listing = Listing(QDate(2025, 1, 14));
        QTemporaryDir dir;
        // The listing without the stray programmes serves as the measure: the same files with the
        // same contents must come out of the second run.
        const Run plain = Feed({u"xmltv"_s, u"-"_s, dir.path() + u"/plain"_s}, listing);
        QByteArray odd = listing;
        // Puts the stray programmes before the closing tag, which makes them the last ones read.
        odd.insert(odd.lastIndexOf("</tv>"), stray);
        const Run run = Feed({u"xmltv"_s, u"-"_s, dir.path() + u"/odd"_s}, odd);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, told);
        const QStringList files = Files(dir.path() + u"/odd"_s);
        QCOMPARE(files, Files(dir.path() + u"/plain"_s));
        // Comparing names alone would miss a stray that got into an existing day. An entry at
        // 12:00 would break up the gap ETV has from 09:00 to 19:00, for example.
        for (const QString& file : files)
            QCOMPARE(ReadWholeFile(Path(dir.path() + u"/odd/"_s + file)),
                     ReadWholeFile(Path(dir.path() + u"/plain/"_s + file)));
    }

    void explainsItsArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // Help that was asked for goes to stdout with status 0, while the same kind of text after
        // a mistake goes to stderr with 2.
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << u"--channels FILE"_s;
        QTest::newRow("xmltv --help") << QStringList{u"xmltv"_s, u"--help"_s} << 0 << u"--time-zone ZONE"_s;
        QTest::newRow("nothing") << QStringList{} << 2 << u"usage: kavalo-feed"_s;
        QTest::newRow("xmltv alone") << QStringList{u"xmltv"_s} << 2 << u"xmltv needs INPUT and DIR"_s;
        QTest::newRow("one argument too few") << QStringList{u"xmltv"_s, u"a.xml"_s} << 2 << u"usage:"_s;
        QTest::newRow("one too many") << QStringList{u"xmltv"_s, u"a"_s, u"b"_s, u"c"_s} << 2 << u"usage:"_s;
        QTest::newRow("an unknown option") << QStringList{u"xmltv"_s, u"--days"_s, u"3"_s, u"a"_s, u"b"_s} << 2
                                           << u"unknown option --days"_s;
        QTest::newRow("an unknown short one") << QStringList{u"xmltv"_s, u"-x"_s, u"a"_s, u"b"_s} << 2
                                              << u"unknown option -x"_s;
        // The option stands last, after both positional arguments, so options are read there too
        // and the missing value is noticed.
        QTest::newRow("a value missing") << QStringList{u"xmltv"_s, u"a"_s, u"b"_s, u"--lang"_s} << 2
                                         << u"--lang needs a value"_s;
        QTest::newRow("an unknown time zone") << QStringList{u"xmltv"_s, u"--time-zone=Mars/Olympus"_s, u"a"_s, u"b"_s}
                                              << 2 << u"unknown time zone Mars/Olympus"_s;
        QTest::newRow("no languages") << QStringList{u"xmltv"_s, u"--lang="_s, u"a"_s, u"b"_s} << 2
                                      << u"--lang needs at least one language"_s;
        // The arguments themselves are in order here and the file is what fails, hence 1 and not
        // 2.
        QTest::newRow("an input that is not there") << QStringList{u"xmltv"_s, u"/nonexistent/a.xml"_s, u"b"_s} << 1
                                                     << u"/nonexistent/a.xml: cannot open"_s;
        // Standard input is empty in this run, which would be an error of its own. The message
        // must be about the channels file instead.
        QTest::newRow("a channels file that is not there")
            << QStringList{u"xmltv"_s, u"--channels"_s, u"/nonexistent/ch"_s, u"-"_s, u"b"_s} << 1
            << u"/nonexistent/ch: cannot read the channels file"_s;
    }

    void explainsItsArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        QTemporaryDir dir;
        // Several rows name the output folder as plain "b". Working inside the temporary folder
        // keeps such a folder from landing elsewhere and lets the last check look for it.
        QDir::setCurrent(dir.path());
        const Run run = Feed(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(QString::fromUtf8(status == 0 ? run.out : run.err).contains(says), (run.out + run.err).constData());
        // An error must leave stdout empty, so that a caller who reads it does not take a message
        // for output.
        if (status != 0)
            QVERIFY(run.out.isEmpty());
        // None of the rows, help included, may create the output folder.
        QVERIFY(!QFileInfo::exists(dir.path() + u"/b"_s));
    }

    // The whole road: kavalo-feed writes into a folder that webfsd serves,
    // the program's download code fetches today's text and stores it, and
    // the on-air choice shows what the listing has on air.
    void servesWhatTheProgramShows()
    {
        // A fixed date, which the test clock below presents as today, so the result does not
        // depend on when the test runs.
        const QDate today(2025, 1, 14);
        QTemporaryDir web;
        const Run run = Feed({u"xmltv"_s, u"-"_s, web.path()}, Gzipped(Listing(today)));
        QVERIFY2(run.status == 0, run.err.constData());

        StaticHttpServer server(web.path());
        QVERIFY2(server.Running(), qPrintable(server.Error()));
        TestProgramFolder folder;
        // Both channels are active, but only ETV has a display name. The row for the other one is
        // expected to show its code, "Kanal 2".
        folder.WriteSettings("[kanalactive]\r\n0=2\r\n1=ETV\r\n2=Kanal 2\r\n[kanalinimed]\r\nETV=ETV\r\n");
        // 19:15 lies inside the programme that runs from 19:00 to 19:30.
        ScopedClockForTests clock(QDateTime(today, QTime(19, 15)));
        // Records message boxes instead of having them wait for a click, and lets the test check
        // that no download raised one.
        ScopedMessageRecorderForTests boxes;

        int rebuilds = 0;
        CurlHttpGet http;
        ScheduleUpdate update(http, {[&] { ++rebuilds; }, {}, {}}, server.BaseAddress());
        // The downloader and the update need each other: update is built on http, and only then
        // can the callbacks lead back into it. They must be set before the first check starts a
        // download.
        http.SetOnDoneString([&](const std::string& result) { update.DownloadDone(result); });
        http.SetOnError([&](const HttpFailure&) { update.DownloadFailed(); });
        update.CheckScheduleAtStartup();
        // The macro keeps the event loop running while it waits, which lets the download go on.
        // Each fetch is expected to bring at least two rebuilds.
        QTRY_VERIFY_WITH_TIMEOUT(rebuilds >= 2, 20000);
        QVERIFY(boxes.Shown().empty());
        // What is stored is the served text after StoredDayText, so the comparison applies the
        // same step to the file in the web folder.
        QCOMPARE(ReadWholeFile(DayFile(today)).value(),
                 StoredDayText(ReadWholeFile(Path(web.path() + u"/2025-01-14.txt"_s)).value()));

        // Puts the texts of one on-air row into a single string of name, time and title, with a
        // missing text as an empty one. The search starts from the first record on each call, so a
        // row can be asked for again after the clock has moved. A fault in the day file gives a
        // string that matches none of the expected rows.
        const auto row = [](int r) {
            ScheduleEntry record = FirstOnAirRecord;
            OnAirRowTexts texts;
            DayFileFaultReport faults;
            ChooseOnAirRow(r, record, texts, faults);
            if (!faults.Faults().empty())
                return u"malformed entries"_s;
            return DecodeText(texts.name.value_or("")) + u' ' + DecodeText(texts.time.value_or("")) + u' ' +
                   DecodeText(texts.title.value_or(""));
        };
        QCOMPARE(row(1), u"ETV 19:00 Õnne 13"_s);
        // The only programme on this channel ended at 11:00, so the entry that fills the rest of
        // the day is still the current one at 19:15.
        QCOMPARE(row(2), u"Kanal 2 11:00 Saateid ei ole"_s);
        // At 00:45 the calendar date has changed, but the film from 22:00 runs until 01:30 and
        // must still be found in the day text of the evening before.
        clock.Set(QDateTime(today.addDays(1), QTime(0, 45)));
        QCOMPARE(row(1), u"ETV 22:00 Mõrv Orient Ekspressil"_s);
        // The next morning the minute check fetches the new day.
        clock.Set(QDateTime(today.addDays(1), QTime(6, 0)));
        // The count so far is kept because the minute check must bring two more rebuilds; the ones
        // from the first download would satisfy a fixed number at once.
        const int before = rebuilds;
        update.CheckScheduleEveryMinute();
        QTRY_VERIFY_WITH_TIMEOUT(rebuilds >= before + 2, 20000);
        QVERIFY(boxes.Shown().empty());
        // At 06:00 the new day has been fetched but its first ETV programme starts at 07:30, so
        // the row has no start time to show and gives dashes.
        QCOMPARE(row(1), u"ETV ---- Saateid ei ole"_s);
        clock.Set(QDateTime(today.addDays(1), QTime(7, 45)));
        // At 07:45 the programme from 07:30 to 08:00 is on. It exists only in the second day text,
        // so this row also shows that the new file is the one being read.
        QCOMPARE(row(1), u"ETV 07:30 Terevisioon"_s);
    }
};

QTEST_GUILESS_MAIN(XmltvFeedTest)
#include "test_xmltvfeed.moc"
