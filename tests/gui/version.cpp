// One version everywhere: the about box, kavalo --version and the AppStream
// metainfo give the CMake project's.

#include "app/aboutbox.h"
#include "support/builtprogram.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

// Each slot reads one place and compares it with the same KAVALO_PROJECT_VERSION macro, so a new
// version needs no edit here.
class VersionTest : public QObject {
    Q_OBJECT
private slots:
    void aboutBoxShowsTheProjectVersion()
    {
        AboutBox& box = RenewAboutBox();
        // Found by object name, not by its text: the label must keep the name "Version", or the
        // lookup gives null and the test stops here.
        const auto* version = box.findChild<QLabel*>(u"Version"_s);
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral(KAVALO_PROJECT_VERSION));
        DestroyAboutBox();
    }

    // Answered without a display: no DISPLAY, no platform named.
    void versionOptionPrintsItWithoutADisplay()
    {
        // Only the child's copy loses the variables; this process keeps its own display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(BuiltProgram(), {u"--version"_s});
        // Also false when the program could not be started.
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The whole output is compared, so one extra line on standard output fails the test.
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), u"kavalo %1\n"_s.arg(QStringLiteral(KAVALO_PROJECT_VERSION)));
    }

    void metainfoReleaseIsTheProjectVersion()
    {
        QFile metainfo(QStringLiteral(KAVALO_METAINFO));
        QVERIFY2(metainfo.open(QIODevice::ReadOnly), KAVALO_METAINFO);
        const QString text = QString::fromUtf8(metainfo.readAll());
        // Only the first release element is read, so the project's version has to stand first in
        // the metainfo, with version as its first attribute.
        const QRegularExpressionMatch release = QRegularExpression(u"<release version=\"([^\"]*)\""_s).match(text);
        QVERIFY(release.hasMatch());
        QCOMPARE(release.captured(1), QStringLiteral(KAVALO_PROJECT_VERSION));
    }
};

QTEST_MAIN(VersionTest)
#include "version.moc"
