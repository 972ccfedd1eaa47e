// A document into day files: which days, which names, and nothing on a fault.
#include "xmltv/xmltvconversion.h"

#include "data/atomicfile.h"
#include "data/inifile.h"
#include "support/xmltvdocuments.h"
#include "support/xmltvfolder.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

// A fixed date, because documents below have their times written out, such as 20250312180000.
const QDate Today(2025, 3, 12);

struct Folder : XmltvDayFolder {
    Folder() : XmltvDayFolder(Today) {}
};

} // namespace

class XmltvConversionTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheDaysFromTheFirstAsked_data()
    {
        QTest::addColumn<int>("from");   // days after Today
        QTest::addColumn<int>("first");
        // The document runs from three days before Today to two days after it. From -1 gives four
        // days, from 1 gives two, and from -9 gives only the six that the document has.
        QTest::newRow("from yesterday, the document starts earlier") << -1 << -1;
        QTest::newRow("from a day within") << 1 << 1;
        QTest::newRow("from before the document") << -9 << -3;
    }

    void writesTheDaysFromTheFirstAsked()
    {
        QFETCH(int, from);
        QFETCH(int, first);
        Folder folder;
        const XmltvConversion result =
            folder.Convert(folder.Document(TwoChannelsDocument(Today.addDays(-3), 6)), Today.addDays(from));
        QCOMPARE(result.failure, QString());
        QVERIFY(result.today);
        std::vector<QDate> expected;
        // The last day is Today + 2, since six days starting at Today - 3 end there.
        for (QDate date = Today.addDays(first); date <= Today.addDays(2); date = date.addDays(1))
            expected.push_back(date);
        QCOMPARE(result.days, expected);
        // In the first two rows the document does have this day, so it is missing because it was
        // not asked for.
        QVERIFY(!std::filesystem::exists(folder.Day(Today.addDays(first - 1))));
        for (QDate date : expected) {
            // The header gives the number of channels under 0 and their names from 1 on.
            const std::string text = ReadWholeFile(folder.Day(date)).value();
            // As the download stores a day: CR LF line ends.
            QVERIFY(text.starts_with("[info]\r\n0=2\r\n1=ETV\r\n2=ETV 2\r\n"));
            QVERIFY(text.ends_with("\r\n"));
            // Two CRs in a row would mean that a line end had been translated twice.
            QVERIFY(text.find("\r\r") == std::string::npos);
        }
    }

    // One stray date (a broken clock, a typing slip) must not fill the
    // folder: the days written are those of the same listing without it.
    void leavesOutWhatLiesFarFromTheListingsDays_data()
    {
        QTest::addColumn<QByteArray>("stray");
        QTest::addColumn<int>("untitled");
        QTest::addColumn<int>("farOff");
        // The channel is one the document already has, so only the date can be the reason for
        // leaving the programme out.
        const auto at = [](const char* start) {
            return "<programme start=\"" + QByteArray(start) + "\" channel=\"etv.err.ee\"><title>Eksinud</title></programme>\n";
        };
        QTest::newRow("1970") << at("19700101000000 +0000") << 0 << 1;
        QTest::newRow("2099") << at("20990601120000 +0000") << 0 << 1;
        QTest::newRow("year 1") << at("00010101120000 +0000") << 0 << 1;
        QTest::newRow("9999-01-01") << at("99990101000000 +0000") << 0 << 1;
        // One stray at each end, so neither the earliest nor the latest date of the document can
        // be taken as the listing's own.
        QTest::newRow("both ends") << at("19700101000000") + at("20990601120000") << 0 << 2;
        // The listing's last day is 14 March, so 29 March is the 15th day after it and already
        // counts as far off.
        QTest::newRow("15 days after the last") << at("20250329120000 +0000") << 0 << 1;
        // Both lie within Today, so the missing title alone leaves them out. A title of blanks
        // counts as none.
        QTest::newRow("an empty and a missing title")
            << QByteArray("<programme start=\"20250312150000\" stop=\"20250312153000\" channel=\"etv.err.ee\"><title>  </title></programme>\n"
                          "<programme start=\"20250312153000\" stop=\"20250312154000\" channel=\"etv.err.ee\"><desc>Kirjeldus</desc></programme>\n")
            << 2 << 0;
        // Outside the days written, so not kept, yet told as what it is.
        QTest::newRow("untitled in 2099")
            << QByteArray("<programme start=\"20990601120000 +0000\" channel=\"etv.err.ee\"><title/></programme>\n") << 1
            << 0;
    }

    void leavesOutWhatLiesFarFromTheListingsDays()
    {
        QFETCH(QByteArray, stray);
        QFETCH(int, untitled);
        QFETCH(int, farOff);
        QByteArray document = TwoChannelsDocument(Today.addDays(-3), 6);
        Folder plain;
        // The same listing without the stray gives the expected days. It has to be converted
        // before the insertion below changes the document.
        const XmltvConversion without = plain.Convert(plain.Document(document), Today.addDays(-1));
        // Just before the closing tag, so the stray is read after every good programme.
        document.insert(document.lastIndexOf("</tv>"), stray);
        Folder folder;
        const XmltvConversion result = folder.Convert(folder.Document(document), Today.addDays(-1));
        QCOMPARE(result.failure, QString());
        QVERIFY(result.today);
        QCOMPARE(result.days, without.days);
        QCOMPARE(result.skipped.untitled, untitled);
        QCOMPARE(result.skipped.farOff, farOff);
        // The one more is the document itself, which lies in the same folder. A day file written
        // for a stray date would raise the count even if result.days did not name it.
        QCOMPARE(int(std::distance(std::filesystem::directory_iterator(folder.Path()), {})),
                 int(without.days.size()) + 1);
        for (QDate date : without.days)
            QCOMPARE(ReadWholeFile(folder.Day(date)), ReadWholeFile(plain.Day(date)));
    }

    void writesFromYesterdayToTwoWeeksAhead()
    {
        Folder folder;
        const XmltvConversion result =
            folder.Convert(folder.Document(TwoChannelsDocument(Today.addDays(-10), 40)), Today.addDays(-1));
        // Yesterday, today and the days ahead. The document has days on both sides of that range,
        // from Today - 10 to Today + 29, so both ends are cut by the conversion.
        QCOMPARE(result.days.size(), std::size_t{1 + 1 + XmltvDaysAhead});
        QCOMPARE(result.days.front(), Today.addDays(-1));
        QCOMPARE(result.days.back(), Today.addDays(XmltvDaysAhead));
        // Days outside the range asked for are not reported as left out; the counts are for
        // programmes with something wrong in them.
        QCOMPARE(result.skipped.Total(), 0);
    }

    void tellsWhatWasLeftOutInOneLine_data()
    {
        QTest::addColumn<int>("malformed");
        QTest::addColumn<int>("untitled");
        QTest::addColumn<int>("farOff");
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing") << 0 << 0 << 0 << QString();
        // A count of one takes the singular "saade", and the kinds with a count of zero are not
        // mentioned. The next row has the other form and the sum, 2 + 1 + 3 = 6.
        QTest::newRow("one far") << 0 << 0 << 1 << u"Allikast jäeti välja 1 saade: 1 kava päevadest kaugel"_s;
        QTest::newRow("all three") << 2 << 1 << 3
                                   << u"Allikast jäeti välja 6 saadet: 2 vigast, 1 pealkirjata, 3 kava päevadest kaugel"_s;
    }

    void tellsWhatWasLeftOutInOneLine()
    {
        QFETCH(int, malformed);
        QFETCH(int, untitled);
        QFETCH(int, farOff);
        QFETCH(QString, line);
        QCOMPARE(feed::SkippedProgrammesText({malformed, untitled, farOff}), line);
    }

    void namesTheChannelsByLanguage()
    {
        Folder folder;
        // The programme comes before its channel is declared, the Estonian name stands last among
        // three, first.ee is declared twice, and third.ee has no name at all.
        const QByteArray document =
            "<tv>\n"
            "<programme start=\"20250312180000 +0000\" channel=\"first.ee\"><title>Uudised</title></programme>\n"
            "<channel id=\"second.ee\"><display-name lang=\"ru\">Второй</display-name>"
            "<display-name lang=\"en\">Second</display-name><display-name lang=\"et\">Teine</display-name></channel>\n"
            "<channel id=\"first.ee\"><display-name lang=\"en\">First</display-name></channel>\n"
            "<channel id=\"first.ee\"><display-name lang=\"et\">Esimene uuesti</display-name></channel>\n"
            "<channel id=\"third.ee\"/>\n"
            "</tv>\n";
        const XmltvConversion result = folder.Convert(folder.Document(document), Today.addDays(-1));
        QCOMPARE(result.failure, QString());
        QStringList channels;
        for (const XmltvChannel& channel : result.channels)
            channels << channel.code + u'=' + channel.name;
        // Estonian wins over the other languages wherever it stands, a second declaration does not
        // rename a channel, and the id serves where there is no name. First precedes Teine
        // although the element of second.ee comes earlier.
        QCOMPARE(channels, (QStringList{u"First=First"_s, u"Teine=Teine"_s, u"third.ee=third.ee"_s}));
    }

    void writesNothingForAFaultyDocument_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("failure");
        const QByteArray good = TwoChannelsDocument(Today, 2);
        // Only the end is missing, so nearly all of the programmes can be read. No day may be
        // written before the document has been read to its end.
        QTest::newRow("cut short") << good.left(good.size() - 30) << u"allikas ei ole XMLTV-kava"_s;
        QTest::newRow("gzip cut short") << Gzipped(good).left(200) << u"allikas ei ole XMLTV-kava"_s;
        // Well-formed XML, so the name of the root has to be checked and not only the syntax.
        QTest::newRow("another root") << QByteArray("<rss><channel/></rss>") << u"allikas ei ole XMLTV-kava"_s;
        QTest::newRow("no XML") << QByteArray("[info]\nolemas=1\n") << u"allikas ei ole XMLTV-kava"_s;
    }

    void writesNothingForAFaultyDocument()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, failure);
        Folder folder;
        const XmltvConversion result = folder.Convert(folder.Document(document), Today.addDays(-1));
        QCOMPARE(result.failure, failure);
        // The detail goes beyond the reason shown. Its wording is not compared, only that there is
        // one.
        QVERIFY(!result.detail.isEmpty());
        QVERIFY(result.days.empty());
        QVERIFY(!std::filesystem::exists(folder.Day(Today)));
    }

    void tellsAFolderItCannotWrite()
    {
        Folder folder;
        const std::filesystem::path document = folder.Document(TwoChannelsDocument(Today, 1));
        // Calls the conversion directly to choose the day's path. doc.xml is the document just
        // written, a file, so no folder can be made under that name and storing must fail, even
        // for a user who may write anywhere.
        const XmltvConversion result = ConvertXmltvDocument(document, Today.addDays(-1), Today, [&](QDate) {
            return folder.Path() / "doc.xml" / "day.ini";   // under a file: no folder
        });
        // Tells a storing that failed from a faulty document, as here the document is good.
        QVERIFY(result.notStored);
        QCOMPARE(result.failure, u"kava ei saa salvestada"_s);
    }

    void tellsADocumentWithoutToday()
    {
        Folder folder;
        // The document has tomorrow only. That is no failure, since the day is still written; the
        // caller learns from `today` that there is nothing for the current day.
        const XmltvConversion result =
            folder.Convert(folder.Document(TwoChannelsDocument(Today.addDays(1), 1)), Today.addDays(-1));
        QCOMPARE(result.failure, QString());
        QVERIFY(!result.today);
        QCOMPARE(result.days, std::vector<QDate>{Today.addDays(1)});
    }
};

QTEST_GUILESS_MAIN(XmltvConversionTest)
#include "xmltvconversion.moc"
