// Which server a download asks: the [seaded] "serveraddress" key of data.ini
// over the build's own address. The real client against two servers on
// loopback, so a refused address is seen to fetch nothing from either.
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "support/onairfiles.h"
#include "support/scriptedhttpserver.h"
#include "update/curlhttpget.h"
#include "update/scheduleaddress.h"
#include "update/scheduleupdate.h"

#include <QTest>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::TestProgramFolder;

namespace {

// The fixture freezes the clock on this day at 10:00, so the requested name 2004-03-06.txt does
// not depend on when the test runs.
const QDate Today(2004, 3, 6);
// Has the [info] section that the update looks for in a day, so an answer with this body is stored
// and no box opens.
const std::string DayText = "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=1\n1=06:00|Terevisioon|\n";

enum class Asked { BuiltIn, Other, Nobody };

// The first line of a request, without its line end. If no line end is there, find gives npos and
// the whole text comes back.
std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// "@port@" stands for the other server's port.
std::string WithPort(const QByteArray& text, int port)
{
    std::string value = text.toStdString();
    // The search starts over after each replacement. It ends because the digits put in hold no
    // "@"; 6 is the length of "@port@".
    for (auto at = value.find("@port@"); at != std::string::npos; at = value.find("@port@"))
        value.replace(at, 6, std::to_string(port));
    return value;
}

// Joins the real client to an update whose build address is the first server, with the second one
// at hand for data.ini to name. The callbacks capture this, so a Fixture has to stay where it was
// made.
struct Fixture {
    Fixture()
    {
        // Settings cached during an earlier test must not answer for this one's program folder.
        IniFile::ForgetCachedFilesForTests();
        // Both servers give the same good day, so a download from the wrong one would succeed too;
        // the request counts are what tells them apart.
        for (ScriptedHttpServer* server : {&builtIn, &other})
            server->Answer({ScriptedHttpServer::Response(200, DayText), false, {}});
        // The client reports only to these callbacks, and they pass the end of a transfer on to
        // the update, which stores the day or tells of the failure.
        http.SetOnDoneString([this](const std::string& result) { update.DownloadDone(result); });
        http.SetOnError([this](const HttpFailure& failure) { update.DownloadFailed(failure); });
    }

    // Can be called between two downloads of one update: dropping the cache makes the next read
    // take the new content.
    void WriteSettings(const std::string& content) const
    {
        IniFile::ForgetCachedFilesForTests();
        ReplaceFileAtomically(SettingsFile(), content);
    }

    // Members are built from the top down and destroyed in reverse: the folder is there before the
    // rest and goes last, and the update goes before the client it refers to.
    TestProgramFolder folder;
    ScopedClockForTests clock{QDateTime(Today, QTime(10, 0))};
    ScopedMessageRecorderForTests boxes;
    ScriptedHttpServer builtIn;
    ScriptedHttpServer other;
    CurlHttpGet http;
    // The hooks stay empty, as there is no window here whose rows or timer would need them.
    ScheduleUpdate update{http, {}, builtIn.BaseAddress()};
};

} // namespace

class ScheduleAddressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // libcurl takes proxies from these variables, and one set on the machine would draw the
        // loopback requests away from the two servers. It reads http_proxy in lower case only, but
        // all_proxy in both.
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    void fetchesFromTheChosenServer_data()
    {
        QTest::addColumn<QByteArray>("settings");   // data.ini
        QTest::addColumn<int>("asked");             // Asked
        QTest::addColumn<QByteArray>("requestLine");

        const QByteArray day = "GET /2004-03-06.txt HTTP/1.0";
        QTest::newRow("no settings file") << QByteArray() << int(Asked::BuiltIn) << day;
        QTest::newRow("no key") << QByteArray("[seaded]\r\nstartmin=0\r\n") << int(Asked::BuiltIn) << day;
        // Were the key read from this section, its ftp address would be refused and nothing would
        // be fetched.
        QTest::newRow("the key in another section")
            << QByteArray("[kanalactive]\r\nserveraddress=ftp://x/\r\n") << int(Asked::BuiltIn) << day;
        QTest::newRow("http, port, root")
            << QByteArray("[seaded]\r\nserveraddress=http://127.0.0.1:@port@/\r\n") << int(Asked::Other) << day;
        // The day's name is put right after the address, so the folder's path comes through whole
        // in the request line.
        QTest::newRow("a folder below the root")
            << QByteArray("[seaded]\r\nserveraddress=http://127.0.0.1:@port@/kava/paev/\r\n") << int(Asked::Other)
            << QByteArray("GET /kava/paev/2004-03-06.txt HTTP/1.0");
        // Section, key and scheme match in other case as well, and the blanks on both sides of the
        // value are dropped.
        QTest::newRow("names in other case, blanks around the value")
            << QByteArray("[Seaded]\r\nServerAddress =  HTTP://127.0.0.1:@port@/ \r\n") << int(Asked::Other) << day;
    }

    void fetchesFromTheChosenServer()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, asked);
        QFETCH(QByteArray, requestLine);
        Fixture f;
        // An empty column means that no data.ini is written at all, which is a different case from
        // a file without the key.
        if (!settings.isEmpty())
            f.WriteSettings(WithPort(settings, f.other.Port()));

        f.update.StartScheduleDownload(DownloadOrder::ByUser);
        // The transfer needs the event loop, which QTRY_VERIFY runs until the update has cleared
        // its flag.
        QTRY_VERIFY(!UpdateInProgress);

        ScriptedHttpServer& server = asked == int(Asked::BuiltIn) ? f.builtIn : f.other;
        ScriptedHttpServer& idle = asked == int(Asked::BuiltIn) ? f.other : f.builtIn;
        QCOMPARE(server.RequestCount(), std::size_t(1));
        QCOMPARE(QByteArray::fromStdString(RequestLine(server.Requests().at(0))), requestLine);
        // A client that asked the wrong server first and then the right one would pass the checks
        // above, but not this one.
        QCOMPARE(idle.RequestCount(), std::size_t(0));
        QVERIFY(f.boxes.Shown().empty());
        QVERIFY(std::filesystem::is_regular_file(DayFile(Today)));
    }

    void refusesWhatIsNoServerFolder_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("order");   // DownloadOrder

        const int user = int(DownloadOrder::ByUser);
        // A key that is there but blank is not the same as a missing key: it is refused and does
        // not fall back to the built-in address.
        QTest::newRow("empty") << QByteArray("") << user;
        QTest::newRow("blanks only") << QByteArray("   ") << user;
        QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1:@port@/") << user;
        QTest::newRow("file") << QByteArray("file:///tmp/") << user;
        QTest::newRow("no final /") << QByteArray("http://127.0.0.1:@port@/kava") << user;
        // The final "/" is asked for even where only the host is given.
        QTest::newRow("no final / after the host") << QByteArray("http://127.0.0.1:@port@") << user;
        QTest::newRow("no scheme") << QByteArray("127.0.0.1:@port@/") << user;
        QTest::newRow("no host") << QByteArray("http:///kava/") << user;
        QTest::newRow("text that is no address") << QByteArray("kavaserver/") << user;
        QTest::newRow("a blank inside") << QByteArray("http://127.0.0.1:@port@/my kava/") << user;
        // The query itself ends in "/", so looking at the last character alone would let it pass.
        QTest::newRow("a query") << QByteArray("http://127.0.0.1:@port@/?day=/") << user;
        // 99999 is above 65535, the highest port number there is.
        QTest::newRow("a bad port") << QByteArray("http://127.0.0.1:99999/") << user;
        // The escape ends at "v", which is no hex digit, so one byte 0xE4 stands between "k" and
        // "va".
        QTest::newRow("8-bit text") << QByteArray("http://127.0.0.1:@port@/k\xe4va/") << user;
        // A check's download tells it in the status line, without a box.
        QTest::newRow("ftp, by a check") << QByteArray("ftp://127.0.0.1:@port@/") << int(DownloadOrder::ByCheck);
        QTest::newRow("empty, by a check") << QByteArray("") << int(DownloadOrder::ByCheck);
    }

    void refusesWhatIsNoServerFolder()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, order);
        Fixture f;
        const std::string address = WithPort(value, f.other.Port());
        f.WriteSettings("[seaded]\r\nserveraddress=" + address + "\r\n");

        // The refusal happens within this call, which is why the checks below do not wait for the
        // event loop.
        f.update.StartScheduleDownload(static_cast<DownloadOrder>(order));
        // Refused before the client was asked: nothing runs, nothing will.
        QVERIFY(!UpdateInProgress);
        QVERIFY(!f.http.Busy());
        QCOMPARE(f.builtIn.RequestCount(), std::size_t(0));
        QCOMPARE(f.other.RequestCount(), std::size_t(0));
        QVERIFY(!std::filesystem::exists(DayFile(Today)));

        const QString line = u"Uuendamine ebaõnnestus: serveri aadress on vale"_s;
        // The order decides who is told: a download the user asked for opens an error box and
        // leaves the status line without a failure, a check's download puts the same sentence in
        // the status line and opens nothing.
        if (order == int(DownloadOrder::ByUser)) {
            QCOMPARE(f.boxes.Shown().size(), std::size_t(1));
            QCOMPARE(f.boxes.Shown()[0].kind, MessageKind::ErrorReport);
            const QString text = f.boxes.Shown()[0].text;
            // The box adds a full stop and further lines to the sentence; the status line has it
            // bare.
            QVERIFY2(text.startsWith(line + u".\n"_s), qPrintable(text));
            // The key's name has to be in the text, so that the user can find what to correct.
            QVERIFY2(text.contains(u"serveraddress"_s), qPrintable(text));
            QVERIFY(!f.update.Status().Failed());
        } else {
            QVERIFY(f.boxes.Shown().empty());
            QCOMPARE(f.update.Status().Text(), line);
        }
    }

    // Without a build address, a blank "serveraddress" is no server rather
    // than a mistake; with one, it is still refused.
    void hasASourceWhenTheSettingsOrTheBuildNameOne_data()
    {
        QTest::addColumn<QByteArray>("build");
        QTest::addColumn<QByteArray>("settings");   // [seaded] lines
        QTest::addColumn<bool>("source");
        QTest::addColumn<QByteArray>("folder");     // "!": refused

        const QByteArray built = "http://kava.example/";
        QTest::newRow("nothing") << QByteArray() << QByteArray() << false << QByteArray();
        // A space and a tab both count as blank. The line break inside the value makes two keys of
        // it.
        QTest::newRow("blank keys") << QByteArray() << QByteArray("serveraddress= \r\nxmltvaddress=\t") << false << QByteArray();
        // An XMLTV address makes a source without being a server, so the server folder stays
        // empty.
        QTest::newRow("xmltv") << QByteArray() << QByteArray("xmltvaddress=/srv/tv.xml") << true << QByteArray();
        QTest::newRow("a server") << QByteArray() << QByteArray("serveraddress=https://s.example/k/") << true
                                  << QByteArray("https://s.example/k/");
        // HasScheduleSource asks only whether something is named. Whether it can be used is found
        // out by ScheduleFolderAddress, which throws.
        QTest::newRow("a wrong server is a source, refused") << QByteArray() << QByteArray("serveraddress=ftp://x/") << true
                                                              << QByteArray("!");
        QTest::newRow("built in") << built << QByteArray() << true << built;
        QTest::newRow("built in, blank key refused") << built << QByteArray("serveraddress=") << true << QByteArray("!");
    }

    void hasASourceWhenTheSettingsOrTheBuildNameOne()
    {
        QFETCH(QByteArray, build);
        QFETCH(QByteArray, settings);
        QFETCH(bool, source);
        QFETCH(QByteArray, folder);
        // Made before data.ini is written, since SettingsFile lies in the program folder.
        TestProgramFolder program;
        IniFile::ForgetCachedFilesForTests();
        if (!settings.isEmpty())
            ReplaceFileAtomically(SettingsFile(), "[seaded]\r\n" + settings.toStdString() + "\r\n");
        // Stands in for the address of the build until the end of this function, so rows with and
        // without one run in the same program.
        const ScopedScheduleBaseAddressForTests address(build.toStdString());
        QCOMPARE(ScheduleBaseAddress(), build.toStdString());
        QCOMPARE(HasScheduleSource(), source);
        if (folder == "!") {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, ScheduleFolderAddress(ScheduleBaseAddress()));
        } else {
            QCOMPARE(ScheduleFolderAddress(ScheduleBaseAddress()), folder.toStdString());
        }
    }

    // One update goes through four downloads while data.ini changes between them. An address kept
    // from the first download would show in the counts, which add up over the whole test.
    void readsTheKeyAtEachDownload()
    {
        Fixture f;
        f.update.StartScheduleDownload(DownloadOrder::ByUser);
        QTRY_VERIFY(!UpdateInProgress);
        QCOMPARE(f.builtIn.RequestCount(), std::size_t(1));

        f.WriteSettings("[seaded]\r\nserveraddress=" + f.other.BaseAddress() + "\r\n");
        f.update.StartScheduleDownload(DownloadOrder::ByUser);
        QTRY_VERIFY(!UpdateInProgress);
        QCOMPARE(f.other.RequestCount(), std::size_t(1));

        f.WriteSettings("[seaded]\r\nserveraddress=ftp://x/\r\n");
        f.update.StartScheduleDownload(DownloadOrder::ByUser);
        // No wait is needed here: the refusal has opened its box before the call returns.
        QCOMPARE(f.boxes.Shown().size(), std::size_t(1));

        // The key gone again: the built-in address once more.
        f.WriteSettings("[seaded]\r\nstartmin=0\r\n");
        f.update.StartScheduleDownload(DownloadOrder::ByUser);
        QTRY_VERIFY(!UpdateInProgress);
        QCOMPARE(f.builtIn.RequestCount(), std::size_t(2));
        // Still 1 request here and still 1 box below: the last download left the earlier server
        // and the refused address behind.
        QCOMPARE(f.other.RequestCount(), std::size_t(1));
        QCOMPARE(f.boxes.Shown().size(), std::size_t(1));
    }
};

// Makes a QCoreApplication, whose event loop the transfers need, but no GUI, so the test runs
// without a display.
QTEST_GUILESS_MAIN(ScheduleAddressTest)
#include "scheduleaddress.moc"
