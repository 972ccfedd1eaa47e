// The libcurl client against a scripted server on loopback: what goes on the
// wire, which answers count as done, and that every transfer ends in exactly
// one event on the GUI thread.
#include "support/scriptedhttpserver.h"
#include "support/stalledlistener.h"
#include "update/curlhttpget.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

using namespace kavalo;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

struct Event {
    bool done;
    std::string text;   // the body, or the reason
    QThread* thread;
};

// A client whose events land in a list.
struct Client {
    explicit Client(HttpGetLimits limits = {}) : http(limits)
    {
        http.SetOnDoneString([this](const std::string& body) {
            events.push_back({true, body, QThread::currentThread()});
        });
        http.SetOnError([this](const std::string& reason) {
            events.push_back({false, reason, QThread::currentThread()});
        });
    }
    CurlHttpGet http;
    std::vector<Event> events;
};

HttpGetLimits ShortLimits()
{
    HttpGetLimits limits;
    limits.connectTimeout = 500ms;
    limits.idleTimeout = 500ms;
    limits.maxBodyBytes = 4096;
    return limits;
}

std::vector<std::string> HeaderLines(const std::string& request)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = request.find("\r\n", begin)) != std::string::npos; begin = end + 2)
        lines.push_back(request.substr(begin, end - begin));
    return lines;
}

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

// Every byte value, the line ends and a NUL among them.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes + "\r\n\n\r\x00z" + std::string(1, '\0');
}

} // namespace

class HttpGetTest : public QObject {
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

