// The libcurl client against a scripted server on loopback: what goes on the
// wire, which answers count as done, what each failure is, and that every
// transfer ends in exactly one event on the GUI thread.
#include "support/downloadbodies.h"
#include "support/httpfailurenames.h"
#include "support/scopedenvironment.h"
#include "support/scriptedhttpserver.h"
#include "support/stalledlistener.h"
#include "update/curlhttpget.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

using namespace kavalo;
using kavalo::testing::GzippedDayText;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Test rows are stored and fetched through Qt's meta-type system, which has to know the type. The
// macro specialises a template of the global namespace, so it must stand outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// What one transfer ended in. An empty failure means done, and then the body counts; the thread is
// kept so that a test can check where the handler ran.
struct Event {
    std::string body;                     // when done
    std::optional<HttpFailure> failure;   // when not
    QThread* thread;
};

// A client whose events land in a list.
struct Client {
    // Both handlers hold this, so a Client must stay where it was made: a copy or a moved one
    // would still report to the old object.
    explicit Client(HttpGetLimits limits = {}) : http(limits)
    {
        http.SetOnDoneString([this](const std::string& body) {
            events.push_back({body, std::nullopt, QThread::currentThread()});
        });
        http.SetOnError([this](const HttpFailure& failure) {
            events.push_back({{}, failure, QThread::currentThread()});
        });
    }
    CurlHttpGet http;
    std::vector<Event> events;
};

// Limits short enough for a test and staggered, so that each row meets the one it is meant for.
// Silence trips the idle limit at 500 ms before the slow window of 600 ms is over; a slow drip
// passes the idle limit but not the window; a fast, long answer passes both and meets the total of
// 1500 ms.
HttpGetLimits ShortLimits()
{
    HttpGetLimits limits;
    limits.connectTimeout = 500ms;
    limits.idleTimeout = 500ms;
    limits.slowWindow = 600ms;   // so under 60 bytes in any 600 ms is too slow
    limits.totalTimeout = 1500ms;
    // The rows use bodies of 4096 bytes, which pass, and of 5000, which do not.
    limits.maxBodyBytes = 4096;
    return limits;
}

// Splits at each CRLF and drops what follows the last one. The blank line that ends a request's
// headers comes out as an empty string, so "A\r\n\r\n" gives "A" and "".
std::vector<std::string> HeaderLines(const std::string& request)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = request.find("\r\n", begin)) != std::string::npos; begin = end + 2)
        lines.push_back(request.substr(begin, end - begin));
    return lines;
}

// Every byte value, the line ends and a NUL among them.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // The s suffix keeps the NULs: as a plain literal the text would end at the first one, and the
    // "z" and the last NUL would be missing.
    return bytes + "\r\n\n\r\0z\0"s;
}

// A single answer after which the server closes the connection. With true in the second place it
// holds the connection open instead, as the rows for the idle limit need.
std::vector<ScriptedReply> Reply(std::string bytes) { return {{std::move(bytes), false, {}}}; }

// Adds a row that expects a body. The values must follow the order and the exact types of the
// columns in reportsTheOutcome_data, which Qt Test checks at run time; hence the typed empty
// optional and 0L.
void Done(const char* name, std::vector<ScriptedReply> replies, std::string body)
{
    QTest::newRow(name) << std::move(replies) << std::optional<HttpFailureKind>() << std::move(body) << 0L;
}

// Adds a row that expects a failure. The status stays 0 for kinds other than BadStatus, and the
// test compares it for them too.
void Fails(const char* name, std::vector<ScriptedReply> replies, HttpFailureKind kind, long status = 0)
{
    QTest::newRow(name) << std::move(replies) << std::optional<HttpFailureKind>(kind) << std::string() << status;
}

} // namespace

class CurlHttpGetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A proxy of the machine running the tests must not see loopback
        // requests; the proxy test sets its own.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"})
            qunsetenv(name);
    }

    void sendsTheRequestLineAndHeaders()
    {
        ScriptedHttpServer server;
        Client client;
        client.http.SetURL(server.BaseAddress() + "kava/2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{1});

        const std::vector<std::string> requests = server.Requests();
        QCOMPARE(requests.size(), std::size_t{1});
        const std::vector<std::string> lines = HeaderLines(requests[0]);
        // The blank line comes last, so no body follows the headers.
        QVERIFY(requests[0].ends_with("\r\n\r\n"));
        // The whole list is compared, in order, so a header that libcurl adds by itself fails the
        // test as surely as a missing one.
        const std::vector<std::string> expected = {
            "GET /kava/2004-03-05.txt HTTP/1.0",
            "Host: 127.0.0.1:" + std::to_string(server.Port()),
            "User-Agent: UtilMind HTTPGet",
            "Accept: */*",
            "Accept-Encoding: identity",
            "Pragma: no-cache",
            "Cache-Control: no-cache",
            "",
        };
        QCOMPARE(lines, expected);
    }

    void goesThroughTheProxyOfTheEnvironment()
    {
        ScriptedHttpServer proxy;
        // Set before the transfer starts and kept until the end of the test, because the client
        // takes its proxy from the environment.
        const ScopedEnvironment setting("http_proxy", QByteArray::fromStdString(proxy.BaseAddress()));
        Client client;
        // This host does not have to exist: the proxy gets the full address in the request line,
        // and the scripted server answers in the host's place.
        client.http.SetURL("http://schedule.example/kava/2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{1});
        QVERIFY(!client.events[0].failure);
        const std::vector<std::string> lines = HeaderLines(proxy.Requests().at(0));
        QCOMPARE(lines.at(0), std::string("GET http://schedule.example/kava/2004-03-05.txt HTTP/1.0"));
        QVERIFY(std::find(lines.begin(), lines.end(), "Host: schedule.example") != lines.end());
    }

    void reportsTheOutcome_data()
    {
        QTest::addColumn<std::vector<ScriptedReply>>("replies");
        QTest::addColumn<std::optional<HttpFailureKind>>("failure");   // none: done
        QTest::addColumn<std::string>("body");                         // when done
        QTest::addColumn<long>("status");                              // of a BadStatus

        using enum HttpFailureKind;
        const std::string ok = "HTTP/1.0 200 OK\r\n";

        Done("every byte as sent", Reply(ScriptedHttpServer::Response(200, AllBytes())), AllBytes());
        // Without a Content-Length the close of the connection marks the end of the body, so this
        // close is no failure, unlike the one in "body cut short".
        Done("no stated length, read to the end", Reply(ok + "Content-Type: text/plain\r\n\r\n[info]\nolemas=1\n"),
             "[info]\nolemas=1\n");
        Done("one byte", Reply(ScriptedHttpServer::Response(200, "x")), "x");
        Done("other 2xx", Reply(ScriptedHttpServer::Response(203, "abc")), "abc");
        // The answers are given in order, one for each request: the redirect first, then the file
        // at the new place.
        Done("redirect followed",
             {{ScriptedHttpServer::Response(301, "moved", "Location: /elsewhere.txt\r\n"), false, {}},
              {ScriptedHttpServer::Response(200, "there"), false, {}}},
             "there");
        // The limit is inclusive: 4096 bytes are still accepted.
        Done("just at the limit", Reply(ScriptedHttpServer::Response(200, std::string(4096, 'a'))),
             std::string(4096, 'a'));
        // The name of the encoding is compared without regard to case.
        Done("identity encoding stated", Reply(ScriptedHttpServer::Response(200, "abc", "Content-Encoding: Identity\r\n")),
             "abc");
        // The gzip header belongs to the first answer and must be forgotten when the second
        // begins, or the plain body would be refused.
        Done("a redirect's encoding is not the answer's",
             {{ScriptedHttpServer::Response(301, "", "Location: /elsewhere.txt\r\nContent-Encoding: gzip\r\n"), false, {}},
              {ScriptedHttpServer::Response(200, "there"), false, {}}},
             "there");
        // 250 bytes a second for a second passes the floor of 100.
        Done("slow but above the rate floor",
             {Dripping(ok + "Content-Length: 250\r\n\r\n", std::string(250, 'a'), 5, 20ms)}, std::string(250, 'a'));

        // A 200 without a body counts as a failure. The empty body that counts as done is that of
        // a 304 which was asked for, in asksForAChangedBodyOnly.
        Fails("empty body", Reply(ScriptedHttpServer::Response(200, "")), EmptyBody);
        Fails("empty body, no stated length", Reply(ok + "\r\n"), EmptyBody);
        Fails("404 with a body", Reply(ScriptedHttpServer::Response(404, "<h1>Not Found</h1>")), BadStatus, 404);
        Fails("500 with a body", Reply(ScriptedHttpServer::Response(500, "oops")), BadStatus, 500);
        // There is no Location to follow, so the redirect itself is the final answer and its
        // status is reported.
        Fails("redirect without a place", Reply(ScriptedHttpServer::Response(301, "moved")), BadStatus, 301);
        // 16 of the stated 100 bytes arrive before the server closes.
        Fails("body cut short", Reply(ok + "Content-Length: 100\r\n\r\n[info]\nolemas=1\n"), BodyCutShort);
        Fails("not HTTP at all", Reply("[info]\nolemas=1\n"), TransferError);
        Fails("closed without a byte", Reply(""), TransferError);
        Fails("never answers", {{"", true, {}}}, IdleTimeout);
        // 7 of 100 bytes arrive and the connection stays open, so silence ends this transfer and
        // not a close; the kind is IdleTimeout, not BodyCutShort.
        Fails("stalls inside the body", {{ok + "Content-Length: 100\r\n\r\n[info]\n", true, {}}}, IdleTimeout);
        Fails("stated length over the limit", Reply(ScriptedHttpServer::Response(200, std::string(5000, 'a'))),
              BodyTooLarge);
        // No length announces the size here, so the limit has to be found by counting the bytes as
        // they arrive.
        Fails("unstated length over the limit", Reply(ok + "\r\n" + std::string(5000, 'a')), BodyTooLarge);
        Fails("gzip not asked for", Reply(ScriptedHttpServer::Response(200, GzippedDayText(), "Content-Encoding: gzip\r\n")),
              UnaskedEncoding);
        // The header's value has to be identity as a whole; a list that merely contains it is
        // refused.
        Fails("an encoding among identity",
              Reply(ScriptedHttpServer::Response(200, "abc", "Content-Encoding: identity, br\r\n")), UnaskedEncoding);
        Fails("gzip without a stated length", Reply(ok + "Content-Encoding: gzip\r\n\r\n" + GzippedDayText()),
              UnaskedEncoding);
        // Not modified since a version we never named.
        Fails("304 unasked for", Reply(ScriptedHttpServer::Response(304, "")), BadStatus, 304);
        // 206 is a 2xx status like the 203 that passes above, but its body is just bytes 0 to 15
        // of 4000, and taking it would pass off a piece as the whole file.
        Fails("206 a piece of the file",
              Reply(ScriptedHttpServer::Response(206, "[info]\nolemas=1\n", "Content-Range: bytes 0-15/4000\r\n")),
              BadStatus, 206);
        // A byte every 20 ms is 50 a second: each alone keeps the idle
        // limit away, but not the floor.
        Fails("drips a byte at a time", {Dripping(ok + "Content-Length: 300\r\n\r\n", std::string(300, 'a'), 1, 20ms)},
              TooSlow);
        // 40 bytes every 20 ms are 2000 a second, far above the floor, but 4000 bytes then take 2
        // s and the total limit is 1.5 s. The body stays below 4096 bytes so that the size limit
        // does not end it first.
        Fails("fast enough, but not done in time",
              {Dripping(ok + "Content-Length: 4000\r\n\r\n", std::string(4000, 'a'), 40, 20ms)}, TotalTimeout);
    }

    void reportsTheOutcome()
    {
        QFETCH(std::vector<ScriptedReply>, replies);
        QFETCH(std::optional<HttpFailureKind>, failure);
        QFETCH(std::string, body);
        QFETCH(long, status);

        ScriptedHttpServer server;
        server.Answer(replies);
        Client client(ShortLimits());
        client.http.SetURL(server.BaseAddress() + "2004-03-05.txt");
        client.http.GetString();
        // Busy from the moment GetString returns, before the event loop has run.
        QVERIFY(client.http.Busy());
        // The wait is far longer than the total limit of 1500 ms, so a slow machine still sees the
        // event.
        QTRY_COMPARE_WITH_TIMEOUT(client.events.size(), std::size_t{1}, 10000);
        QVERIFY(!client.http.Busy());
        const Event& event = client.events[0];
        QCOMPARE(event.thread, QThread::currentThread());
        // Compares done with done before the details, so that the failure is not read below when
        // there is none.
        QVERIFY2(event.failure.has_value() == failure.has_value(),
                 event.failure ? Described(*event.failure).c_str() : "done");
        if (failure) {
            QVERIFY2(event.failure->kind == *failure, Described(*event.failure).c_str());
            QCOMPARE(event.failure->status, status);
        } else {
            QCOMPARE(event.body, body);
        }
    }

    void asksForAChangedBodyOnly_data()
    {
        QTest::addColumn<std::string>("etag");
        QTest::addColumn<std::string>("modified");
        QTest::addColumn<std::vector<std::string>>("sent");
        QTest::newRow("both") << "\"v1\""s << "Wed, 12 Mar 2025 04:00:00 GMT"s
                              << std::vector<std::string>{"If-None-Match: \"v1\"",
                                                          "If-Modified-Since: Wed, 12 Mar 2025 04:00:00 GMT"};
        // An empty validator sends no header at all, not one with an empty value.
        QTest::newRow("a weak tag only") << "W/\"x\""s << ""s << std::vector<std::string>{"If-None-Match: W/\"x\""};
        QTest::newRow("a date only") << ""s << "Tue, 11 Mar 2025 22:00:00 GMT"s
                                     << std::vector<std::string>{"If-Modified-Since: Tue, 11 Mar 2025 22:00:00 GMT"};
        // Sent as it is, the line break would end the header and make the rest a header of its
        // own. The whole tag is dropped, so neither line may appear.
        QTest::newRow("a line break in a tag is not sent")
            << "\"a\"\r\nX-Injected: 1"s << ""s << std::vector<std::string>{};
    }

    void asksForAChangedBodyOnly()
    {
        QFETCH(std::string, etag);
        QFETCH(std::string, modified);
        QFETCH(std::vector<std::string>, sent);
        ScriptedHttpServer server;
        // The first answer is a 304 whatever was asked, which lets the row without conditions show
        // what an unasked 304 leads to. The second answer brings a new body with validators of its
        // own.
        server.Answer({{ScriptedHttpServer::Response(304, "", "ETag: \"v1\"\r\n"), false, {}},
                       {ScriptedHttpServer::Response(200, "new", "ETag: \"v2\"\r\nLast-Modified: Thu, 13 Mar 2025 04:00:00 GMT\r\n"),
                        false, {}}});
        Client client;
        client.http.SetURL(server.BaseAddress() + "tv.xml");
        client.http.SetRequestValidators({etag, modified});
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{1});
        std::vector<std::string> conditions;
        // Lines starting with "X-" are collected as well, or a line smuggled in through the tag
        // would go unnoticed.
        for (const std::string& line : HeaderLines(server.Requests()[0]))
            if (line.starts_with("If-") || line.starts_with("X-"))
                conditions.push_back(line);
        QCOMPARE(conditions, sent);
        if (sent.empty()) {
            QVERIFY(client.events[0].failure);   // a 304 to nothing asked
        } else {
            QVERIFY(!client.events[0].failure);
            // An empty body is a success here; AnswerNotModified is what tells the caller to keep
            // the copy it has.
            QCOMPARE(client.events[0].body, std::string());
            QVERIFY(client.http.AnswerNotModified());
        }

        // The validators went with that request only; the answer's own are kept.
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{2});
        for (const std::string& line : HeaderLines(server.Requests()[1]))
            QVERIFY2(!line.starts_with("If-"), line.c_str());
        QCOMPARE(client.events[1].body, "new"s);
        // The flag describes the latest answer, so the 200 clears what the 304 had set.
        QVERIFY(!client.http.AnswerNotModified());
        QCOMPARE(client.http.AnswerValidators().etag, "\"v2\""s);
        QCOMPARE(client.http.AnswerValidators().lastModified, "Thu, 13 Mar 2025 04:00:00 GMT"s);
    }

    void failsWithoutAConnection_data()
    {
        QTest::addColumn<bool>("stalled");   // else refused
        QTest::addColumn<HttpFailureKind>("failure");

        QTest::newRow("refused") << false << HttpFailureKind::CannotConnect;
        QTest::newRow("not in time") << true << HttpFailureKind::ConnectTimeout;
    }

    void failsWithoutAConnection()
    {
        QFETCH(bool, stalled);
        QFETCH(HttpFailureKind, failure);

        // Made only for the "not in time" row, and kept outside the if so that it still holds its
        // port while the transfer tries to connect.
        std::optional<StalledListener> listener;
        if (stalled)
            listener.emplace();
        const int port = listener ? listener->Port() : RefusingPort();
        Client client(ShortLimits());
        client.http.SetURL("http://127.0.0.1:" + std::to_string(port) + "/2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE_WITH_TIMEOUT(client.events.size(), std::size_t{1}, 10000);
        // Must come before the next line, which reads the failure.
        QVERIFY(client.events[0].failure);
        QVERIFY2(client.events[0].failure->kind == failure, Described(*client.events[0].failure).c_str());
    }

    void ignoresAStartWhileRunning()
    {
        ScriptedHttpServer server;
        // The first request gets no byte until Release, so the first transfer lasts as long as the
        // test needs it to.
        server.Answer({{"", true, ScriptedHttpServer::Response(200, "first")},
                       {ScriptedHttpServer::Response(200, "second"), false, {}}});
        Client client;
        client.http.SetURL(server.BaseAddress() + "first.txt");
        client.http.GetString();
        // Waits until the request has reached the server; the address set next can then no longer
        // change the first transfer.
        QTRY_COMPARE(server.RequestCount(), std::size_t{1});

        // A new address and two more starts while the first transfer runs.
        client.http.SetURL(server.BaseAddress() + "second.txt");
        client.http.GetString();
        client.http.GetString();
        QVERIFY(client.http.Busy());

        server.Release();
        QTRY_COMPARE(client.events.size(), std::size_t{1});
        QVERIFY(!client.events[0].failure);
        QCOMPARE(client.events[0].body, std::string("first"));
        QCOMPARE(server.RequestCount(), std::size_t{1});

        // Once the event is in, the next start goes out. Requests and events
        // of the ignored starts would have come before its own.
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{2});
        QCOMPARE(client.events[1].body, std::string("second"));
        const std::vector<std::string> requests = server.Requests();
        QCOMPARE(requests.size(), std::size_t{2});
        // The address set during the first transfer was not lost: it is kept for the next start
        // that is carried out.
        QVERIFY(requests[1].starts_with("GET /second.txt HTTP/1.0\r\n"));
    }

    void startsAgainFromTheEventHandler()
    {
        // A handler may start the next transfer (a failure box runs a nested
        // event loop in which the minute timer can start one).
        ScriptedHttpServer server;
        server.Answer({{ScriptedHttpServer::Response(404, ""), false, {}},
                       {ScriptedHttpServer::Response(200, "again"), false, {}}});
        Client client;
        // Replaces the handler that Client installed, so it has to record the event itself before
        // it starts the next transfer.
        client.http.SetOnError([&client](const HttpFailure& failure) {
            client.events.push_back({{}, failure, QThread::currentThread()});
            // This start counts only if the client is no longer busy when it calls the handler. If
            // it still were, the start would be ignored like those in ignoresAStartWhileRunning
            // and the second event would never come.
            client.http.GetString();
        });
        client.http.SetURL(server.BaseAddress() + "2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{2});
        QVERIFY(client.events[0].failure);
        QCOMPARE(client.events[0].failure->kind, HttpFailureKind::BadStatus);
        QVERIFY(!client.events[1].failure);
        QCOMPARE(client.events[1].body, std::string("again"));
    }

    void bringsNoEventOnceDestroyed()
    {
        ScriptedHttpServer server;
        // Headers and a part of the body are sent and the connection is held open, so the transfer
        // cannot finish by itself before the client is destroyed.
        server.Answer({"HTTP/1.0 200 OK\r\n\r\npart", true, {}});
        // Declared outside the block, so that a handler called too late would still have a list to
        // write to and the check at the end would see it.
        std::vector<Event> events;
        {
            CurlHttpGet http;
            http.SetOnDoneString([&](const std::string& body) { events.push_back({body, std::nullopt, nullptr}); });
            http.SetOnError([&](const HttpFailure& failure) { events.push_back({{}, failure, nullptr}); });
            http.SetURL(server.BaseAddress() + "2004-03-05.txt");
            http.GetString();
            // Makes sure that the transfer is under way when the block ends and the client is
            // destroyed in the middle of it.
            QTRY_COMPARE(server.RequestCount(), std::size_t{1});
        }
        // The worker has ended and posted what it had before the client was
        // gone; whatever is posted is handled now.
        QCoreApplication::sendPostedEvents();
        QVERIFY(events.empty());
    }
};

QTEST_GUILESS_MAIN(CurlHttpGetTest)
#include "curlhttpget.moc"
