// The download from an XMLTV source: the real client against a scripted
// server on loopback, real files in a temporary folder, the clock frozen.
// The main window's part is a log of the hooks it gives.
#include "update/xmltvupdate.h"

#include "data/atomicfile.h"
#include "data/channelnames.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/dayfilefaults.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairchoice.h"
#include "support/onairfiles.h"
#include "support/scriptedhttpserver.h"
#include "support/xmltvdocuments.h"
#include "update/curlhttpget.h"
#include "update/scheduleupdate.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;
using namespace std::chrono_literals;

namespace {

// Day files, documents and the frozen clock all count from this date; the expected file names such
// as 2025-03-12.ini depend on it.
const QDate Today(2025, 3, 12);

QDateTime At(QDate date, int hour, int minute) { return QDateTime(date, QTime(hour, minute)); }

// Builds the raw response for the server's script. Each line in headers must bring its own "\r\n",
// as the callers write it.
std::string Reply(int status, const QByteArray& body, std::string_view headers = {})
{
    return ScriptedHttpServer::Response(status, body.toStdString(), headers);
}

// The line breaks on both sides make this match a whole header line, not a part of a longer one.
// The last header matches too, because the empty line that ends the headers follows it.
bool HasHeaderLine(const std::string& request, const std::string& line)
{
    return request.find("\r\n" + line + "\r\n") != std::string::npos;
}

// Looks for the name alone, whatever its value. The break before it and the colon after it keep it
// from matching inside another name.
bool HasHeader(const std::string& request, const std::string& name)
{
    return request.find("\r\n" + name + ":") != std::string::npos;
}

// Every file of the data folder with its bytes and modification time.
using Snapshot = std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>;
// A folder that does not exist yet gives an empty snapshot, because the error code overload
// doesn't throw. The times are kept beside the bytes so that a file rewritten with the same
// content still shows as a change.
Snapshot DataFiles()
{
    Snapshot files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), error))
        files[entry.path().filename().string()] = {ReadWholeFile(entry.path()).value_or(""),
                                                   std::filesystem::last_write_time(entry.path())};
    return files;
}

// Gives the row as name, start time and title for the minute the frozen clock shows, read from the
// stored day files. An entry that can't be understood turns the whole text into "malformed
// entries", so a comparison fails visibly instead of showing half a row.
QString Row(int row)
{
    ScheduleEntry record = FirstOnAirRecord;
    OnAirRowTexts texts;
    DayFileFaultReport faults;
    ChooseOnAirRow(row, record, texts, faults);
    if (!faults.Faults().empty())
        return u"malformed entries"_s;
    return DecodeText(texts.name.value_or("")) + u' ' + DecodeText(texts.time.value_or("")) + u' ' +
           DecodeText(texts.title.value_or(""));
}

// The default tells a missing key from one that is there but empty. The file is opened anew on
// each call, so a change made by the update is seen.
std::string Setting(std::string_view section, std::string_view key)
{
    return IniFile(SettingsFile()).ReadString(section, key, "<none>");
}

// Joins the parts as the main window would: UseSource writes the settings, Uuenda starts the
// update, the client fetches from the scripted server, and its two callbacks hand the outcome back
// to update. Tests judge the result by the rebuild count, the recorded boxes, the status and the
// files in the folder.
struct Fixture {
    Fixture()
    {
        // The cache belongs to the class and outlives a fixture, so it is emptied before this
        // test's settings are read.
        IniFile::ForgetCachedFilesForTests();
        // The callbacks look up update when they run, not now. A test can therefore replace the
        // ScheduleUpdate, as a restart of the program does, and the same client then serves the
        // new one.
        http.SetOnDoneString([this](const std::string& result) { update->DownloadDone(result); });
        http.SetOnError([this](const HttpFailure& failure) { update->DownloadFailed(failure); });
        update = std::make_unique<ScheduleUpdate>(
            http, ScheduleUpdateHooks{[this] { ++rebuilds; }, {}, {}}, server.BaseAddress());
    }

    // The text in more follows directly after the address, so it still belongs to the section
    // seaded until it opens a section of its own.
    void UseSource(const QString& address, const std::string& more = {})
    {
        folder.WriteSettings("[seaded]\r\nxmltvaddress=" + EncodeText(address) + "\r\n" + more);
    }
    QString WebAddress() const { return QString::fromStdString(server.BaseAddress()) + u"epg/tv.xml.gz"_s; }

    // "Uuenda", and waits for its end.
    bool Uuenda()
    {
        // Both counts are taken before the start, so the wait ends on an effect of this run and
        // not of an earlier one. A run ends in rebuilt rows or in a message box, so true means
        // finished, not successful; callers look at the boxes to tell which. False means that 30
        // seconds went by.
        const int before = rebuilds;
        const std::size_t boxesBefore = boxes.Shown().size();
        update->DownloadOnRequest();
        return QTest::qWaitFor([&] { return !UpdateInProgress && (rebuilds > before || boxes.Shown().size() > boxesBefore); },
                               30000);
    }

    // The order of these members matters. They are destroyed from the last to the first, so update
    // goes while the client it refers to, the server, the frozen clock and the folder still exist.
    TestProgramFolder folder;
    ScopedClockForTests clock{At(Today, 20, 15)};
    ScopedMessageRecorderForTests boxes;
    ScriptedHttpServer server;
    CurlHttpGet http;
    int rebuilds = 0;
    std::unique_ptr<ScheduleUpdate> update;
};

} // namespace

class XmltvUpdateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void initTestCase()
    {
        // libcurl would follow a proxy named here and the requests would miss the scripted server
        // on loopback.
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }
    // QTest calls init and cleanup around every row of a table as well as every plain test, so no
    // row sees the files, requests or boxes of another. The cleanup runs even when a check has
    // ended the test early.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void storesEveryDayAndShowsTheCurrentMinute_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << false;
        QTest::newRow("gzip") << true;
    }

    void storesEveryDayAndShowsTheCurrentMinute()
    {
        QFETCH(bool, compressed);
        // Covers 11, 12 and 13 March, so today is the second day of the document.
        const QByteArray document = TwoChannelsDocument(Today.addDays(-1), 3);
        f->server.Answer({Reply(200, compressed ? Gzipped(document) : document), false, {}});
        f->UseSource(f->WebAddress());

        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(f->server.RequestCount(), std::size_t{1});
        // The path comes from the source's address, and its .gz ending is the same for the plain
        // row: the name does not decide whether the body is unpacked.
        QVERIFY(f->server.Requests()[0].starts_with("GET /epg/tv.xml.gz HTTP/1.0\r\n"));
        QVERIFY(!HasHeader(f->server.Requests()[0], "If-None-Match"));
        // Each covered day gets its own file. In its section info, key 0 holds the number of
        // channels, the keys from 1 their names, and olemas=1 marks the day as present.
        for (QDate date = Today.addDays(-1); date <= Today.addDays(1); date = date.addDays(1)) {
            const IniFile day(DayFile(date));
            QCOMPARE(day.ReadString("info", "0", ""), "2");
            QCOMPARE(day.ReadString("info", "1", ""), "ETV");
            QCOMPARE(day.ReadString("info", "2", ""), "ETV 2");
            QCOMPARE(day.ReadInteger("info", "olemas", 0), 1);
        }
        QVERIFY(!std::filesystem::exists(DayFile(Today.addDays(2))));
        // Nothing was chosen before, so the update writes a choice: key 0 is the count, here both
        // channels of the document.
        QCOMPARE(Setting("kanalactive", "0"), "2");
        // A title in this document is the channel's name, the number of the day within the
        // document and the hour. At 20:15 on its second day ETV therefore shows "ETV 2 20",
        // started at 20:00; for the channel "ETV 2" the title is "ETV 2 2 20".
        QCOMPARE(Row(1), u"ETV 20:00 ETV 2 20"_s);
        QCOMPARE(Row(2), u"ETV 2 20:00 ETV 2 2 20"_s);
        // No new fetch is made: at 07:30 on the next day the row must come from the file already
        // stored for 13 March, the document's third day.
        f->clock.Set(At(Today.addDays(1), 7, 30));
        QCOMPARE(Row(2), u"ETV 2 07:00 ETV 2 3 7"_s);
    }

    // What a document's days leave out is told in the quiet status, not as a
    // failure, and stays until the next download.
    void tellsTheProgrammesLeftOutQuietly()
    {
        QByteArray document = TwoChannelsDocument(Today.addDays(-1), 3);
        // Adds two programmes that can't be stored: one in the year 2099, far from the document's
        // other days, and one at 23:30 today with an empty title. They make up the 2 in the
        // expected text, 1 for each cause.
        document.insert(document.lastIndexOf("</tv>"),
                        "<programme start=\"20990101120000\" channel=\"etv.err.ee\"><title>Eksinud</title></programme>\n"
                        "<programme start=\"20250312233000\" channel=\"etv.err.ee\"><title/></programme>\n");
        f->server.Answer({Reply(200, document), false, {}});
        f->UseSource(f->WebAddress());
        // Started as a check, not on request, so that what there is to tell goes to the status and
        // no box opens.
        f->update->StartScheduleDownload(DownloadOrder::ByCheck);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress && f->update->Status().Shown(), 30000);
        const QString told = u"Allikast jäeti välja 2 saadet: 1 pealkirjata, 1 kava päevadest kaugel"_s;
        QCOMPARE(f->update->Status().Text(), told);
        QVERIFY(!f->update->Status().Failed());
        QCOMPARE(f->boxes.Texts(), QStringList());
        const Snapshot files = DataFiles();
        // Day files are named by their date, so those starting with "20" are the days. Three means
        // that the programme of 2099 got no file of its own.
        QCOMPARE(std::count_if(files.begin(), files.end(), [](const auto& file) { return file.first.starts_with("20"); }),
                 3);
        // The next minute's check has nothing to fetch, and it must not clear the text either.
        f->clock.Set(At(Today, 20, 16));
        f->update->CheckScheduleEveryMinute();
        QCOMPARE(f->update->Status().Text(), told);
    }

    void asksAgainWithTheValidatorsAndKeepsTheDaysOnA304()
    {
        // The first answer brings both validators and the second says that nothing changed. The
        // second request has to carry both back exactly as they came, the quotation marks of the
        // ETag included.
        f->server.Answer({{Reply(200, TwoChannelsDocument(Today, 2),
                                 "ETag: \"v1-abc\"\r\nLast-Modified: Wed, 12 Mar 2025 04:00:00 GMT\r\n"),
                           false, {}},
                          {Reply(304, {}, "ETag: \"v1-abc\"\r\n"), false, {}}});
        f->UseSource(f->WebAddress());
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        const Snapshot before = DataFiles();
        // Makes sure that there is a stored day to compare; two empty snapshots would be equal as
        // well.
        QVERIFY(before.count("2025-03-12.ini"));
        f->clock.Set(At(Today, 21, 0));

        const int rebuilds = f->rebuilds;
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        // A 304 stores no day but still rebuilds the rows, exactly once, so the display moves on
        // to the programme of 21:00.
        QCOMPARE(f->rebuilds, rebuilds + 1);
        QCOMPARE(f->server.RequestCount(), std::size_t{2});
        const std::string second = f->server.Requests()[1];
        QVERIFY2(HasHeaderLine(second, "If-None-Match: \"v1-abc\""), second.c_str());
        QVERIFY2(HasHeaderLine(second, "If-Modified-Since: Wed, 12 Mar 2025 04:00:00 GMT"), second.c_str());
        Snapshot after = DataFiles();
        // Only the note of when it was fetched changes.
        after.erase("xmltv.ini");
        Snapshot days = before;
        days.erase("xmltv.ini");
        // The comparison covers modification times, so it also shows that the day files were not
        // rewritten with the same content.
        QVERIFY(after == days);
        QCOMPARE(Row(1), u"ETV 21:00 ETV 1 21"_s);
    }

    void aDayRemovedByHandComesBack_data()
    {
        QTest::addColumn<bool>("web");
        QTest::newRow("web") << true;
        QTest::newRow("file") << false;
    }

    void aDayRemovedByHandComesBack()
    {
        QFETCH(bool, web);
        const QByteArray document = TwoChannelsDocument(Today, 2);
        // The answers follow the web row's course: the whole document, then a 304 for the second
        // run, then the whole document again. A 304 is of no use when a stored day is gone, so the
        // same run has to ask once more, this time without validators.
        f->server.Answer({{Reply(200, document, "ETag: \"v1\"\r\n"), false, {}},
                          {Reply(304, {}), false, {}},
                          {Reply(200, document, "ETag: \"v1\"\r\n"), false, {}}});
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(u"tv.xml"_s);
        ReplaceFileAtomically(file.toStdString(), document.toStdString());
        f->UseSource(web ? f->WebAddress() : file);
        QVERIFY(f->Uuenda());
        // The source itself stays as it was. Only the missing day can make the second run convert
        // it again.
        std::filesystem::remove(DayFile(Today));

        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(Row(1), u"ETV 20:00 ETV 1 20"_s);
        if (web) {
            // One request in the first run and two in the second. The validator is sent in the
            // first of those two and left out of the other; sending it again could only bring
            // another 304.
            QCOMPARE(f->server.RequestCount(), std::size_t{3});
            QVERIFY(HasHeader(f->server.Requests()[1], "If-None-Match"));
            QVERIFY(!HasHeader(f->server.Requests()[2], "If-None-Match"));
        } else {
            QCOMPARE(f->server.RequestCount(), std::size_t{0});
        }
    }

    // A validator longer than the state file gives back is not kept, so it
    // is never sent back cut: the next fetch is a whole one.
    void aValidatorTooLongToKeepIsNotSentBack()
    {
        // With its quotation marks the value is 3002 characters long. Sent back cut, it would be a
        // different validator from the one the server gave.
        const std::string etag = "\"" + std::string(3000, 'e') + "\"";
        f->server.Answer({{Reply(200, TwoChannelsDocument(Today, 2), "ETag: " + etag + "\r\n"), false, {}},
                          {Reply(200, TwoChannelsDocument(Today, 2), "ETag: " + etag + "\r\n"), false, {}}});
        f->UseSource(f->WebAddress());
        QVERIFY(f->Uuenda());
        f->clock.Set(At(Today, 21, 0));
        QVERIFY(f->Uuenda());
        QCOMPARE(f->server.RequestCount(), std::size_t{2});
        const std::string second = f->server.Requests()[1];
        QVERIFY2(!HasHeader(second, "If-None-Match"), second.substr(0, 200).c_str());
        QCOMPARE(f->boxes.Texts(), QStringList());
    }

    void aNewSourceIsFetchedWhole()
    {
        f->server.Answer({Reply(200, TwoChannelsDocument(Today, 1), "ETag: \"v1\"\r\n"), false, {}});
        f->UseSource(f->WebAddress());
        QVERIFY(f->Uuenda());
        // Only the query differs, but that makes it another source. The ETag "v1" belongs to the
        // old address and must not go out with the new one.
        f->UseSource(f->WebAddress() + u"?other"_s);
        QVERIFY(f->Uuenda());
        QCOMPARE(f->server.RequestCount(), std::size_t{2});
        QVERIFY(!HasHeader(f->server.Requests()[1], "If-None-Match"));
    }

    void aDocumentThatFailsIsToldOnce_data()
    {
        // The document is what the server sends, status the quiet text that must stand afterwards,
        // and storedDays the files then in the data folder, in order of their names.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("storedDays");
        const QByteArray good = TwoChannelsDocument(Today, 2);
        // Half a document with a broken start tag after it. No day from the readable half may be
        // stored: beside the file written in advance only the source's own xmltv.ini appears.
        QTest::newRow("malformed") << good.left(good.size() / 2) + "<programme start=\"x\"><title>"
                                   << u"Uuendamine ebaõnnestus: allikas ei ole XMLTV-kava"_s
                                   << QStringList{u"2025-03-11.ini"_s, u"xmltv.ini"_s};
        QTest::newRow("a web page") << QByteArray("<html><body>Palun logi sisse</body></html>")
                                    << u"Uuendamine ebaõnnestus: see on veebileht, mitte XMLTV-kava"_s
                                    << QStringList{u"2025-03-11.ini"_s, u"xmltv.ini"_s};
        // The document is sound and its days, 14 and 15 March, are stored. The update still counts
        // as failed, because the day the user is looking at is missing.
        QTest::newRow("other days only") << TwoChannelsDocument(Today.addDays(2), 2)
                                         << u"Uuendamine ebaõnnestus: Allikas ei sisalda tänase päeva kava"_s
                                         << QStringList{u"2025-03-11.ini"_s, u"2025-03-14.ini"_s, u"2025-03-15.ini"_s,
                                                        u"xmltv.ini"_s};
    }

    void aDocumentThatFailsIsToldOnce()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, status);
        QFETCH(QStringList, storedDays);
        // A day file from before, which no document in the table covers. Its bytes are compared at
        // the end, so an update that cleared or rewrote it would be noticed.
        f->folder.WriteDay(Today.addDays(-1), "[info]\r\nolemas=1\r\n");
        const std::string yesterday = ReadWholeFile(DayFile(Today.addDays(-1))).value();
        f->server.Answer({Reply(200, document), false, {}});
        f->UseSource(f->WebAddress());
        int told = 0;
        // Counts how often the status changes. Two checks with the same outcome must give one
        // change, otherwise a lasting failure would be announced anew every minute.
        QObject::connect(&f->update->Status(), &DownloadStatus::changed, [&] { ++told; });

        // The minute checks find no day and fetch; a failure stands quietly.
        f->clock.Set(At(Today, 6, 0));
        for (int minute = 0; minute < 2; ++minute) {
            f->update->CheckScheduleEveryMinute();
            QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 30000);
        }
        QCOMPARE(f->update->Status().Text(), status);
        QCOMPARE(told, 1);
        QCOMPARE(f->boxes.Texts(), QStringList());
        QStringList names;
        // The snapshot is sorted by name, so the list can be compared with storedDays as it
        // stands.
        for (const auto& [name, file] : DataFiles())
            names << QString::fromStdString(name);
        QCOMPARE(names, storedDays);
        // A day it does not cover is left as it was.
        QCOMPARE(ReadWholeFile(DayFile(Today.addDays(-1))).value(), yesterday);
    }

    void readsALocalFileWhenItChanged()
    {
        QTemporaryDir elsewhere;
        const std::filesystem::path file = elsewhere.filePath(u"tv.xml"_s).toStdString();
        // The file is gzip although it is called tv.xml, so a local source too has to be
        // recognised by its content.
        ReplaceFileAtomically(file, Gzipped(TwoChannelsDocument(Today, 1)).toStdString());
        f->UseSource(QString::fromStdString(file.string()));
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(Row(1), u"ETV 20:00 ETV 1 20"_s);
        const auto written = std::filesystem::last_write_time(DayFile(Today));

        // The file has not changed since the first run, so the day file must keep its modification
        // time: the document is not converted a second time.
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(std::filesystem::last_write_time(DayFile(Today)), written);

        // The new document is plain XML where the old one was gzip. Its programme runs from 19:30
        // to 22:00 and so covers the frozen 20:15, which is why the row changes to it.
        std::vector<XmltvTestProgramme> changed{{u"etv.err.ee"_s, At(Today, 19, 30), At(Today, 22, 0), u"Muudetud kava"_s}};
        ReplaceFileAtomically(file, XmltvTestDocument({u"etv.err.ee=ETV"_s}, changed).toStdString());
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(Row(1), u"ETV 19:30 Muudetud kava"_s);
        QCOMPARE(f->server.RequestCount(), std::size_t{0});
    }

    void refusesAnAddressAndFetchesNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("relative file") << u"kava/tv.xml"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/tv.xml"_s;
        QTest::newRow("blank in a web address") << u"http://127.0.0.1/tv kava.xml"_s;
        QTest::newRow("file of another host") << u"file://server/tv.xml"_s;
    }

    void refusesAnAddressAndFetchesNothing()
    {
        QFETCH(QString, address);
        f->UseSource(address);
        // Called directly and without waiting: a refusal has to be finished when the call returns,
        // with one box shown and no update in progress.
        f->update->DownloadOnRequest();
        QVERIFY(!UpdateInProgress);
        QCOMPARE(f->boxes.Shown().size(), std::size_t{1});
        QVERIFY2(f->boxes.Texts()[0].startsWith(u"Uuendamine ebaõnnestus: XMLTV-allika aadress on vale.\n"_s),
                 qPrintable(f->boxes.Texts()[0]));
        QCOMPARE(f->server.RequestCount(), std::size_t{0});
        // An address that was refused leaves no state behind, so nothing stands in the way once it
        // is corrected.
        QVERIFY(!std::filesystem::exists(XmltvStateFile()));
    }

    void aFirstStartShowsTheFirstChannels_data()
    {
        QTest::addColumn<std::string>("settings");
        // The texts expected in the section kanalactive under the keys 0, 1, 2 and so on: first
        // the count, then the codes. Some rows go one key past the last channel to show what
        // stands there.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("nameOfSecond");
        // The document has 12 channels and the first 10 are chosen. ETV and K3 are stored by their
        // names, but the second channel by its id kanal-o.ee, so its name has to be looked up
        // separately.
        QTest::newRow("a new user")
            << std::string()
            << QStringList{u"10"_s, u"ETV"_s, u"kanal-o.ee"_s, u"K3"_s, u"K4"_s, u"K5"_s, u"K6"_s, u"K7"_s, u"K8"_s,
                           u"K9"_s, u"K10"_s, u"<none>"_s}
            << u"Kanal Õ"_s;
        // A choice already made is left alone, and the name the person gave the channel wins over
        // the one in the source.
        QTest::newRow("a choice made")
            << std::string("[kanalactive]\r\n0=1\r\n1=K7\r\n[kanalinimed]\r\nkanal-o.ee=Minu kanal\r\n")
            << QStringList{u"1"_s, u"K7"_s, u"<none>"_s} << u"Minu kanal"_s;
        // A count of 0 is a choice too; it must not be taken for a new user's missing section.
        QTest::newRow("a choice of none") << std::string("[kanalactive]\r\n0=0\r\n")
                                          << QStringList{u"0"_s, u"<none>"_s} << u"Kanal Õ"_s;
        // What the settings dialog saves for a new user before the first fetch.
        std::string absent = "[kanalactive]\r\n0=23\r\n";
        for (int k = 1; k <= 23; ++k)
            absent += std::to_string(k) + "=Puudub\r\n";
        // When all 23 entries are Puudub, the first ten channels replace them as for a new user.
        // The old section was longer than the new one, and key 11 now reads "0" instead of being
        // gone.
        QTest::newRow("absent channels only")
            << absent
            << QStringList{u"10"_s, u"ETV"_s, u"kanal-o.ee"_s, u"K3"_s, u"K4"_s, u"K5"_s, u"K6"_s, u"K7"_s, u"K8"_s,
                           u"K9"_s, u"K10"_s, u"0"_s}
            << u"Kanal Õ"_s;
        // One real channel is enough to make the list a person's choice, so it stays as it is, the
        // absent entry included.
        QTest::newRow("an absent channel beside a real one")
            << std::string("[kanalactive]\r\n0=2\r\n1=Puudub\r\n2=K4\r\n")
            << QStringList{u"2"_s, u"Puudub"_s, u"K4"_s} << u"Kanal Õ"_s;
    }

    void aFirstStartShowsTheFirstChannels()
    {
        QFETCH(std::string, settings);
        QFETCH(QStringList, shown);
        QFETCH(QString, nameOfSecond);
        QStringList channels{u"etv.err.ee=ETV"_s, u"kanal-o.ee=Kanal Õ"_s};
        std::vector<XmltvTestProgramme> programmes;
        // Adds K3 to K12 to the two channels above, 12 in all, so there are two more than the ten
        // that get chosen.
        for (int i = 3; i <= 12; ++i)
            channels << u"k%1.ee=K%1"_s.arg(i);
        for (const QString& channel : channels)
            programmes.push_back({channel.section(u'=', 0, 0), At(Today, 20, 0), At(Today, 21, 0), u"Uudised"_s});
        f->server.Answer({Reply(200, XmltvTestDocument(channels, programmes)), false, {}});
        f->UseSource(f->WebAddress(), settings);

        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        QStringList chosen;
        for (int key = 0; key < shown.size(); ++key)
            chosen << QString::fromStdString(Setting("kanalactive", std::to_string(key)));
        QCOMPARE(chosen, shown);
        // The lookup takes a name from the settings before one from the source's file. "Minu
        // kanal" is found in the former, and "Kanal Õ" must be found whether or not the channel is
        // shown.
        QCOMPARE(DecodeText(ChannelNameBytes(IniFile(SettingsFile()), IniFile(XmltvFile()), "kanal-o.ee")),
                 nameOfSecond);
        // The settings file keeps the name of a channel shown or named there.
        const bool kept = shown.contains(u"kanal-o.ee"_s) || settings.find("kanal-o.ee=") != std::string::npos;
        QCOMPARE(Setting("kanalinimed", "kanal-o.ee") != "<none>", kept);
        // A name that is its code needs no entry.
        QCOMPARE(Setting("kanalinimed", "ETV"), "<none>");
        // The update writes its choice into the same settings file, and the user's address must
        // come through that unharmed.
        QCOMPARE(IniFile(SettingsFile()).ReadString("seaded", "xmltvaddress", ""), EncodeText(f->WebAddress()));
    }

    // A listing of thousands of channels with long names: the settings file
    // keeps the names of the ten shown, each within 200 characters; the
    // source's own file keeps the rest, as many as a listing may have.
    void aListingOfManyChannelsLeavesTheSettingsSmall()
    {
        QStringList channels;
        std::vector<XmltvTestProgramme> programmes;
        const QString longName = QString(1000, u'õ');
        // As many channels as a listing may have.
        for (int i = 1; i <= 2000; ++i) {
            // The first arg fills both places marked %1 and the second puts in the name, which
            // gives "k7.ee=õõõ… 7". The number stands after 1000 letters, so cutting the name to
            // its limit removes it.
            channels << u"k%1.ee=%2 %1"_s.arg(i).arg(longName);
            programmes.push_back({u"k%1.ee"_s.arg(i), At(Today, 20, 0), At(Today, 21, 0), u"Uudised"_s});
        }
        f->server.Answer({Reply(200, XmltvTestDocument(channels, programmes)), false, {}});
        f->UseSource(f->WebAddress());
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());

        const auto named = IniFile(SettingsFile()).ReadSectionValues("kanalinimed");
        // Of 2000 channels only the ten shown have their names in the settings. Each name was
        // longer than the limit, so each must be exactly as long as the limit.
        QCOMPARE(named.size(), std::size_t{10});
        for (const auto& [code, name] : named)
            QCOMPARE(DecodeText(name).size(), ChannelNameLimit);
        QVERIFY(std::filesystem::file_size(SettingsFile()) < 10'000);
        const auto sourceNames = IniFile(XmltvFile()).ReadSectionValues("kanalinimed");
        QVERIFY(sourceNames.size() <= 2000);
        // 2000 names of 200 characters are about 400,000 characters, which leaves room for the
        // codes; uncut, they would be over 2,000,000.
        QVERIFY(std::filesystem::file_size(XmltvFile()) < 1'000'000);
        // A channel not shown is still named in the settings' lists.
        QCOMPARE(DecodeText(ChannelNameBytes(IniFile(SettingsFile()), IniFile(XmltvFile()), "k20.ee")),
                 WithinChannelNameLimit(longName + u" 20"_s));
        // The names outlive the next fetch's note of its state.
        f->clock.Set(At(Today, 21, 0));
        f->server.Answer({Reply(304, {}), false, {}});
        QVERIFY(f->Uuenda());
        QCOMPARE(IniFile(XmltvFile()).ReadSectionValues("kanalinimed").size(), sourceNames.size());
    }

    // What an earlier version stored for every channel of a listing shrinks
    // to the names of the channels shown and the one a person gave.
    void theSourcesNamesLeaveTheSettings()
    {
        const QString longName = QString(1500, u'я');   // longer than a read gives back
        QStringList channels;
        std::vector<XmltvTestProgramme> programmes;
        std::string settings = "[kanalactive]\r\n0=2\r\n1=k2.ee\r\n2=k3.ee\r\n[kanalinimed]\r\n";
        for (int i = 1; i <= 30; ++i) {
            const QString name = u"%1 %2"_s.arg(i).arg(longName);
            channels << u"k%1.ee=%2"_s.arg(i).arg(name);
            programmes.push_back({u"k%1.ee"_s.arg(i), At(Today, 20, 0), At(Today, 21, 0), u"Uudised"_s});
            // A short name, as the earlier version stored it too.
            const QString kept = i == 21 ? u"Minu kanal"_s : i == 22 ? u"Lühike"_s : name;
            if (i == 22)
                channels.back() = u"k22.ee=Lühike"_s;
            settings += "k" + std::to_string(i) + ".ee=" + EncodeText(kept) + "\r\n";
        }
        f->server.Answer({Reply(200, XmltvTestDocument(channels, programmes)), false, {}});
        f->UseSource(f->WebAddress(), settings);
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        std::map<std::string, std::string> named;
        for (auto& [code, name] : IniFile(SettingsFile()).ReadSectionValues("kanalinimed"))
            named[code] = name;
        // What remains is k2.ee and k3.ee, which are shown, and k21.ee, whose name differs from
        // the source's. The other long names must be recognised as the source's own although a
        // read gives them back cut; otherwise they would stay as if a person had given them.
        QCOMPARE(named.size(), std::size_t{3});
        QCOMPARE(DecodeText(named["k2.ee"]), WithinChannelNameLimit(u"2 "_s + longName));
        QCOMPARE(DecodeText(named["k3.ee"]), WithinChannelNameLimit(u"3 "_s + longName));
        QCOMPARE(named["k21.ee"], "Minu kanal");
        QVERIFY(std::filesystem::file_size(SettingsFile()) < 20'000);
    }

    void fetchesAgainTwiceADay()
    {
        f->server.Answer({{Reply(200, TwoChannelsDocument(Today, 2), "ETag: \"1\"\r\n"), false, {}},
                          {Reply(304, {}), false, {}}});
        f->UseSource(f->WebAddress());
        // No day is stored yet, so the first check fetches at once. The time of this fetch, 05:30,
        // is what the later times are measured from.
        f->clock.Set(At(Today, 5, 30));
        f->update->CheckScheduleEveryMinute();
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress && std::filesystem::exists(DayFile(Today)), 30000);
        QCOMPARE(f->server.RequestCount(), std::size_t{1});

        // Exactly 12 hours after the fetch, a new one is not yet due. The flag can be read
        // straight after the call, because a check that does start an update sets it before
        // returning.
        f->clock.Set(At(Today, 17, 30));
        f->update->CheckScheduleEveryMinute();
        QVERIFY(!UpdateInProgress);
        // Past midnight but before 05:00 the day is there and nothing is due.
        f->clock.Set(At(Today.addDays(1), 4, 59));
        f->update->CheckScheduleEveryMinute();
        QVERIFY(!UpdateInProgress);
        QCOMPARE(f->server.RequestCount(), std::size_t{1});

        // Now it is past 05:00 and a day and a minute since the last fetch, so this check starts
        // one. It carries the ETag of the first answer.
        f->clock.Set(At(Today.addDays(1), 5, 31));
        f->update->CheckScheduleEveryMinute();
        QVERIFY(UpdateInProgress);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 30000);
        QCOMPARE(f->server.RequestCount(), std::size_t{2});
        QVERIFY(HasHeaderLine(f->server.Requests()[1], "If-None-Match: \"1\""));
        QCOMPARE(f->update->Status().Text(), QString());
        QCOMPARE(f->boxes.Texts(), QStringList());

        // A fetch again that fails is not tried every minute, only after a
        // while; the days stand meanwhile.
        f->server.Answer({Reply(503, "busy"), false, {}});
        // 12 hours and 1 minute after the fetch at 05:31, so the next one is due. The server's 503
        // makes it fail, which shows in the status and opens no box.
        f->clock.Set(At(Today.addDays(1), 17, 32));
        f->update->CheckScheduleEveryMinute();
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 30000);
        QCOMPARE(f->server.RequestCount(), std::size_t{3});
        QCOMPARE(f->update->Status().Text(), u"Uuendamine ebaõnnestus: server vastas veaga 503"_s);
        // One minute after the failure the check must hold back; at 18:02, half an hour after it,
        // the next attempt is made. Without this pause a server in trouble would be asked every
        // minute.
        f->clock.Set(At(Today.addDays(1), 17, 33));
        f->update->CheckScheduleEveryMinute();
        QVERIFY(!UpdateInProgress);
        f->clock.Set(At(Today.addDays(1), 18, 2));
        f->update->CheckScheduleEveryMinute();
        QVERIFY(UpdateInProgress);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 30000);
        QCOMPARE(f->server.RequestCount(), std::size_t{4});
        QCOMPARE(f->boxes.Texts(), QStringList());
    }

    void aDocumentNotConvertedIsNotReadAgainUntilItChanges_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("killed");   // else: refused
        QTest::newRow("file, killed during its conversion") << false << true;
        QTest::newRow("file, refused") << false << false;
        QTest::newRow("web without validators, refused") << true << false;
    }

    void aDocumentNotConvertedIsNotReadAgainUntilItChanges()
    {
        QFETCH(bool, web);
        QFETCH(bool, killed);
        // A good document stands for one that kills the program: the state
        // a killed conversion leaves is written as it leaves it.
        const QByteArray good = TwoChannelsDocument(Today, 1);
        // One hundred elements inside one another within tv make 101 levels, well over the 64
        // named in the reason. The XML is well-formed, so it is refused for its depth alone.
        const QByteArray refused = "<tv>" + QByteArray("<x>").repeated(100) + QByteArray("</x>").repeated(100) + "</tv>";
        const QByteArray document = killed ? good : refused;
        QTemporaryDir elsewhere;
        const std::filesystem::path file = elsewhere.filePath(u"tv.xml"_s).toStdString();
        ReplaceFileAtomically(file, document.toStdString());
        // For the web row: the refused document twice, then the good one. The answers have no
        // validators, so each run must fetch the body, and only the body can show whether anything
        // changed.
        f->server.Answer({{Reply(200, document), false, {}}, {Reply(200, document), false, {}}, {Reply(200, good), false, {}}});
        f->UseSource(web ? f->WebAddress() : QString::fromStdString(file.string()));
        const QString reason = killed ? u"allika teisendamine jäi pooleli"_s : u"allika elemendid on pesastatud üle 64 taseme"_s;
        if (killed) {
            struct stat info {};
            QCOMPARE(::stat(file.c_str(), &info), 0);
            // The modification time in nanoseconds, as the state holds it: 2 seconds and 5
            // nanoseconds give 2000000005. Address, size and time must all fit the file, or it
            // would count as changed and be converted.
            const qint64 time = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
            // No update has run in this fixture yet, so the folder for the state file may not
            // exist.
            std::filesystem::create_directories(DataFolder());
            ReplaceFileAtomically(XmltvStateFile(), "[xmltv]\r\naadress=\"file:" + file.string() + "\"\r\nsuurus=\"" +
                                                        std::to_string(info.st_size) + "\"\r\nmuudetud=\"" +
                                                        std::to_string(time) + "\"\r\nviga=\"" +
                                                        EncodeText(reason) + "\"\r\n");
        } else {
            // The refused rows need no state written by hand: this run converts, refuses and notes
            // the outcome itself. As it was asked for by the user, the reason comes in a box and
            // the status stays empty.
            QVERIFY(f->Uuenda());
            QCOMPARE(f->update->Status().Text(), QString());
            QVERIFY(f->boxes.Texts().join(u'\n').contains(reason));
            // Emptied so that the reason found after the restart can only come from the second
            // run.
            f->boxes.Clear();
        }

        // The next start: not converted, the reason told again.
        f->update.reset();
        // The old object is reset before this one is made. An assignment alone would build the new
        // one first, and for a moment two updates would share the client and the files.
        f->update = std::make_unique<ScheduleUpdate>(
            f->http, ScheduleUpdateHooks{[this] { ++f->rebuilds; }, {}, {}}, f->server.BaseAddress());
        QVERIFY(f->Uuenda());
        QVERIFY2(f->boxes.Texts().join(u'\n').contains(reason), qPrintable(f->boxes.Texts().join(u'\n')));
        // In the killed row the document is a good one, so a day file here would mean that it had
        // been converted in spite of the noted failure.
        QVERIFY(!std::filesystem::exists(DayFile(Today)));
        f->boxes.Clear();

        // Changed, it is read.
        ReplaceFileAtomically(file, good.toStdString() + "\n");
        // The added line break changes the size, so the killed row's file counts as changed
        // although its programmes are the same. The web row now gets the third answer.
        QVERIFY(f->Uuenda());
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(Row(1), u"ETV 20:00 ETV 1 20"_s);
    }

    void aStoppedConversionIsReadAgainAndLeavesNoTemporary()
    {
        // Large enough for the conversion to be still under way when the test ends the update.
        const QByteArray xml = LargeDocument(Today.addDays(-1), 60, 8);
        f->server.Answer({{Reply(200, xml, "ETag: \"v1\"\r\n"), false, {}}, {Reply(200, TwoChannelsDocument(Today, 1), "ETag: \"v1\"\r\n"), false, {}}});
        f->UseSource(f->WebAddress());
        f->update->DownloadOnRequest();
        // Once it converts, the program ends ("Välju", a signal).
        QTRY_VERIFY_WITH_TIMEOUT(!f->http.Busy() && f->server.RequestCount() == 1, 30000);
        // The time is only logged, not checked, since it depends on the machine.
        const auto stopping = std::chrono::steady_clock::now();
        f->update.reset();
        qInfo("stopped in %lld ms",
              qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopping).count()));
        // Destroying the update has to clear the flag as well; it is not a member, so left
        // standing it would make the next update look busy.
        QVERIFY(!UpdateInProgress);
        for (const auto& [name, file] : DataFiles())
            QVERIFY2(name.ends_with(".ini") && !name.starts_with("."), name.c_str());
        // Without a state file the ETag "v1" is not remembered. Had it been kept, the next start
        // could be told that nothing changed while the days were never all stored.
        QVERIFY(!std::filesystem::exists(XmltvStateFile()));

        // The next start converts it, asking without validators.
        f->update = std::make_unique<ScheduleUpdate>(
            f->http, ScheduleUpdateHooks{[this] { ++f->rebuilds; }, {}, {}}, f->server.BaseAddress());
        QVERIFY(f->Uuenda());
        QVERIFY(!HasHeader(f->server.Requests()[1], "If-None-Match"));
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(Row(1), u"ETV 20:00 ETV 1 20"_s);
    }

    void aNewSourceStopsTheConversionOfTheOld()
    {
        QTemporaryDir elsewhere;
        const std::filesystem::path large = elsewhere.filePath(u"large.xml"_s).toStdString();
        ReplaceFileAtomically(large, LargeDocument(Today.addDays(-1), 60, 8).toStdString());
        const std::filesystem::path small = elsewhere.filePath(u"small.xml"_s).toStdString();
        ReplaceFileAtomically(small, TwoChannelsDocument(Today, 1).toStdString());
        f->UseSource(QString::fromStdString(large.string()));
        f->update->DownloadOnRequest();
        // The large file is now being converted, so the change of source below falls in the middle
        // of that work.
        QVERIFY(UpdateInProgress);
        f->UseSource(QString::fromStdString(small.string()));
        // This call comes while an update is in progress, but for another source, so it has to
        // stop the old conversion instead of being ignored. The row at the end is from the small
        // document, and the stopped one must not open a box.
        f->update->StartScheduleDownload(DownloadOrder::ByCheck);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 30000);
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(Row(1), u"ETV 20:00 ETV 1 20"_s);
    }

    void aDocumentOver64MiBIsStreamedToAFile()
    {
        // Over the limit of a day text, within the document's: taken, and
        // read (it has no programme today).
        const QByteArray xml = "<tv>" + QByteArray("<!-- ").append(QByteArray(1000, 'x')).append(" -->\n").repeated(70'000) +
                               "</tv>\n";
        // Each comment is 5 + 1000 + 5 = 1010 bytes, and 70,000 of them make 70,700,000, above the
        // 67,108,864 bytes of 64 MiB.
        QVERIFY(xml.size() > (64 << 20));
        f->server.Answer({Reply(200, xml), false, {}});
        f->UseSource(f->WebAddress());
        QVERIFY(f->Uuenda());
        QCOMPARE(f->update->Status().Text(), QString());
        // The reason is that today is missing, not that the document is too large, so it was taken
        // whole and read to its end.
        QVERIFY2(f->boxes.Texts().join(u'\n').contains(NoProgrammeTodayReason()), qPrintable(f->boxes.Texts().join(u'\n')));
        for (const auto& [name, file] : DataFiles())
            QVERIFY2(!name.starts_with("."), name.c_str());
    }

    void aLocalSourceThatIsNoFileIsNotOpened()
    {
        QTemporaryDir elsewhere;
        const std::filesystem::path fifo = elsewhere.filePath(u"tv.xml"_s).toStdString();
        // Opening a FIFO for reading waits until someone writes to it, and here nobody does. The
        // kind of file must be found out before it is opened, or the run would hang and Uuenda
        // would time out.
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        f->UseSource(QString::fromStdString(fifo.string()));
        QVERIFY(f->Uuenda());
        const QString told = f->boxes.Texts().join(u'\n');
        QVERIFY2(told.contains(u"see on nimega toru (FIFO), mitte fail"_s), qPrintable(told));
    }

    void aMissingLocalSourceIsToldSo()
    {
        QTemporaryDir elsewhere;
        f->UseSource(elsewhere.filePath(u"tv.xml"_s));
        QVERIFY(f->Uuenda());
        const QString told = f->boxes.Texts().join(u'\n');
        // The reason has to name the missing file, so that it can be told apart from a source that
        // is there but can't be used.
        QVERIFY2(told.contains(u"sellist faili ei ole"_s), qPrintable(told));
    }

    void theMinuteHandlersRunWhileALargeDocumentConverts()
    {
        // Sixty channels over eight days: some tens of megabytes for the
        // conversion's thread.
        const QByteArray xml = LargeDocument(Today.addDays(-1), 60, 8);
        QTemporaryDir elsewhere;
        const std::filesystem::path file = elsewhere.filePath(u"tv.xml"_s).toStdString();
        ReplaceFileAtomically(file, xml.toStdString());
        f->UseSource(QString::fromStdString(file.string()));

        f->update->DownloadOnRequest();
        QVERIFY(UpdateInProgress);
        // While it converts, the minute check runs, builds the rows and
        // starts no second conversion.
        bool ranWhileConverting = false;
        // Runs as soon as the wait below enters the event loop, which is also what lets it use the
        // local variables by reference: they live until the test ends.
        QTimer::singleShot(0, [&] {
            const int before = f->rebuilds;
            f->update->CheckScheduleEveryMinute();
            // True only if the conversion was still going after the check and the check rebuilt
            // the rows exactly once. If the event loop were blocked by the conversion, the flag
            // would already be cleared by the time this ran.
            ranWhileConverting = UpdateInProgress && f->rebuilds == before + 1;
        });
        // Four times as long as the other waits, because the whole large document has to be
        // converted.
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 120000);
        QVERIFY(ranWhileConverting);
        QCOMPARE(f->boxes.Texts(), QStringList());
        QCOMPARE(Row(1), u"Kanal 0 20:00 Saade 20"_s);
    }
};

// A QCoreApplication is enough: the client, the timer and the waits need an event loop but no
// display.
QTEST_GUILESS_MAIN(XmltvUpdateTest)
#include "xmltvupdate.moc"
