// Fetching the days after the stored one: the real clients of the day's own
// download and of the run ahead against one scripted server on loopback, real
// files in a temporary folder, the clock frozen.
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/daytext.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/storeddays.h"
#include "support/downloadbodies.h"
#include "support/onairfiles.h"
#include "support/redirectedhttpget.h"
#include "support/scriptedhttpserver.h"
#include "update/prefetch.h"
#include "update/scheduleupdate.h"

#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::RedirectedHttpGet;
using kavalo::testing::TestProgramFolder;

namespace {

const QDate Today(2004, 3, 6);
// What the settings say of the server; the clients ask the test's own.
const std::string Base = "http://kava.example/paevad/";

// A day's text as the server has it, with LF line ends; `version` tells two
// texts of the same day apart.
std::string DayText(QDate date, const std::string& version = "1")
{
    return "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=1\n1=20:00|Saade " +
           date.toString(u"dd.MM"_s).toStdString() + " " + version + "|\n";
}

ScriptedReply Answered(int status, std::string_view body, bool held = false)
{
    ScriptedReply reply;
    (held ? reply.then : reply.first) = ScriptedHttpServer::Response(status, body);
    reply.held = held;
    return reply;
}

ScriptedReply Day(QDate date, const std::string& version = "1") { return Answered(200, DayText(date, version)); }

// An answer the run ahead gets in place of a day's text.
ScriptedReply NoDay(const QString& kind)
{
    if (kind == u"404")
        return Answered(404, "<h1>Not found</h1>\n");
    if (kind == u"login")
        return Answered(200, kavalo::testing::LoginPage());
    return Answered(200, "");
}

std::string FileBytes(const std::filesystem::path& file) { return ReadWholeFile(file).value_or("<missing>"); }

std::string Path(QDate date) { return "/" + date.toString(u"yyyy-MM-dd"_s).toStdString() + ".txt"; }

// The path of each request the server got, in order.
std::vector<std::string> RequestedPaths(const ScriptedHttpServer& server)
{
    std::vector<std::string> paths;
    for (const std::string& request : server.Requests()) {
        const std::size_t start = request.find(' ') + 1;
        paths.push_back(request.substr(start, request.find(' ', start) - start));
    }
    return paths;
}

std::vector<QDate> AheadDays()
{
    std::vector<QDate> days;
    for (int offset = -3; offset <= DaysFetchedAhead + 1; ++offset)
        if (std::filesystem::exists(AheadDayFile(Today.addDays(offset))))
            days.push_back(Today.addDays(offset));
    return days;
}

} // namespace

class PrefetchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fetchesTheNextDaysUntilAnAnswerIsNoDayText_data();
    void fetchesTheNextDaysUntilAnAnswerIsNoDayText();
    void aServerOutOfReachIsToldNowhere();
    void copiesGoWhenTheirDayIsStored_data();
    void copiesGoWhenTheirDayIsStored();
    void noRunWithAnXmltvSource_data();
    void noRunWithAnXmltvSource();
    void thePersonsDownloadGoesFirst();

private:
    // The day's own download, as the main window has it, with the run ahead.
    void Download();

    std::optional<TestProgramFolder> folder_;
    std::optional<ScopedClockForTests> clock_;
    std::optional<ScopedMessageRecorderForTests> boxes_;
    std::optional<ScriptedHttpServer> server_;
    std::optional<RedirectedHttpGet> http_;
    RedirectedHttpGet* aheadHttp_ = nullptr;
    std::optional<DayPrefetch> prefetch_;
    std::optional<ScheduleUpdate> update_;
    int rebuilds_ = 0;
};

void PrefetchTest::initTestCase()
{
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

void PrefetchTest::init()
{
    folder_.emplace();
    QVERIFY(folder_->IsValid());
    folder_->WriteSettings("[seaded]\r\n[kanalactive]\r\n0=1\r\n1=etv\r\n");
    clock_.emplace(QDateTime(Today, QTime(10, 0)));
    boxes_.emplace();
    server_.emplace();
    http_.emplace(server_->BaseAddress());
    auto ahead = std::make_unique<RedirectedHttpGet>(server_->BaseAddress());
    aheadHttp_ = ahead.get();
    prefetch_.emplace(std::move(ahead), Base);
    rebuilds_ = 0;
    update_.emplace(*http_, ScheduleUpdateHooks{[this] { ++rebuilds_; }, {}, {}}, Base);
    update_->SetPrefetch(&*prefetch_);
    http_->SetOnDoneString([this](std::string&& body) { update_->DownloadDone(std::move(body)); });
    http_->SetOnError([this](const HttpFailure& failure) { update_->DownloadFailed(failure); });
}

void PrefetchTest::cleanup()
{
    update_.reset();
    prefetch_.reset();
    http_.reset();
    server_.reset();
    boxes_.reset();
    clock_.reset();
    folder_.reset();
}

void PrefetchTest::Download()
{
    update_->StartScheduleDownload(DownloadOrder::ByCheck);
    QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 20000);
}