    void requestLineAndHeaders()
    {
        ScriptedHttpServer server;
        Client client;
        client.http.SetURL(server.BaseAddress() + "kava/2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{1});

        const std::vector<std::string> requests = server.Requests();
        QCOMPARE(requests.size(), std::size_t{1});
        const std::vector<std::string> lines = HeaderLines(requests[0]);
        QVERIFY(requests[0].ends_with("\r\n\r\n"));
        const std::vector<std::string> expected = {
            "GET /kava/2004-03-05.txt HTTP/1.0",
            "Host: 127.0.0.1:" + std::to_string(server.Port()),
            "User-Agent: UtilMind HTTPGet",
            "Accept: */*",
            "Pragma: no-cache",
            "Cache-Control: no-cache",
            "",
        };
        QCOMPARE(lines, expected);
    }

    void proxyFromEnvironment()
    {
        ScriptedHttpServer proxy;
        const ScopedEnvironment setting("http_proxy", QByteArray::fromStdString(proxy.BaseAddress()));
        Client client;
        client.http.SetURL("http://schedule.example/kava/2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{1});
        QVERIFY(client.events[0].done);
        const std::vector<std::string> lines = HeaderLines(proxy.Requests().at(0));
        QCOMPARE(lines.at(0), std::string("GET http://schedule.example/kava/2004-03-05.txt HTTP/1.0"));
        QVERIFY(std::find(lines.begin(), lines.end(), "Host: schedule.example") != lines.end());
    }

    void outcome_data()
    {
        QTest::addColumn<std::vector<ScriptedReply>>("replies");
        QTest::addColumn<bool>("done");
        QTest::addColumn<std::string>("body");   // or a part of the reason

        const auto reply = [](std::string bytes) { return std::vector<ScriptedReply>{{std::move(bytes), false, {}}}; };
        const std::string ok = "HTTP/1.0 200 OK\r\n";

        QTest::newRow("every byte as sent") << reply(ScriptedHttpServer::Response(200, AllBytes())) << true << AllBytes();
        QTest::newRow("no stated length, read to the end")
            << reply(ok + "Content-Type: text/plain\r\n\r\n[info]\nolemas=1\n") << true << std::string("[info]\nolemas=1\n");
        QTest::newRow("one byte") << reply(ScriptedHttpServer::Response(200, "x")) << true << std::string("x");
        QTest::newRow("other 2xx") << reply(ScriptedHttpServer::Response(203, "abc")) << true << std::string("abc");
        QTest::newRow("redirect followed")
            << std::vector<ScriptedReply>{{ScriptedHttpServer::Response(301, "moved", "Location: /elsewhere.txt\r\n"), false, {}},
                                          {ScriptedHttpServer::Response(200, "there"), false, {}}}
            << true << std::string("there");
        QTest::newRow("empty body") << reply(ScriptedHttpServer::Response(200, "")) << false << std::string("empty body");
        QTest::newRow("empty body, no stated length") << reply(ok + "\r\n") << false << std::string("empty body");
        QTest::newRow("404 with a body") << reply(ScriptedHttpServer::Response(404, "<h1>Not Found</h1>")) << false << std::string("HTTP status 404");
        QTest::newRow("500 with a body") << reply(ScriptedHttpServer::Response(500, "oops")) << false << std::string("HTTP status 500");
        QTest::newRow("body cut short")
            << reply(ok + "Content-Length: 100\r\n\r\n[info]\nolemas=1\n") << false << std::string("bytes remaining");
        QTest::newRow("not HTTP at all") << reply("[info]\nolemas=1\n") << false << std::string("HTTP/0.9");
        QTest::newRow("closed without a byte") << reply("") << false << std::string("Empty reply");
        QTest::newRow("never answers")
            << std::vector<ScriptedReply>{{"", true, {}}} << false << std::string("no data for 500 ms");
        QTest::newRow("stalls inside the body")
            << std::vector<ScriptedReply>{{ok + "Content-Length: 100\r\n\r\n[info]\n", true, {}}} << false << std::string("no data for 500 ms");
        QTest::newRow("stated length over the limit")
            << reply(ScriptedHttpServer::Response(200, std::string(5000, 'a'))) << false << std::string("body over 4096 bytes");
        QTest::newRow("unstated length over the limit")
            << reply(ok + "\r\n" + std::string(5000, 'a')) << false << std::string("body over 4096 bytes");
        QTest::newRow("just at the limit")
            << reply(ScriptedHttpServer::Response(200, std::string(4096, 'a'))) << true << std::string(4096, 'a');
    }

    void outcome()
    {
        QFETCH(std::vector<ScriptedReply>, replies);
        QFETCH(bool, done);
        QFETCH(std::string, body);

        ScriptedHttpServer server;
        server.Answer(replies);
        Client client(ShortLimits());
        client.http.SetURL(server.BaseAddress() + "2004-03-05.txt");
        client.http.GetString();
        QVERIFY(client.http.Busy());
        QTRY_COMPARE_WITH_TIMEOUT(client.events.size(), std::size_t{1}, 10000);
        QVERIFY(!client.http.Busy());
        QCOMPARE(client.events[0].done, done);
        if (done)
            QCOMPARE(client.events[0].text, body);
        else
            QVERIFY2(client.events[0].text.find(body) != std::string::npos, client.events[0].text.c_str());
        QCOMPARE(client.events[0].thread, QThread::currentThread());
    }

    void connectionRefused()
    {
        Client client(ShortLimits());
        client.http.SetURL("http://127.0.0.1:" + std::to_string(RefusingPort()) + "/2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{1});
        QVERIFY(!client.events[0].done);
        QVERIFY2(client.events[0].text.find("connect") != std::string::npos, client.events[0].text.c_str());
    }

    void noConnectionInTime()
    {
        StalledListener listener;
        Client client(ShortLimits());
        client.http.SetURL("http://127.0.0.1:" + std::to_string(listener.Port()) + "/2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE_WITH_TIMEOUT(client.events.size(), std::size_t{1}, 10000);
        QVERIFY(!client.events[0].done);
        QVERIFY2(QString::fromStdString(client.events[0].text).contains(u"timeout", Qt::CaseInsensitive),
                 client.events[0].text.c_str());
    }

    void startWhileRunningIsIgnored()
    {
        ScriptedHttpServer server;
        server.Answer({"", true, ScriptedHttpServer::Response(200, "first")});
        Client client;
        client.http.SetURL(server.BaseAddress() + "first.txt");
        client.http.GetString();
        QTRY_COMPARE(server.RequestCount(), std::size_t{1});

        // A new address and two more starts while the first transfer runs.
        client.http.SetURL(server.BaseAddress() + "second.txt");
        client.http.GetString();
        client.http.GetString();
        QTest::qWait(200);
        QCOMPARE(server.RequestCount(), std::size_t{1});
        QVERIFY(client.events.empty());

        server.Release();
        QTRY_COMPARE(client.events.size(), std::size_t{1});
        QVERIFY(client.events[0].done);
        QCOMPARE(client.events[0].text, std::string("first"));
        QTest::qWait(200);
        QCOMPARE(client.events.size(), std::size_t{1});
        QCOMPARE(server.RequestCount(), std::size_t{1});

        // Once the event is in, the next start goes out.
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{2});
        QCOMPARE(server.RequestCount(), std::size_t{2});
        QVERIFY(server.Requests()[1].starts_with("GET /second.txt HTTP/1.0\r\n"));
    }

    void startFromTheEventHandler()
    {
        // A handler may start the next transfer (a failure box runs a nested
        // event loop in which the minute timer can start one).
        ScriptedHttpServer server;
        server.Answer({{ScriptedHttpServer::Response(404, ""), false, {}},
                       {ScriptedHttpServer::Response(200, "again"), false, {}}});
        Client client;
        client.http.SetOnError([&client](const std::string&) {
            client.events.push_back({false, {}, QThread::currentThread()});
            client.http.GetString();
        });
        client.http.SetURL(server.BaseAddress() + "2004-03-05.txt");
        client.http.GetString();
        QTRY_COMPARE(client.events.size(), std::size_t{2});
        QVERIFY(!client.events[0].done);
        QVERIFY(client.events[1].done);
        QCOMPARE(client.events[1].text, std::string("again"));
    }

    void destroyedWhileRunning()
    {
        ScriptedHttpServer server;
        server.Answer({"HTTP/1.0 200 OK\r\n\r\npart", true, {}});
        std::vector<Event> events;
        {
            CurlHttpGet http;
            http.SetOnDoneString([&](const std::string& body) { events.push_back({true, body, nullptr}); });
            http.SetOnError([&](const std::string& reason) { events.push_back({false, reason, nullptr}); });
            http.SetURL(server.BaseAddress() + "2004-03-05.txt");
            http.GetString();
            QTRY_COMPARE(server.RequestCount(), std::size_t{1});
        }
        QTest::qWait(100);
        QVERIFY(events.empty());
    }
};

QTEST_GUILESS_MAIN(HttpGetTest)
#include "curlhttpget.moc"
