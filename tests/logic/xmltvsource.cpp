// The key's text as a source, and a trial run of a source: the real client
// against a scripted server on loopback, real files, the clock frozen.
#include "update/xmltvsource.h"

#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/paths.h"
#include "support/onairfiles.h"
#include "support/scriptedhttpserver.h"
#include "support/xmltvdocuments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

// A data table stores each cell by its meta type, so Kind needs one before addColumn and QFETCH
// can carry it. The macro has to stand at global scope, outside every namespace.
Q_DECLARE_METATYPE(kavalo::XmltvSource::Kind)

namespace {

// The documents and the frozen clock are both set from this date, so the results don't depend on
// the day the tests are run.
const QDate Today(2025, 3, 12);

// Turns the callback of TryXmltvSource into a return value by running the event loop until the
// callback has filled found. An empty optional means that no answer came within 20 seconds; a
// trial that failed is a filled result with ok false. Callers therefore check the optional first
// and ok after it.
std::optional<XmltvTrialResult> Try(const XmltvSource& source)
{
    QObject context;
    std::optional<XmltvTrialResult> found;
    TryXmltvSource(source, &context, [&](const XmltvTrialResult& result) { found = result; });
    if (!QTest::qWaitFor([&] { return found.has_value(); }, 20000))
        return std::nullopt;
    return found;
}

QByteArray Bytes(const std::string& bytes) { return QByteArray::fromStdString(bytes); }

} // namespace

class XmltvSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // libcurl takes a proxy from these variables. One set on the machine running the tests
        // would draw the loopback requests away from the scripted server.
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    // QTest calls this first and then runs readsTheKeysText once for each row. The address column
    // holds what parsing must leave, not the text that was typed.
    void readsTheKeysText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<XmltvSource::Kind>("kind");
        QTest::addColumn<QString>("address");
        using Kind = XmltvSource::Kind;
        // No text, or blanks alone, is a valid setting that means no source. It must parse to
        // Kind::None and not count as a refusal.
        QTest::newRow("empty") << u""_s << Kind::None << u""_s;
        QTest::newRow("blanks") << u"  \t"_s << Kind::None << u""_s;
        QTest::newRow("http") << u"http://epg.example.ee/tv.xml"_s << Kind::Web << u"http://epg.example.ee/tv.xml"_s;
        // Blanks are cut at the two ends only; the port and the query belong to the address and
        // must come through unchanged.
        QTest::newRow("https, a port, a query, blanks around")
            << u" https://epg.example.ee:8443/xmltv.xml.gz?lang=et "_s << Kind::Web
            << u"https://epg.example.ee:8443/xmltv.xml.gz?lang=et"_s;
        // The scheme is recognised whatever its case, but the address keeps the spelling it was
        // given.
        QTest::newRow("scheme in capitals") << u"HTTP://epg.example.ee/tv.xml"_s << Kind::Web
                                            << u"HTTP://epg.example.ee/tv.xml"_s;
        QTest::newRow("absolute path") << u"/home/mari/.xmltv/tv.xml"_s << Kind::File << u"/home/mari/.xmltv/tv.xml"_s;
        // A file URL ends up as a plain path with its escapes decoded: tv%20kava.xml becomes "tv
        // kava.xml". A blank is thus fine in a path, while the next table refuses a bare one in a
        // web address.
        QTest::newRow("file URL") << u"file:///home/mari/tv%20kava.xml"_s << Kind::File
                                  << u"/home/mari/tv kava.xml"_s;
        QTest::newRow("file URL of localhost") << u"file://localhost/var/lib/xmltv/tv.xml"_s << Kind::File
                                               << u"/var/lib/xmltv/tv.xml"_s;
    }

    void readsTheKeysText()
    {
        QFETCH(QString, text);
        QFETCH(XmltvSource::Kind, kind);
        QFETCH(QString, address);
        QString refusal;
        const auto source = ParseXmltvSource(text, &refusal);
        QVERIFY2(source, qPrintable(refusal));
        QCOMPARE(source->kind, kind);
        QCOMPARE(source->address, address);
    }

    void refusesWhatNamesNoDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("relative path") << u"tv.xml"_s;
        QTest::newRow("home folder sign") << u"~/tv.xml"_s;
        QTest::newRow("ftp") << u"ftp://epg.example.ee/tv.xml"_s;
        QTest::newRow("no host") << u"http:///tv.xml"_s;
        // With a single slash the rest is read as a path, so the URL has no host to ask.
        QTest::newRow("one slash") << u"http:/epg.example.ee/tv.xml"_s;
        QTest::newRow("blank inside") << u"http://epg.example.ee/tv kava.xml"_s;
        QTest::newRow("line break inside") << u"http://epg.example.ee/\ntv.xml"_s;
        QTest::newRow("file URL of another host") << u"file://server/share/tv.xml"_s;
        // The slash at the end is enough to refuse it: the test makes no such folder, so the
        // answer must come from the text.
        QTest::newRow("a folder") << u"/home/mari/"_s;
        // Without a scheme or a leading slash this is neither a web address nor an absolute path,
        // even though it looks like a host.
        QTest::newRow("schedule server folder") << u"epg.example.ee/tv.xml"_s;
    }

    void refusesWhatNamesNoDocument()
    {
        QFETCH(QString, text);
        QString refusal;
        QCOMPARE(ParseXmltvSource(text, &refusal), std::nullopt);
        // The reason must be filled in together with the empty result, since a caller has nothing
        // else to show.
        QVERIFY(!refusal.isEmpty());
    }

    void triesASourceWithoutTouchingTheProgramsFiles_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("web") << true << false;
        QTest::newRow("web, gzip") << true << true;
        QTest::newRow("file") << false << false;
        QTest::newRow("file, gzip") << false << true;
    }

    void triesASourceWithoutTouchingTheProgramsFiles()
    {
        QFETCH(bool, web);
        QFETCH(bool, compressed);
        TestProgramFolder folder;
        ScopedClockForTests clock(QDateTime(Today, QTime(20, 0)));
        // Three days starting yesterday are 11, 12 and 13 March. Today is among them, so the trial
        // succeeds, and the counts below must be 2 channels and 3 days.
        QByteArray document = TwoChannelsDocument(Today.addDays(-1), 3);
        if (compressed)
            document = Gzipped(document);
        ScriptedHttpServer server;
        server.Answer({ScriptedHttpServer::Response(200, document.toStdString()), false, {}});
        QTemporaryDir elsewhere;
        // The name stays tv.xml for the gzip rows too, and so does the web address, so compression
        // can't be told from the extension.
        const QString file = elsewhere.filePath(u"tv.xml"_s);
        ReplaceFileAtomically(file.toStdString(), document.toStdString());

        const XmltvSource source = web ? XmltvSource{XmltvSource::Kind::Web, QString::fromStdString(server.BaseAddress()) + u"tv.xml"_s}
                                       : XmltvSource{XmltvSource::Kind::File, file};
        const auto result = Try(source);
        QVERIFY(result);
        QVERIFY2(result->ok, qPrintable(result->failure));
        QCOMPARE(result->channels, 2);
        QCOMPARE(result->days, 3);
        // The data folder must not even be created: a trial reports on a source and stores nothing
        // of it.
        QVERIFY(!std::filesystem::exists(DataFolder()));
        // Hidden files are listed as well, so a temporary left beside the source under a dotted
        // name would fail the test.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"tv.xml"_s});
    }

    void saysWhyATrialFailed_data()
    {
        // Each answer is a whole HTTP response. The failure must match exactly, the detail only in
        // its beginning, and days is the number of days found even though the trial failed.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("detail");   // how the machine's own words begin
        QTest::addColumn<int>("days");
        const QByteArray other = TwoChannelsDocument(Today.addDays(3), 2);
        // A sound document for 15 and 16 March: it converts, so days is 2, yet the trial fails
        // because today is not in it.
        QTest::newRow("another day only") << Bytes(ScriptedHttpServer::Response(200, other.toStdString()))
                                          << u"Allikas ei sisalda tänase päeva kava"_s << QString() << 2;
        const QByteArray good = TwoChannelsDocument(Today, 1);
        // Cutting 40 bytes off the end and adding an unfinished tag makes the XML break off inside
        // an element, so the detail starts with the parser's position.
        QTest::newRow("malformed")
            << Bytes(ScriptedHttpServer::Response(200, good.left(good.size() - 40).toStdString() + "<programme"))
            << u"Allikas ei ole XMLTV-kava."_s << u"line "_s << 0;
        QTest::newRow("a web page") << Bytes(ScriptedHttpServer::Response(200, "<html><body>Logi sisse</body></html>"))
                                    << u"See on veebileht, mitte XMLTV-kava."_s << u"this is a web page"_s << 0;
        // The lower-case doctype already breaks the XML rules on the first line, so the detail is
        // the parser's. The reason must still be the web page, as in the row above, where the page
        // is well-formed.
        QTest::newRow("a web page that is no XML")
            << Bytes(ScriptedHttpServer::Response(200, "<!doctype html>\n<html><meta charset=utf-8><p>Logi sisse"))
            << u"See on veebileht, mitte XMLTV-kava."_s << u"line 1"_s << 0;
        QTest::newRow("not found") << Bytes(ScriptedHttpServer::Response(404, "none"))
                                   << u"Server vastas veaga 404."_s << QString() << 0;
        QTest::newRow("an empty answer") << Bytes(ScriptedHttpServer::Response(200, ""))
                                         << u"Server saatis tühja vastuse."_s << QString() << 0;
        // Unlike the row above, the server did send a body, but it holds nothing besides the XML
        // declaration. The two cases have different reasons.
        QTest::newRow("no element") << Bytes(ScriptedHttpServer::Response(200, "<?xml version=\"1.0\"?>\n"))
                                    << u"Allikas on tühi."_s << u"the document is empty"_s << 0;
    }

    void saysWhyATrialFailed()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        QFETCH(QString, detail);
        QFETCH(int, days);
        TestProgramFolder folder;
        ScopedClockForTests clock(QDateTime(Today, QTime(20, 0)));
        ScriptedHttpServer server;
        server.Answer({answer.toStdString(), false, {}});
        const auto result = Try({XmltvSource::Kind::Web, QString::fromStdString(server.BaseAddress()) + u"tv.xml"_s});
        QVERIFY(result);
        QVERIFY(!result->ok);
        // The reason in Estonian alone; the machine's words apart.
        QCOMPARE(result->failure, failure);
        QVERIFY2(result->detail.startsWith(detail), qPrintable(result->detail));
        QCOMPARE(result->days, days);
    }

    void saysWhyAFileCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");   // in a fresh folder; "" the folder itself
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");

        // A null array here means that no file is written at all, while the "empty" row gives a
        // non-null array of length zero and so gets a real file of 0 bytes.
        QTest::newRow("missing") << u"missing.xml"_s << QByteArray() << u"Sellist faili ei ole."_s;
        QTest::newRow("a folder") << QString() << QByteArray() << u"See on kaust, mitte fail."_s;
        QTest::newRow("empty") << u"tv.xml"_s << QByteArray("") << u"Allikas on tühi."_s;
        QTest::newRow("a web page saved") << u"tv.xml"_s << QByteArray("<!DOCTYPE html>\n<html><body/></html>")
                                          << u"See on veebileht, mitte XMLTV-kava."_s;
    }

    void saysWhyAFileCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
        // Tests for null and not for empty; otherwise the file of 0 bytes would never be made and
        // the row would report a missing file.
        if (!bytes.isNull()) {
            // The file object ends with this block, which closes it and flushes the bytes before
            // the trial reads the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const auto result = Try({XmltvSource::Kind::File, path});
        QVERIFY(result);
        QVERIFY(!result->ok);
        QCOMPARE(result->failure, failure);
        // The parser's "line ..." belongs in detail; the reason shown to a person must be free of
        // it.
        QVERIFY(!result->failure.contains(u"line"_s));
    }
};

// Gives the tests a QCoreApplication, whose event loop the waiting in Try needs, without asking
// for a display.
QTEST_GUILESS_MAIN(XmltvSourceTest)
#include "xmltvsource.moc"