void PrefetchTest::fetchesTheNextDaysUntilAnAnswerIsNoDayText_data()
{
    QTest::addColumn<QStringList>("answers");   // for the days after today, in turn
    QTest::addColumn<int>("stored");            // the days after today that get a copy

    QTest::newRow("six days") << QStringList(6, u"day"_s) << 6;
    QTest::newRow("a 404 on the third ends the run") << QStringList{u"day"_s, u"day"_s, u"404"_s} << 2;
    QTest::newRow("a login page on the first") << QStringList{u"login"_s} << 0;
    QTest::newRow("an empty body on the fifth") << (QStringList(4, u"day"_s) << u"empty"_s) << 4;
}

void PrefetchTest::fetchesTheNextDaysUntilAnAnswerIsNoDayText()
{
    QFETCH(QStringList, answers);
    QFETCH(int, stored);
    // After the last answer the server repeats it: a run that did not end
    // would ask again.
    std::vector<ScriptedReply> replies{Day(Today)};
    for (int i = 0; i < answers.size(); ++i)
        replies.push_back(answers[i] == u"day" ? Day(Today.addDays(i + 1)) : NoDay(answers[i]));
    server_->Answer(replies);

    Download();
    QTRY_VERIFY_WITH_TIMEOUT(!prefetch_->Running(), 20000);

    std::vector<std::string> paths{Path(Today)};
    std::vector<std::string> addresses;
    for (int i = 1; i <= answers.size(); ++i) {
        paths.push_back(Path(Today.addDays(i)));
        addresses.push_back(DownloadAddress(Base, Today.addDays(i)));
    }
    QCOMPARE(RequestedPaths(*server_), paths);
    QCOMPARE(aheadHttp_->Addresses(), addresses);

    std::vector<QDate> copies;
    for (int i = 1; i <= stored; ++i) {
        copies.push_back(Today.addDays(i));
        QCOMPARE(FileBytes(AheadDayFile(Today.addDays(i))), StoredDayText(DayText(Today.addDays(i))));
        QVERIFY(!std::filesystem::exists(DayFile(Today.addDays(i))));
    }
    QCOMPARE(AheadDays(), copies);
    // Quiet: the day's own download is all the person hears of.
    QCOMPARE(FileBytes(DayFile(Today)), StoredDayText(DayText(Today)));
    QVERIFY(boxes_->Shown().empty());
    QVERIFY(!update_->Status().Failed());
    QVERIFY(!UpdateInProgress);
    QCOMPARE(rebuilds_, 1);
}

void PrefetchTest::aServerOutOfReachIsToldNowhere()
{
    server_->Answer(Day(Today));
    aheadHttp_->SetServer("http://127.0.0.1:" + std::to_string(RefusingPort()) + "/");

    Download();
    QTRY_VERIFY_WITH_TIMEOUT(!prefetch_->Running(), 20000);

    QCOMPARE(aheadHttp_->Addresses(), std::vector<std::string>{DownloadAddress(Base, Today.addDays(1))});
    QVERIFY(!std::filesystem::exists(AheadFolder()));
    QCOMPARE(FileBytes(DayFile(Today)), StoredDayText(DayText(Today)));
    QVERIFY(boxes_->Shown().empty());
    QVERIFY(!update_->Status().Failed());
    QVERIFY(!UpdateInProgress);
}

void PrefetchTest::copiesGoWhenTheirDayIsStored_data()
{
    QTest::addColumn<int>("todaysStatus");
    QTest::addColumn<QList<int>>("kept");   // days from today whose copy stays

    QTest::newRow("today stored: its copy and those of past days go") << 200 << QList<int>{1};
    QTest::newRow("today not stored: every copy stays") << 404 << QList<int>{-2, -1, 0, 1};
}

