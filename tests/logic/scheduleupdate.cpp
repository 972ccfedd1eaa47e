// Fetching and storing the day file, and when it is fetched: the real client
// against a scripted server on loopback, real files in a temporary folder,
// the clock frozen. The main window's part is a log of the hooks it gives.
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "support/downloadbodies.h"
#include "support/httpfailurenames.h"
#include "support/onairfiles.h"
#include "support/redirectedhttpget.h"
#include "support/scriptedhttpserver.h"
#include "support/stalledlistener.h"
#include "update/curlhttpget.h"
#include "update/scheduleupdate.h"

#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::TestProgramFolder;
using namespace std::chrono_literals;

namespace {

// The day of most tests. For a download the day turns at 04:00, so at 03:30 on this date the
// program still wants DayBefore.
const QDate Today(2004, 3, 6);
const QDate DayBefore(2004, 3, 5);

QDateTime At(QDate date, int hour, int minute, int second = 0)
{
    return QDateTime(date, QTime(hour, minute, second));
}

// Makes the folders above the file first, since a new program folder has no data folder yet.
void WriteFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    ReplaceFileAtomically(file, bytes);
}

std::string FileBytes(const std::filesystem::path& file)
{
    // A missing file gives a text that no test expects, so the comparison fails and shows it
    // instead of stopping on an empty optional.
    return ReadWholeFile(file).value_or("<missing>");
}

// The names are sorted because a directory_iterator promises no order. Comparing the whole list
// also catches a temporary file left beside the day. The folder has to exist, or the iterator
// throws.
std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A literal with the NULs in it.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    // N counts the NUL that ends the literal, hence N - 1. Giving the length matters: from the
    // pointer alone QByteArray would stop at the first NUL inside the text.
    return QByteArray(literal, N - 1);
}

std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// The line has to match whole and in the same case, as a line end is looked for on both sides. The
// last header line is found too, because its own line end comes before the blank line.
bool HasHeaderLine(const std::string& request, const std::string& line)
{
    return request.find("\r\n" + line + "\r\n") != std::string::npos;
}

// Records boxes like the plain recorder, notes in the log whether the minute check was
// stopped while a question was open, and can act while a box is "open".
class Boxes : public ScopedMessageRecorderForTests {
public:
    // Both arguments are kept as references, so they must outlive the recorder; Fixture declares
    // them ahead of it.
    Boxes(QStringList& log, const bool& timer2Running) : log_(log), timer2Running_(timer2Running) {}
    // Left empty unless a test sets it. It may run the event loop, as a real open box does.
    std::function<void(MessageKind, const QString&)> whileOpen;

    // The order is log, whileOpen, record. A box opened from within whileOpen is therefore
    // recorded before the one it was opened from.
    bool Present(MessageKind kind, const QString& text, const QString& details) override
    {
        // A question asked while the minute check still runs gets other words in the log, so the
        // comparison with the expected log fails.
        if (kind == MessageKind::Question)
            log_ << (timer2Running_ ? QStringLiteral("ask(timer2 running)") : QStringLiteral("ask"));
        if (whileOpen)
            whileOpen(kind, text);
        return ScopedMessageRecorderForTests::Present(kind, text, details);
    }

private:
    QStringList& log_;
    const bool& timer2Running_;
};

// The idle limit is far longer than the 5 seconds QTRY waits by default, so a server that holds
// its answer back does not end the transfer by itself.
HttpGetLimits TestLimits()
{
    HttpGetLimits limits;
    limits.connectTimeout = 2s;
    limits.idleTimeout = 30s;
    return limits;
}

// Short enough for a fault to show in a moment.
HttpGetLimits FaultLimits()
{
    HttpGetLimits limits;
    limits.connectTimeout = 2s;
    // The limits grow from idle over slow to total, so that each fault meets its own limit first.
    // A byte every 20 ms keeps clear of 300 ms of silence but brings about 30 bytes in 600 ms,
    // under 60. 40 bytes every 20 ms bring about 1200 in that time and run on until 1500 ms.
    limits.idleTimeout = 300ms;
    limits.slowWindow = 600ms;   // under 60 bytes in any 600 ms is too slow
    limits.totalTimeout = 1500ms;
    return limits;
}

// Ties a client, a scripted server and the update together and writes the update's calls to the
// window into one log, in the order they came. Tests that need another client or address swap the
// update through UseServer or UseGatheringClient before they start a download.
struct Fixture {
    explicit Fixture(HttpGetLimits limits = TestLimits()) : http(limits)
    {
        IniFile::ForgetCachedFilesForTests();
        // The callbacks go through the pointer, not to one object, so they reach whichever update
        // UseClient made last.
        http.SetOnDoneString([this](const std::string& result) { update->DownloadDone(result); });
        http.SetOnError([this](const HttpFailure& failure) {
            // Noted before the update hears of it, as telling the update can open a box and run
            // further code inside it.
            failures.push_back(failure);
            update->DownloadFailed(failure);
        });
        UseServer(server.BaseAddress());
    }

    void UseServer(std::string baseAddress) { UseClient(http, std::move(baseAddress)); }

    // A client that takes no receiver and hands the body over as it came.
    void UseGatheringClient()
    {
        // Goes to the same server as the plain client. It gets its own callbacks, since those set
        // on http do not reach it.
        gathering = std::make_unique<testing::RedirectedHttpGet>(server.BaseAddress());
        gathering->SetOnDoneString([this](const std::string& result) { update->DownloadDone(result); });
        gathering->SetOnError([this](const HttpFailure& failure) {
            failures.push_back(failure);
            update->DownloadFailed(failure);
        });
        UseClient(*gathering, server.BaseAddress());
    }

    // Makes a new update over the client, with hooks in the order rebuild, stop the minute check,
    // start it. The old update is destroyed only after the new one is made, and an update's end
    // clears UpdateInProgress, so the swap belongs before a download.
    void UseClient(HttpGet& client, std::string baseAddress)
    {
        update = std::make_unique<ScheduleUpdate>(
            client,
            ScheduleUpdateHooks{
                [this] { log << QStringLiteral("rebuild"); },
                [this] { log << QStringLiteral("stop2"); timer2Running = false; },
                [this] { log << QStringLiteral("start2"); timer2Running = true; },
            },
            std::move(baseAddress));
    }

