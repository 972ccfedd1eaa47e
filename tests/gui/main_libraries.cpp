// The program itself: it starts without libcurl or any TLS library mapped,
// nor libcanberra and its sound libraries, and loads libcurl only when its
// start-up check begins a download.

#include "support/builtprogram.h"
#include "support/onairfiles.h"
#include "support/plainfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>

using namespace Qt::StringLiterals;
using namespace kavalo::testing;
namespace fs = std::filesystem;

namespace {

// The file names of the libraries mapped into the process.
QStringList MappedLibraries(qint64 pid)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names.append(QString::fromUtf8(line.mid(slash + 1)));
    }
    names.removeDuplicates();
    return names;
}

bool AnyStartsWith(const QStringList& names, const QString& prefix)
{
    for (const QString& name : names)
        if (name.startsWith(prefix))
            return true;
    return false;
}

} // namespace

class MainLibrariesTest : public QObject {
    Q_OBJECT
private slots:
    void mapsLibcurlOnlyOnceADownloadStarts();
};

void MainLibrariesTest::mapsLibcurlOnlyOnceADownloadStarts()
{
    QVERIFY2(QFile::exists(BuiltProgram()), qPrintable(BuiltProgram()));
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const QString program = dir.filePath(u"kavalo"_s);
    QVERIFY(QFile::copy(BuiltProgram(), program));
    QFile::setPermissions(program, QFile::permissions(BuiltProgram()));
    // No day file and no question: the start-up check fetches the day.
    PutFile(folder / "data.ini", CrLf({"[seaded]", "updateprompt=0", "[kanalactive]", "0=0"}));

    QProcess kavalo;
    kavalo.setProgram(program);
    kavalo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kavalo.start();
    QVERIFY(kavalo.waitForStarted());
    const qint64 pid = kavalo.processId();

    // Up and showing, well before the check two seconds in.
    QTRY_VERIFY(AnyStartsWith(MappedLibraries(pid), u"libQt6Widgets"_s) &&
                AnyStartsWith(MappedLibraries(pid), u"libqoffscreen"_s));
    const QStringList atStart = MappedLibraries(pid);
    for (const QString& library :
         {u"libcurl"_s, u"libssl"_s, u"libcrypto"_s, u"libgnutls"_s, u"libnettle"_s, u"libssh"_s, u"librtmp"_s,
          u"libQt6Network"_s, u"libgssapi_krb5"_s, u"libkrb5"_s, u"libproxy"_s, u"libcanberra"_s, u"libasound"_s,
          u"libvorbis"_s})
        QVERIFY2(!AnyStartsWith(atStart, library), qPrintable(atStart.join(u' ')));

    QTRY_VERIFY_WITH_TIMEOUT(AnyStartsWith(MappedLibraries(pid), u"libcurl"_s), 20000);

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(kavalo.state() == QProcess::NotRunning, 20000);
}

QTEST_GUILESS_MAIN(MainLibrariesTest)
#include "main_libraries.moc"
