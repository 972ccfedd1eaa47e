// libcurl comes into the process with the first transfer, not before: a
// program that never downloads never maps it or its TLS libraries.
#include "support/statichttpserver.h"
#include "update/curlapi.h"
#include "update/curlhttpget.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>

using namespace kavalo;
using namespace Qt::StringLiterals;

namespace {

// Whether a library whose file name starts so is mapped into this process.
bool Mapped(const QString& name)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && QString::fromUtf8(line.mid(slash + 1)).startsWith(name))
            return true;
    }
    return false;
}

} // namespace

class CurlApiTest : public QObject {
    Q_OBJECT
private slots:
    void loadsLibcurlAtTheFirstTransfer();
};

void CurlApiTest::loadsLibcurlAtTheFirstTransfer()
{
    QVERIFY(Mapped(u"libQt6Core"_s));   // the maps are readable at all
    QTemporaryDir dir;
    QFile day(dir.filePath(u"2004-03-05.txt"_s));
    QVERIFY(day.open(QIODevice::WriteOnly));
    day.write("[info]\nolemas=1\n");
    day.close();
    StaticHttpServer server(dir.path());
    QVERIFY2(server.Running(), qPrintable(server.Error()));

    CurlHttpGet http;
    QVERIFY(!CurlLoaded());
    for (const QString& library : {u"libcurl"_s, u"libssl"_s, u"libcrypto"_s, u"libgnutls"_s, u"libnettle"_s})
        QVERIFY2(!Mapped(library), qPrintable(library));

    std::optional<std::string> body;
    bool failed = false;
    http.SetOnDoneString([&](std::string&& received) { body = std::move(received); });
    http.SetOnError([&](const HttpFailure&) { failed = true; });
    http.SetURL(server.BaseAddress() + "2004-03-05.txt");
    http.GetString();
    QTRY_VERIFY(body || failed);
    QCOMPARE(body.value_or("(failed)"), std::string("[info]\nolemas=1\n"));
    QVERIFY(CurlLoaded());
    QVERIFY(Mapped(u"libcurl"_s));
}

QTEST_GUILESS_MAIN(CurlApiTest)
#include "curlapi.moc"