void PrefetchTest::copiesGoWhenTheirDayIsStored()
{
    QFETCH(int, todaysStatus);
    QFETCH(QList<int>, kept);
    std::filesystem::create_directories(AheadFolder());
    for (int offset : {-2, -1, 0, 1})
        ReplaceFileAtomically(AheadDayFile(Today.addDays(offset)), StoredDayText(DayText(Today.addDays(offset), "0")));
    // Whatever else is there is not the program's to remove.
    ReplaceFileAtomically(AheadFolder() / "muu.txt", "x");
    // The run ahead ends at once: the copy of tomorrow stays as it was.
    server_->Answer({todaysStatus == 200 ? Day(Today) : Answered(404, ""),
                     NoDay(u"404"_s)});

    update_->StartScheduleDownload(DownloadOrder::ByCheck);
    QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!prefetch_->Running(), 20000);

    std::vector<QDate> days;
    for (int offset : kept)
        days.push_back(Today.addDays(offset));
    QCOMPARE(AheadDays(), days);
    QVERIFY(std::filesystem::exists(AheadFolder() / "muu.txt"));
    QCOMPARE(FileBytes(AheadDayFile(Today.addDays(1))), StoredDayText(DayText(Today.addDays(1), "0")));
    // Today reads from the day's own file where there is one, else from its copy.
    QCOMPARE(StoredDayFile(Today), todaysStatus == 200 ? DayFile(Today) : AheadDayFile(Today));
}

void PrefetchTest::noRunWithAnXmltvSource_data()
{
    QTest::addColumn<QByteArray>("xmltvKey");   // the line in [seaded], empty for none
    QTest::addColumn<bool>("runs");

    QTest::newRow("no key") << QByteArray() << true;
    QTest::newRow("an empty key") << QByteArray("xmltvaddress=\r\n") << true;
    QTest::newRow("a web document") << QByteArray("xmltvaddress=http://tv.example/guide.xml\r\n") << false;
    QTest::newRow("a file") << QByteArray("xmltvaddress=/home/mari/tv.xml\r\n") << false;
}

void PrefetchTest::noRunWithAnXmltvSource()
{
    QFETCH(QByteArray, xmltvKey);
    QFETCH(bool, runs);
    folder_->WriteSettings("[seaded]\r\n" + xmltvKey.toStdString() + "[kanalactive]\r\n0=1\r\n1=etv\r\n");
    std::filesystem::create_directories(AheadFolder());
    ReplaceFileAtomically(AheadDayFile(Today), StoredDayText(DayText(Today, "0")));
    server_->Answer(NoDay(u"404"_s));

    // As the XMLTV source's own download tells it, having stored today.
    prefetch_->DayStored(Today);
    QCOMPARE(prefetch_->Running(), runs);
    QTRY_VERIFY_WITH_TIMEOUT(!prefetch_->Running(), 20000);

    QCOMPARE(aheadHttp_->Addresses().size(), std::size_t(runs ? 1 : 0));
    QVERIFY(!std::filesystem::exists(AheadDayFile(Today)));
    QVERIFY(boxes_->Shown().empty());
}

void PrefetchTest::thePersonsDownloadGoesFirst()
{
    // Tomorrow's first answer is held until the person's "Uuenda" has
    // stored today anew; it belongs to a run that has given way.
    server_->Answer({Day(Today), Answered(200, DayText(Today.addDays(1), "vana"), true),
                     Day(Today, "2"), Day(Today.addDays(1), "2"), Day(Today.addDays(2), "2"), Day(Today.addDays(3), "2"),
                     Day(Today.addDays(4), "2"), Day(Today.addDays(5), "2"), Day(Today.addDays(6), "2")});
    Download();
    QTRY_VERIFY_WITH_TIMEOUT(server_->RequestCount() == 2 && server_->Requests()[1].find("\r\n\r\n") != std::string::npos,
                             20000);
    QVERIFY(prefetch_->Running());

    update_->DownloadOnRequest();
    QVERIFY(UpdateInProgress);
    QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 20000);
    QVERIFY2(boxes_->Shown().empty(), qPrintable(boxes_->Texts().join(u'\n')));
    QCOMPARE(FileBytes(DayFile(Today)), StoredDayText(DayText(Today, "2")));

    server_->Release();
    QTRY_VERIFY_WITH_TIMEOUT(!prefetch_->Running(), 20000);
    for (int i = 1; i <= DaysFetchedAhead; ++i)
        QCOMPARE(FileBytes(AheadDayFile(Today.addDays(i))), StoredDayText(DayText(Today.addDays(i), "2")));
    std::vector<std::string> paths{Path(Today), Path(Today.addDays(1)), Path(Today)};
    for (int i = 1; i <= DaysFetchedAhead; ++i)
        paths.push_back(Path(Today.addDays(i)));
    QCOMPARE(RequestedPaths(*server_), paths);
}

QTEST_GUILESS_MAIN(PrefetchTest)
#include "prefetch.moc"