    // Gives the log as one line, such as "stop2 ask start2 rebuild", so one comparison checks both
    // which hooks were called and in what order.
    QString Log() const { return log.join(u' '); }

    TestProgramFolder folder;
    // 10:00 is past both the 04:00 turn of the day and the 05:00 from which the minute check
    // fetches.
    ScopedClockForTests clock{At(Today, 10, 0)};
    QStringList log;
    bool timer2Running = true;
    // Has to come after log and timer2Running, which it refers to.
    Boxes boxes{log, timer2Running};
    ScriptedHttpServer server;
    CurlHttpGet http;
    std::unique_ptr<testing::RedirectedHttpGet> gathering;
    std::vector<HttpFailure> failures;   // as the client reported them
    // Last, so that it is destroyed first: it refers to a client, and its hooks use the log and
    // the flag above.
    std::unique_ptr<ScheduleUpdate> update;
};

const QString Failed = QStringLiteral("Uuendamine ebaõnnestus: server vastas veaga 404.");
// The one question the checks ask. The tests compare its whole text.
const QString StaleQuestion = QStringLiteral("Andmed on vananenud Kas uuendame internetist?");

enum class Check { Startup, Minute };
enum class Question { NotAsked, AnswersYes, AnswersNo };

// The rows of storesReceivedText, for one kind of client.
void AddStoredTextRows(bool received)
{
    // The suffix keeps the row names apart when the same rows are added for the second client.
    // addRow takes a printf format, hence the two %s.
    const auto row = [received](const char* name) -> QTestData& {
        return QTest::addRow("%s%s", name, received ? "" : ", the body brought");
    };
    row("LF line ends") << QByteArray("[info]\nA\nB\n") << QByteArray("[info]\r\nA\r\nB\r\n") << true << received;
    // The text is cut into lines at LF, and the last byte is dropped as if it were one. Here that
    // byte is "B", so an empty line is left in its place.
    row("no final LF: the last byte goes")
        << QByteArray("[info]\nA\nB") << QByteArray("[info]\r\nA\r\n\r\n") << true << received;
    // CR is a byte like others; only the LF is turned into CR LF, which gives CR CR LF.
    row("CR LF becomes CR CR LF")
        << QByteArray("[info]\r\nA\r\nB\r\n") << QByteArray("[info]\r\r\nA\r\r\nB\r\r\n") << true << received;
    // Two LF end two lines, the second of them empty, and both are kept.
    row("an empty last line") << QByteArray("[info]\n\n") << QByteArray("[info]\r\n\r\n") << false << received;
    // 8-bit letters, a control byte and a NUL pass unchanged, which is why this row is built with
    // Bytes. Its [info] stands last: the section may come anywhere in the text.
    row("bytes as received")
        << Bytes("[etv]\n1=06:00|\xd5htu \xe4\xf6\xfc\x01\x00\xff|\r\n[info]\n")
        << Bytes("[etv]\r\n1=06:00|\xd5htu \xe4\xf6\xfc\x01\x00\xff|\r\r\n[info]\r\n") << false << received;
    // Section names are read without regard to case.
    row("[INFO] after a comment")
        << QByteArray("; day 2004-03-06\n [INFO] \nolemas=1\n") << QByteArray("; day 2004-03-06\r\n [INFO] \r\nolemas=1\r\n")
        << true << received;
    row("a day text")
        << QByteArray("[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=1\n1=06:00|Terevisioon|Hommikuprogramm\n")
        << QByteArray("[info]\r\n0=1\r\n1=etv\r\nolemas=1\r\n[etv]\r\n0=1\r\n1=06:00|Terevisioon|Hommikuprogramm\r\n")
        << false << received;
}

} // namespace

class ScheduleUpdateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void initTestCase()
    {
        // libcurl would send the loopback requests through a proxy named in one of these
        // variables.
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }
    // Runs before each data row as well, so no row sees the files, log or boxes of another.
    void init() { f = std::make_unique<Fixture>(); }
    // Ends the old fixture before init makes the next one, so two clocks, recorders and program
    // folders do not overlap.
    void cleanup() { f.reset(); }

    // ---- the download -----------------------------------------------------

    void storesReceivedText_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("oldFile");   // else not even the data folder exists
        QTest::addColumn<bool>("throughReceiver");   // the client took the day's receiver; else it brings the body
        // The same rows run for both ways a body can arrive, because the stored bytes must not
        // depend on the client.
        AddStoredTextRows(true);
        AddStoredTextRows(false);
    }

    void storesReceivedText()
    {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, stored);
        QFETCH(bool, oldFile);
        QFETCH(bool, throughReceiver);
        // Has to happen before the start, as it replaces the update.
        if (!throughReceiver)
            f->UseGatheringClient();

        const auto dayFile = DayFile(Today);
        // The old file is longer than the new texts. Writing over it in place would leave a tail
        // of "z" behind, which the comparison of the bytes would show.
        if (oldFile)
            WriteFile(dayFile, "[info]\r\nolemas=1\r\n" + std::string(5000, 'z') + "\r\n");
        f->server.Answer({ScriptedHttpServer::Response(200, received.toStdString()), false, {}});

        f->update->StartScheduleDownload();
        QVERIFY(UpdateInProgress);
        // A plain start stops the minute check but does not start it again. The "start2" seen in
        // other tests comes from DownloadOnRequest and from the checks, which call a start in
        // their turn.
        QCOMPARE(f->Log(), QStringLiteral("stop2"));
        QTRY_VERIFY(!UpdateInProgress);

        QCOMPARE(QByteArray::fromStdString(FileBytes(dayFile)), stored);
        // The day file alone: whatever was used while receiving is gone from the folder.
        QCOMPARE(FolderNames(DataFolder()), std::vector<std::string>{"2004-03-06.ini"});
        QCOMPARE(f->Log(), QStringLiteral("stop2 rebuild"));
        QVERIFY(f->boxes.Shown().empty());
        QCOMPARE(RequestLine(f->server.Requests().at(0)), std::string("GET /2004-03-06.txt HTTP/1.0"));
    }

    void beforeFourFetchesTheDayBefore()
    {
        // Before 04:00 the program's day is still the one before, so the request and the stored
        // file both bear 2004-03-05.
        f->clock.Set(At(Today, 3, 30));
        f->server.Answer({ScriptedHttpServer::Response(200, "[info]\nolemas=1\n"), false, {}});
        f->update->StartScheduleDownload();
        QTRY_VERIFY(!UpdateInProgress);
        QCOMPARE(RequestLine(f->server.Requests().at(0)), std::string("GET /2004-03-05.txt HTTP/1.0"));
        QCOMPARE(FileBytes(DayFile(DayBefore)), std::string("[info]\r\nolemas=1\r\n"));
        QVERIFY(!std::filesystem::exists(DayFile(Today)));
    }

    void answerAfterFourKeepsTheDateOfTheRequest()
    {
        const QDate first(2005, 3, 1);
        // Half a minute before the turn of the day. The day before 1 March 2005 is 28 February, so
        // the date must be reckoned over the end of a month.
        f->clock.Set(At(first, 3, 59, 30));
        // The first part of a reply is sent at once, the flag holds the connection open, and the
        // last part follows on Release. Here nothing is sent until then.
        f->server.Answer({"", true, ScriptedHttpServer::Response(200, "[info]\nolemas=1\n")});
        f->update->StartScheduleDownload();
        // The request must be on its way with the old date before the clock moves on.
        QTRY_COMPARE(f->server.RequestCount(), std::size_t{1});

        // At 04:00 another start comes while the first runs; it is ignored
        // and must not change the date either.
        f->clock.Set(At(first, 4, 0));
        f->update->StartScheduleDownload();
        f->server.Release();
        QTRY_VERIFY(!UpdateInProgress);

        QCOMPARE(f->server.RequestCount(), std::size_t{1});
        QCOMPARE(RequestLine(f->server.Requests().at(0)), std::string("GET /2005-02-28.txt HTTP/1.0"));
        // Stored under the date that was asked for, although by now the clock has reached the next
        // day.
        QCOMPARE(FileBytes(DayFile(QDate(2005, 2, 28))), std::string("[info]\r\nolemas=1\r\n"));
        QVERIFY(!std::filesystem::exists(DayFile(first)));
        // The ignored start still stops the minute check, hence two "stop2" but one "rebuild".
        QCOMPARE(f->Log(), QStringLiteral("stop2 stop2 rebuild"));
    }

    void failureLeavesTheDayFile_data()
    {
        QTest::addColumn<std::optional<ScriptedReply>>("reply");       // none: nothing listens
        QTest::addColumn<std::optional<HttpFailureKind>>("failure");   // none: the client brought a body
        QTest::addColumn<long>("status");                              // of a BadStatus
        QTest::addColumn<QString>("told");                             // the box's first line

        using enum HttpFailureKind;
        const auto reply = [](std::string bytes) {
            // Sends everything at once and closes, so the end of the bytes is also the end of the
            // connection.
            return std::optional<ScriptedReply>({std::move(bytes), false, {}});
        };
        // Sends the body in pieces of the given size at the given pace. With 1 byte every 20 ms,
        // 201 bytes would take about 4 seconds; with 40 bytes, 4001 would take about 2. Both are
        // longer than the client allows.
        const auto dripping = [](std::string head, std::string body, std::size_t bytes, std::chrono::milliseconds every) {
            return std::optional<ScriptedReply>(Dripping(std::move(head), std::move(body), bytes, every));
        };
        // Puts the common beginning before the message. A line break in the message parts the
        // box's text from its details, and the status counts only for a BadStatus.
        const auto row = [](const char* name, std::optional<ScriptedReply> answer, std::optional<HttpFailureKind> kind,
                            const char* told, long status = 0) {
            QTest::newRow(name) << std::move(answer) << kind << status << u"Uuendamine ebaõnnestus: "_s + QString::fromUtf8(told);
        };
        // For the rows in which the transfer itself goes well and the update turns the body down.
        const std::optional<HttpFailureKind> notADay;
        // A good day, so a row that sends it fails through the transfer and not through its
        // content. Its "Uus" would show if it replaced the "Vana" of the old file.
        const std::string day = "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=1\n1=06:00|Uus|\n";
        const std::string ok = "HTTP/1.0 200 OK\r\n";
        // Fills the day up with one long comment line and ends it, so the result is size + 1
        // bytes: the 201 and 4001 in the Content-Length lines below. The size must not be less
        // than the day's own 49, or the unsigned subtraction would wrap.
        const auto padded = [&](std::size_t size) { return day + std::string(size - day.size(), ';') + "\n"; };

        row("empty body", reply(ScriptedHttpServer::Response(200, "")), EmptyBody, "server saatis tühja vastuse.");
        // The body is a good day, yet the status alone decides.
        row("404", reply(ScriptedHttpServer::Response(404, day)), BadStatus, "server vastas veaga 404.", 404);
        // 500 bytes are promised and 49 come before the connection closes.
        row("cut short", reply(ok + "Content-Length: 500\r\n\r\n" + day), BodyCutShort, "ühendus katkes enne kava lõppu.\n");
        // The connection is made and then held without a byte, so the idle limit ends it and not
        // the connect limit.
        row("never answers", std::optional<ScriptedReply>({"", true, {}}), IdleTimeout,
            "server jäi vastuse keskel vait.\n300 ms ei tulnud ühtki baiti");
        row("connection refused", std::nullopt, CannotConnect, "serveriga ei saa ühendust.\n");
        // 50 bytes a second, each byte in time for the idle limit.
        row("drips a byte every 20 ms", dripping(ok + "Content-Length: 201\r\n\r\n", padded(200), 1, 20ms), TooSlow,
            "ühendus on liiga aeglane.\n600 ms jooksul tuli ");
        // 2000 bytes a second, for two seconds.
        row("slower than the overall limit", dripping(ok + "Content-Length: 4001\r\n\r\n", padded(4000), 40, 20ms),
            TotalTimeout, "allalaadimine võttis liiga kaua aega.\nei lõppenud 1500 ms jooksul");
        // The request asks for identity, so a packed body is refused by its header and not
        // unpacked.
        row("gzip not asked for",
            reply(ScriptedHttpServer::Response(200, testing::GzippedDayText(), "Content-Encoding: gzip\r\n")),
            UnaskedEncoding, "server saatis kava pakituna.\nContent-Encoding ei ole identity");
        // 206 is a success code and the piece begins like a day, so accepting every 2xx would put
        // 30 bytes in place of the whole file.
        row("206 a piece of the day",
            reply(ScriptedHttpServer::Response(206, day.substr(0, 30), "Content-Range: bytes 0-29/4000\r\n")),
            BadStatus, "server saatis ainult osa kavast.", 206);
        row("1 MiB of random bytes", reply(ScriptedHttpServer::Response(200, testing::RandomBytes(1 << 20))), notADay,
        "server ei saatnud päeva kava.");
        row("a login page",
            reply(ScriptedHttpServer::Response(200, testing::LoginPage(), "Content-Type: text/html\r\n")), notADay,
            "server ei saatnud päeva kava.");
        row("one byte", reply(ScriptedHttpServer::Response(200, "A")), notADay, "server ei saatnud päeva kava.");
        // A well-formed channel is not enough; without [info] the text does not count as a day.
        row("channels without [info]", reply(ScriptedHttpServer::Response(200, "[etv]\n0=1\n1=06:00|Uus|\n")), notADay,
            "server ei saatnud päeva kava.");
    }

    void failureLeavesTheDayFile()
    {
        QFETCH(std::optional<ScriptedReply>, reply);
        QFETCH(std::optional<HttpFailureKind>, failure);
        QFETCH(long, status);
        QFETCH(QString, told);

        // The reset comes first because the assignment alone would build the new fixture, with its
        // scoped clock, recorder and folder, while the old one is still there.
        f.reset();
        f = std::make_unique<Fixture>(FaultLimits());
        // Without a reply the update is pointed at a port that refuses connections, and the
        // fixture's own server stays out of it.
        if (reply)
            f->server.Answer(*reply);
        else
            f->UseServer("http://127.0.0.1:" + std::to_string(RefusingPort()) + "/");
        const std::string old = "[info]\r\nolemas=0\r\n[etv]\r\n0=1\r\n1=06:00|Vana|\r\n";
        WriteFile(DayFile(Today), old);

        f->update->StartScheduleDownload();
        QVERIFY(UpdateInProgress);
        // Twice the default wait, which leaves room on a slow machine beyond the 1500 ms and 2 s
        // limits.
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 10000);

        if (failure) {
            QCOMPARE(f->failures.size(), std::size_t{1});
            QCOMPARE(f->failures[0].kind, *failure);
            QCOMPARE(f->failures[0].status, status);
        } else {
            // QVERIFY2 may evaluate its description even when the check holds, so the description
            // must not reach into an empty list.
            QVERIFY2(f->failures.empty(), f->failures.empty() ? "" : Described(f->failures[0]).c_str());
        }
        if (reply) {
            QCOMPARE(f->server.RequestCount(), std::size_t{1});
            // The client has to ask for an unpacked body, which is what makes the gzip answer one
            // it did not ask for.
            QVERIFY(HasHeaderLine(f->server.Requests()[0], "Accept-Encoding: identity"));
        }
        // What failed and why in the box's text; the client's own detail (after
        // the line break of `told`) only behind its "Üksikasjad".
        QCOMPARE(f->boxes.Shown().size(), std::size_t{1});
        QCOMPARE(f->boxes.Shown()[0].kind, MessageKind::Message);
        QCOMPARE(f->boxes.Shown()[0].text, told.section(u'\n', 0, 0));
        const QString details = f->boxes.Shown()[0].details;
        // If the expected text has no line break, this part is empty and startsWith holds for
        // whatever the details are. A break at the very end asks only for details that are not
        // empty, checked next.
        QVERIFY2(details.startsWith(told.section(u'\n', 1)), qPrintable(details));
        if (told.contains(u'\n'))
            QVERIFY(!details.isEmpty());
        QCOMPARE(FileBytes(DayFile(Today)), old);
        // The failed download has left no partly received file beside the old day.
        QCOMPARE(FolderNames(DataFolder()), std::vector<std::string>{"2004-03-06.ini"});
        // No "rebuild" after a failure, as the stored day has not changed.
        QCOMPARE(f->Log(), QStringLiteral("stop2"));

        // The flag is clear, so "Uuenda" works again at once.
        f->boxes.Clear();
        f->update->DownloadOnRequest();
        QVERIFY(UpdateInProgress);
        // The second "stop2" and the "start2" come from the new request, and both are in the log
        // before the call returns.
        QCOMPARE(f->Log(), QStringLiteral("stop2 stop2 start2"));
        QVERIFY(f->boxes.Shown().empty());
    }

    // The box of the first failure runs the event loop, so the minute check can start and fail a
    // second download inside it. That second failure must not put another box on top.
    void repeatedFailureShowsOneBox()
    {
        f->server.Answer({ScriptedHttpServer::Response(404, ""), false, {}});
        int failures = 0;
        f->boxes.whileOpen = [&](MessageKind, const QString& text) {
            // Acts on the first box alone. Without the count, a second box would start a third
            // download, and so on. A QVERIFY that fails in here leaves the lambda, not the test
            // function.
            if (text != Failed || ++failures > 1)
                return;
            // While the box is open the minute check retries and fails again.
            QVERIFY(!UpdateInProgress);
            f->clock.Set(At(Today, 10, 1));
            // With neither a day file nor a settings file the check fetches without asking.
            f->update->CheckScheduleEveryMinute();
            QTRY_COMPARE(f->server.RequestCount(), std::size_t{2});
            QTRY_VERIFY(!UpdateInProgress);
        };
        f->update->StartScheduleDownload();
        // The retry has ended inside the box, so nothing is left to come.
        QTRY_COMPARE(failures, 1);
        QVERIFY(!UpdateInProgress);
        // Two requests and one box: the retry did run, and its failure stayed quiet.
        QCOMPARE(f->server.RequestCount(), std::size_t{2});
        QCOMPARE(f->boxes.Texts(), QStringList{Failed});
    }

    void reportsADataFolderThatCannotBeMade()
    {
        // A plain file stands where the data folder should be, so the folder cannot be made.
        WriteFile(ProgramFolder() / "data", "not a folder");
        f->update->DownloadOnRequest();

        QCOMPARE(f->boxes.Shown().size(), std::size_t{1});
        QCOMPARE(f->boxes.Shown()[0].kind, MessageKind::ErrorReport);
        QCOMPARE(f->boxes.Shown()[0].text, u"Uuendamine ebaõnnestus: kava ei saa salvestada."_s);
        // The details name the folder, so that the user can see which place is in the way.
        QVERIFY2(f->boxes.Shown()[0].details.contains(QString::fromStdString(DataFolder().string())),
                 qPrintable(f->boxes.Shown()[0].details));
        QVERIFY(!UpdateInProgress);
        QVERIFY(!f->http.Busy());
        // No "stop2": the failure comes before the minute check is stopped and before the client
        // is used. DownloadOnRequest starts the check again all the same.
        QCOMPARE(f->Log(), QStringLiteral("start2"));

        // Once the folder can be made, the next "Uuenda" is the server's
        // first request.
        std::filesystem::remove(ProgramFolder() / "data");
        f->server.Answer({ScriptedHttpServer::Response(200, "[info]\nolemas=1\n"), false, {}});
        f->update->DownloadOnRequest();
        QTRY_VERIFY(!UpdateInProgress);
        // Also shows that the failed attempt sent no request.
        QCOMPARE(f->server.RequestCount(), std::size_t{1});
        QCOMPARE(FileBytes(DayFile(Today)), std::string("[info]\r\nolemas=1\r\n"));
    }

    void reportsADataFolderThatCannotBeMadeAfterYes()
    {
        WriteFile(ProgramFolder() / "data", "not a folder");
        // With updateprompt=1 and no day file the check asks before it fetches.
        WriteFile(SettingsFile(), "[seaded]\r\nupdateprompt=1\r\n");
        f->boxes.Answer(true);
        f->update->CheckScheduleAtStartup();
        // The one "stop2" belongs to the question. A download that got under way would add another
        // after "ask", as the yes rows of offersADownloadWhenStale show.
        QCOMPARE(f->Log(), QStringLiteral("stop2 ask start2 rebuild"));
        // The question was recorded first, so the report is the last box.
        QCOMPARE(f->boxes.Shown().back().kind, MessageKind::ErrorReport);
        QVERIFY(!UpdateInProgress);
        QVERIFY(f->timer2Running);
    }

    void reportsADayFileThatCannotBeWritten()
    {
        // A folder where the day file should be: the rename over it fails.
        std::filesystem::create_directories(DayFile(Today));
        f->server.Answer({ScriptedHttpServer::Response(200, "[info]\nolemas=1\n"), false, {}});
        f->update->DownloadOnRequest();
        QTRY_VERIFY(!UpdateInProgress);

        // The transfer went well and storing failed, so this is an ErrorReport and not the Message
        // that a failed transfer gives.
        QCOMPARE(f->boxes.Shown().size(), std::size_t{1});
        QCOMPARE(f->boxes.Shown()[0].kind, MessageKind::ErrorReport);
        QCOMPARE(f->boxes.Shown()[0].text, u"Uuendamine ebaõnnestus: kava ei saa salvestada."_s);
        QVERIFY2(f->boxes.Shown()[0].details.contains(QStringLiteral("2004-03-06.ini")),
                 qPrintable(f->boxes.Shown()[0].details));
        // No "rebuild", as no new day was stored.
        QCOMPARE(f->Log(), QStringLiteral("stop2 start2"));
        QVERIFY(std::filesystem::is_directory(DayFile(Today)));
        // The folder in the way is the one entry left; the file meant to replace it has been
        // cleared away.
        QCOMPARE(FolderNames(DataFolder()), std::vector<std::string>{"2004-03-06.ini"});
    }

    // ---- when to fetch ----------------------------------------------------

    void offersADownloadWhenStale_data()
    {
        // The two checks judge a day file differently. At startup it counts as present only with
        // olemas=1. The minute check fetches if the file or the key is missing or the value is a
        // small "x", and leaves "0", an empty value and a capital "X" alone.
        QTest::addColumn<Check>("check");
        // At startup the day turns at 04:00: 03:30 wants the day before, 04:30 wants today. The
        // minute check does not fetch in the early hours at all: 04:59 is quiet, 05:00 fetches.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("dayFile");                  // the one day file there is, if valid
        QTest::addColumn<QByteArray>("info");                // its [info] lines after 0=0
        // Only 1 brings the question. With 0, 2 or no settings file a stale day is fetched
        // straight away, and with a day that is present nothing is asked even at 1.
        QTest::addColumn<std::optional<int>>("prompt");      // "updateprompt"; none: no settings file
        QTest::addColumn<Question>("question");              // asked, and the answer given
        QTest::addColumn<QString>("log");
        QTest::addColumn<QDate>("fetched");                  // invalid: nothing fetched

        const QByteArray none;
        const std::optional<int> noSettings;
        const auto prompt = [](int value) { return std::optional<int>(value); };
        const QDate no;
        // The server holds its answer back, so no download ends in these rows. The "rebuild" is
        // the check's own and comes in the quiet rows too.
        const QString fetch = QStringLiteral("stop2 start2 rebuild");
        // The first "stop2" is for the time of the question, the second for the start of the
        // download. After a no the second is missing, but the check is started again just the
        // same.
        const QString askYes = QStringLiteral("stop2 ask stop2 start2 rebuild");
        const QString askNo = QStringLiteral("stop2 ask start2 rebuild");
        const QString quiet = QStringLiteral("rebuild");
        const QDateTime ten = At(Today, 10, 0);

        using enum Check;
        using enum Question;
        // Gives back a pointer because auto would drop the reference from the return type and try
        // to copy the QTestData, which cannot be copied.
        auto row = [](const char* name) { return &QTest::newRow(name); };
        *row("startup, no day file, no settings") << Startup << ten << no << none << noSettings << NotAsked << fetch << Today;
        *row("startup, no olemas") << Startup << ten << Today << QByteArray("") << prompt(0) << NotAsked << fetch << Today;
        *row("startup, olemas 0") << Startup << ten << Today << QByteArray("olemas=0") << prompt(0) << NotAsked << fetch << Today;
        *row("startup, olemas empty") << Startup << ten << Today << QByteArray("olemas=") << prompt(0) << NotAsked << fetch << Today;
        *row("startup, olemas x") << Startup << ten << Today << QByteArray("olemas=x") << prompt(0) << NotAsked << fetch << Today;
        *row("startup, olemas 1") << Startup << ten << Today << QByteArray("olemas=1") << prompt(0) << NotAsked << quiet << no;
        *row("startup 03:30 reads the day before") << Startup << At(Today, 3, 30) << DayBefore << QByteArray("olemas=1") << noSettings << NotAsked << quiet << no;
        *row("startup 03:30 fetches the day before") << Startup << At(Today, 3, 30) << Today << QByteArray("olemas=1") << noSettings << NotAsked << fetch << DayBefore;
        *row("startup 04:30 reads today") << Startup << At(Today, 4, 30) << DayBefore << QByteArray("olemas=1") << noSettings << NotAsked << fetch << Today;
        *row("startup, ask, yes") << Startup << ten << no << none << prompt(1) << AnswersYes << askYes << Today;
        *row("startup, ask, no") << Startup << ten << no << none << prompt(1) << AnswersNo << askNo << no;
        *row("startup, updateprompt 2") << Startup << ten << no << none << prompt(2) << NotAsked << fetch << Today;
        *row("startup, updateprompt 1, present") << Startup << ten << Today << QByteArray("olemas=1") << prompt(1) << NotAsked << quiet << no;

        *row("minute, no day file, no settings") << Minute << ten << no << none << noSettings << NotAsked << fetch << Today;
        *row("minute, no olemas") << Minute << ten << Today << QByteArray("") << prompt(0) << NotAsked << fetch << Today;
        *row("minute, olemas 0") << Minute << ten << Today << QByteArray("olemas=0") << prompt(0) << NotAsked << quiet << no;
        *row("minute, olemas empty") << Minute << ten << Today << QByteArray("olemas=") << prompt(0) << NotAsked << quiet << no;
        *row("minute, olemas x") << Minute << ten << Today << QByteArray("olemas=x") << prompt(0) << NotAsked << fetch << Today;
        *row("minute, olemas X") << Minute << ten << Today << QByteArray("olemas=X") << prompt(0) << NotAsked << quiet << no;
        *row("minute, olemas 1") << Minute << ten << Today << QByteArray("olemas=1") << prompt(0) << NotAsked << quiet << no;
        *row("minute 03:30") << Minute << At(Today, 3, 30) << no << none << noSettings << NotAsked << quiet << no;
        *row("minute 04:30") << Minute << At(Today, 4, 30) << no << none << noSettings << NotAsked << quiet << no;
        *row("minute 04:59") << Minute << At(Today, 4, 59) << DayBefore << QByteArray("olemas=1") << noSettings << NotAsked << quiet << no;
        *row("minute 05:00") << Minute << At(Today, 5, 0) << DayBefore << QByteArray("olemas=1") << noSettings << NotAsked << fetch << Today;
        *row("minute, ask, yes") << Minute << ten << no << none << prompt(1) << AnswersYes << askYes << Today;
        *row("minute, ask, no") << Minute << ten << no << none << prompt(1) << AnswersNo << askNo << no;
        *row("minute, updateprompt 2") << Minute << ten << no << none << prompt(2) << NotAsked << fetch << Today;
        *row("minute, updateprompt 1, present") << Minute << ten << Today << QByteArray("olemas=1") << prompt(1) << NotAsked << quiet << no;
    }

    void offersADownloadWhenStale()
    {
        QFETCH(Check, check);
        QFETCH(QDateTime, now);
        QFETCH(QDate, dayFile);
        QFETCH(QByteArray, info);
        QFETCH(std::optional<int>, prompt);
        QFETCH(Question, question);
        QFETCH(QString, log);
        QFETCH(QDate, fetched);

        f->server.Answer({"", true, {}});   // keeps the transfer running
        f->clock.Set(now);
        // An invalid date in the row means that there is no day file at all.
        if (dayFile.isValid())
            WriteFile(DayFile(dayFile), "[info]\r\n0=0\r\n" + info.toStdString() + "\r\n");
        if (prompt)
            WriteFile(SettingsFile(), "[seaded]\r\nupdateprompt=" + std::to_string(*prompt) + "\r\n");
        f->boxes.Answer(question == Question::AnswersYes);

        if (check == Check::Startup)
            f->update->CheckScheduleAtStartup();
        else
            f->update->CheckScheduleEveryMinute();

        // Compared at once: the check has called its hooks by the time it returns, without the
        // event loop.
        QCOMPARE(f->Log(), log);
        QVERIFY(f->timer2Running);
        std::vector<Boxes::Record> questions;
        if (question != Question::NotAsked)
            questions.push_back({MessageKind::Question, StaleQuestion});
        // The whole list is compared, so an unexpected box fails the row just as a missing
        // question does.
        QCOMPARE(f->boxes.Shown(), questions);

        QCOMPARE(UpdateInProgress, fetched.isValid());
        // The flag and the client have to agree: a set flag with an idle client would never be
        // cleared.
        QCOMPARE(f->http.Busy(), fetched.isValid());
        if (fetched.isValid()) {
            // The transfer has started, but the request reaches the server only once the event
            // loop runs.
            QTRY_COMPARE(f->server.RequestCount(), std::size_t{1});
            QCOMPARE(RequestLine(f->server.Requests()[0]),
                     "GET /" + fetched.toString(u"yyyy-MM-dd").toStdString() + ".txt HTTP/1.0");
        }
    }

    // A build without a server of its own and a settings file that names
    // none: nothing is fetched or asked; "Uuenda" says why. A source named
    // in data.ini is fetched from.
    void noSourceFetchesNothing_data()
    {
        QTest::addColumn<QByteArray>("settings");   // [seaded] lines
        QTest::addColumn<bool>("source");

        QTest::newRow("no settings file") << QByteArray() << false;
        QTest::newRow("asks first, but nothing to ask for") << QByteArray("updateprompt=1") << false;
        QTest::newRow("blank keys") << QByteArray("serveraddress= \r\nxmltvaddress=") << false;
        // "SERVER" is filled in by the test, because the server's port is not known until the
        // fixture is up.
        QTest::newRow("a server named") << QByteArray("serveraddress=SERVER") << true;
    }

    void noSourceFetchesNothing()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, source);
        f->server.Answer({"", true, {}});   // keeps a transfer running
        QByteArray lines = settings;
        lines.replace("SERVER", QByteArray::fromStdString(f->server.BaseAddress()));
        if (!lines.isEmpty())
            WriteFile(SettingsFile(), "[seaded]\r\n" + lines.toStdString() + "\r\n");
        // An empty address is a build that names no server, so what counts is data.ini, which is
        // already written by now.
        f->UseServer("");
        QCOMPARE(f->update->HasSource(), source);

        f->update->CheckScheduleAtStartup();
        // The server holds its answer, so the log ends with the check's own "rebuild", and the row
        // is done as soon as the request has come.
        if (source) {
            QCOMPARE(f->Log(), u"stop2 start2 rebuild"_s);
            QTRY_COMPARE(f->server.RequestCount(), std::size_t{1});
            return;
        }
        f->update->CheckScheduleEveryMinute();
        f->update->StartScheduleDownload(DownloadOrder::ByCheck);
        // The two checks rebuild the rows as usual, but the minute check is not stopped, and the
        // direct start adds nothing.
        QCOMPARE(f->Log(), u"rebuild rebuild"_s);
        QVERIFY(f->boxes.Texts().isEmpty());
        // For a check, having no source is not a failure, so the status line stays quiet as well.
        QVERIFY(!f->update->Status().Failed());
        f->update->DownloadOnRequest();
        // Only the user's own request is answered with a box, which says where a source can be
        // chosen.
        QCOMPARE(f->boxes.Texts(), QStringList{u"Kava allikas on valimata: vali see seadetes, lehel „Allikas“"_s});
        QVERIFY(!UpdateInProgress);
        // Runs the event loop for a moment, so that a request wrongly sent would have time to
        // arrive.
        QTest::qWait(50);
        QCOMPARE(f->server.RequestCount(), std::size_t{0});
    }

    void refusesUuendaWhileRunning()
    {
        // Held until Release, so the second click surely comes while the first download runs.
        f->server.Answer({"", true, ScriptedHttpServer::Response(200, "[info]\nolemas=1\n")});
        f->update->DownloadOnRequest();
        QCOMPARE(f->Log(), QStringLiteral("stop2 start2"));
        QTRY_COMPARE(f->server.RequestCount(), std::size_t{1});

        f->update->DownloadOnRequest();
        QCOMPARE(f->boxes.Shown(),
                 (std::vector<Boxes::Record>{{MessageKind::Message, QStringLiteral("Uuendamine juba käib")}}));
        // The refused click calls no hook: the minute check is neither stopped nor started by it.
        QCOMPARE(f->Log(), QStringLiteral("stop2 start2"));
        QVERIFY(UpdateInProgress);

        // A request of the refused click would have come before the end of
        // the running one.
        f->server.Release();
        QTRY_VERIFY(!UpdateInProgress);
        QCOMPARE(f->server.RequestCount(), std::size_t{1});
        QCOMPARE(f->Log(), QStringLiteral("stop2 start2 rebuild"));
    }

    // A source stored while the old one's download runs: the old transfer
    // ends without a word, leaves the day file as it was, and the new source
    // is fetched at once, not at a later check. Another start of the same
    // source leaves its download running.
    void aNewSourceReplacesTheRunningDownload_data()
    {
        QTest::addColumn<QString>("old");   // how the old source stalls
        QTest::addColumn<bool>("replaced");

        // Here the old transfer is still connecting, so no request exists yet that could be waited
        // for.
        QTest::newRow("a server that never lets us connect") << u"connect"_s << true;
        QTest::newRow("a server that stops in the middle of the day") << u"answer"_s << true;
        QTest::newRow("an XMLTV source that stops in the middle") << u"xmltv"_s << true;
        // Starting again with the address unchanged is the opposite case: the running download
        // must not be cut off.
        QTest::newRow("the same server, started again") << u"answer"_s << false;
    }

    void aNewSourceReplacesTheRunningDownload()
    {
        QFETCH(QString, old);
        QFETCH(bool, replaced);
        // Limits far beyond the wait below: only the cancel ends the old one.
        HttpGetLimits patient;
        // A minute each, so that no limit can pass for the cancel. A transfer that was not
        // cancelled would make the waits below run out.
        patient.connectTimeout = 60s;
        patient.idleTimeout = 60s;
        // As above, the old fixture ends before the new one is made.
        f.reset();
        f = std::make_unique<Fixture>(patient);
        const std::string vana = "[info]\r\nolemas=1\r\n[etv]\r\n0=1\r\n1=06:00|Vana|\r\n";
        WriteFile(DayFile(Today), vana);
        StalledListener stalled;
        ScriptedHttpServer stopping;
        // The part sent already holds [info] and a channel, so if it were stored it would pass for
        // a day; its "Pool" would give it away. Of the 4000 bytes promised no more come, even
        // after Release.
        stopping.Answer({"HTTP/1.0 200 OK\r\nContent-Length: 4000\r\n\r\n[info]\nolemas=1\n[etv]\n0=1\n1=06:00|Pool|\n",
                         true, {}});
        const std::string oldSettings =
            old == u"connect"_s ? "serveraddress=http://127.0.0.1:" + std::to_string(stalled.Port()) + "/"
            : old == u"xmltv"_s ? "xmltvaddress=" + stopping.BaseAddress() + "epg/tv.xml"
                                : "serveraddress=" + stopping.BaseAddress();
        WriteFile(SettingsFile(), "[seaded]\r\n" + oldSettings + "\r\n");
        f->server.Answer({ScriptedHttpServer::Response(200, "[info]\nolemas=1\n[etv]\n0=1\n1=06:00|Uus|\n"), false, {}});

        f->update->DownloadOnRequest();
        // The server that never connects gets no request, so only the other two cases can wait for
        // one.
        if (old != u"connect"_s)
            QTRY_COMPARE(stopping.RequestCount(), std::size_t{1});
        QTest::qWait(100);   // under way
        QVERIFY(UpdateInProgress);

        // The new address is written while the old transfer runs; storing it does nothing until
        // the next start reads it.
        if (replaced)
            WriteFile(SettingsFile(), "[seaded]\r\nserveraddress=" + f->server.BaseAddress() + "\r\n");
        // Compares the source now in the settings with that of the running download: a new one
        // ends the old transfer, the same one lets it run on.
        f->update->StartScheduleDownload(DownloadOrder::ByCheck);
        if (!replaced) {
            QTest::qWait(200);
            QVERIFY(UpdateInProgress);
            QCOMPARE(FileBytes(DayFile(Today)), vana);
            QCOMPARE(stopping.RequestCount(), std::size_t{1});
            QVERIFY(f->failures.empty());
            // The connection now closes short of the promised length, so the old transfer ends
            // with its own single failure and the day file stays as it was.
            stopping.Release();   // the rest of its promised length never comes
            QTRY_VERIFY(!UpdateInProgress);
            QCOMPARE(f->failures.size(), std::size_t{1});
            QCOMPARE(FileBytes(DayFile(Today)), vana);
            return;
        }
        QTRY_VERIFY(!UpdateInProgress);
        // One request: the replacing start fetched from the new server itself, and no later check
        // was needed.
        QCOMPARE(f->server.RequestCount(), std::size_t{1});
        QCOMPARE(IniFile(DayFile(Today)).ReadString("etv", "1", ""), std::string("06:00|Uus|"));
        // The old transfer was given up on purpose, so its end shows neither in a box nor in the
        // status line.
        QCOMPARE(f->boxes.Texts(), QStringList());
        QVERIFY(!f->update->Status().Failed());
        QCOMPARE(f->update->Status().Text(), QString());
        // Nothing of the old transfer is left beside the days.
        for (const std::string& name : FolderNames(DataFolder()))
            QVERIFY2(name.ends_with(".ini") && !name.starts_with("."), name.c_str());
        // "stop2 start2" is the first request and the second "stop2" the replacing start. The one
        // "rebuild" is the new day's; the cancelled transfer adds none.
        QCOMPARE(f->Log(), u"stop2 start2 stop2 rebuild"_s);
    }

    void downloadGoesWithItsOwner()
    {
        f->server.Answer({"", true, ScriptedHttpServer::Response(200, "[info]\nolemas=1\n")});
        f->update->DownloadOnRequest();
        QTRY_COMPARE(f->server.RequestCount(), std::size_t{1});
        QVERIFY(UpdateInProgress);

        // Destroys the update in the middle of a transfer, while the client it refers to lives on.
        f->update.reset();
        // The flag is shared by the whole program. Left set, it would make a later update believe
        // that a download is still running.
        QVERIFY(!UpdateInProgress);
    }

    void uuendaFetchesAPresentDayFileAgain()
    {
        // The question belongs to the checks: a request by the user fetches without asking, even
        // with updateprompt=1.
        WriteFile(SettingsFile(), "[seaded]\r\nupdateprompt=1\r\n");
        // By the checks' rules this day is present, so only an explicit request fetches it again.
        WriteFile(DayFile(Today), "[info]\r\nolemas=1\r\n[etv]\r\n0=1\r\n1=06:00|Vana|\r\n");
        f->server.Answer({ScriptedHttpServer::Response(200, "[info]\nolemas=1\n[etv]\n0=1\n1=06:00|Uus|\n"), false, {}});

        f->update->DownloadOnRequest();
        QTRY_VERIFY(!UpdateInProgress);
        QVERIFY(f->boxes.Shown().empty());
        QCOMPARE(IniFile(DayFile(Today)).ReadString("etv", "1", ""), std::string("06:00|Uus|"));

        // The minute check leaves it alone and keeps rebuilding the rows.
        f->clock.Set(At(Today, 10, 1));
        f->update->CheckScheduleEveryMinute();
        f->clock.Set(At(Today, 10, 2));
        f->update->CheckScheduleEveryMinute();
        // The first "rebuild" is the end of the download, the other two are the minute checks,
        // which rebuild without stopping anything.
        QCOMPARE(f->Log(), QStringLiteral("stop2 start2 rebuild rebuild rebuild"));
        QCOMPARE(f->server.RequestCount(), std::size_t{1});
    }
};

// The transfers and the QTRY waits need the event loop of a QCoreApplication, but no GUI.
QTEST_GUILESS_MAIN(ScheduleUpdateTest)
#include "scheduleupdate.moc"
