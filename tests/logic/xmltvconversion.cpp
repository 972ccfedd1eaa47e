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
        for (QDate date = Today.addDays(first); date <= Today.addDays(2); date = date.addDays(1))
            expected.push_back(date);
        QCOMPARE(result.days, expected);
        QVERIFY(!std::filesystem::exists(folder.Day(Today.addDays(first - 1))));
        for (QDate date : expected) {
            const std::string text = ReadWholeFile(folder.Day(date)).value();
            // As the download stores a day: CR LF line ends.
            QVERIFY(text.starts_with("[info]\r\n0=2\r\n1=ETV\r\n2=ETV 2\r\n"));
            QVERIFY(text.ends_with("\r\n"));
            QVERIFY(text.find("\r\r") == std::string::npos);
        }
    }

    void namesTheChannelsByLanguage()
    {
        Folder folder;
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
        QCOMPARE(channels, (QStringList{u"First=First"_s, u"Teine=Teine"_s, u"third.ee=third.ee"_s}));
    }

    void writesNothingForAFaultyDocument_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("failure");
        const QByteArray good = TwoChannelsDocument(Today, 2);
        QTest::newRow("cut short") << good.left(good.size() - 30) << u"allikas ei ole XMLTV-kava"_s;
        QTest::newRow("gzip cut short") << Gzipped(good).left(200) << u"allikas ei ole XMLTV-kava"_s;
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
        QVERIFY(!result.detail.isEmpty());
        QVERIFY(result.days.empty());
        QVERIFY(!std::filesystem::exists(folder.Day(Today)));
    }

    void tellsAFolderItCannotWrite()
    {
        Folder folder;
        const std::filesystem::path document = folder.Document(TwoChannelsDocument(Today, 1));
        const XmltvConversion result = ConvertXmltvDocument(document, Today.addDays(-1), Today, [&](QDate) {
            return folder.Path() / "doc.xml" / "day.ini";   // under a file: no folder
        });
        QVERIFY(result.notStored);
        QCOMPARE(result.failure, u"kava ei saa salvestada"_s);
    }

    void tellsADocumentWithoutToday()
    {
        Folder folder;
        const XmltvConversion result =
            folder.Convert(folder.Document(TwoChannelsDocument(Today.addDays(1), 1)), Today.addDays(-1));
        QCOMPARE(result.failure, QString());
        QVERIFY(!result.today);
        QCOMPARE(result.days, std::vector<QDate>{Today.addDays(1)});
    }
};

QTEST_GUILESS_MAIN(XmltvConversionTest)
#include "xmltvconversion.moc"
