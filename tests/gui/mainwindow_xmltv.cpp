// The main window with an XMLTV source: a new user's first "Uuenda" of a
// large local document shows its first channels, and the window answers
// while the document converts.
#include "app/mainwindow.h"
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "support/onairfiles.h"
#include "support/redirectedhttpget.h"
#include "support/scriptedhttpserver.h"
#include "support/xmltvdocuments.h"
#include "ui/ellipslabel.h"
#include "update/scheduleupdate.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

const QDate Today(2025, 3, 12);

} // namespace

class MainWindowXmltvTest : public QObject {
    Q_OBJECT

private slots:
    void answersWhileALargeDocumentConverts()
    {
        QTemporaryDir elsewhere;
        const std::filesystem::path file = elsewhere.filePath(u"tv.xml"_s).toStdString();
        ReplaceFileAtomically(file, LargeDocument(Today.addDays(-1), 60, 8).toStdString());
        TestProgramFolder folder;
        folder.WriteSettings("[seaded]\r\nxmltvaddress=" + file.string() + "\r\n");
        ScopedClockForTests clock(QDateTime(Today, QTime(20, 5)));
        ScopedMessageRecorderForTests boxes;
        // Nothing goes to the network: the server is only there to tell so.
        ScriptedHttpServer server;
        MainWindow form(std::make_unique<RedirectedHttpGet>(server.BaseAddress()));
        form.StopTimers();

        form.DownloadSchedule();
        QVERIFY(UpdateInProgress);
        // "Uuenda" of the tray menu while it converts: answered at once.
        bool answeredWhileConverting = false;
        QTimer::singleShot(0, &form, [&] {
            form.findChild<QAction*>(u"Uuenda"_s)->trigger();
            answeredWhileConverting = UpdateInProgress && boxes.Texts() == QStringList{u"Uuendamine juba käib"_s};
        });
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 120000);
        QVERIFY(answeredWhileConverting);
        QCOMPARE(boxes.Texts(), QStringList{u"Uuendamine juba käib"_s});
        QCOMPARE(server.RequestCount(), std::size_t{0});

        // A new user: the document's first ten channels, under their names.
        QStringList names;
        QStringList titles;
        for (int row = 1; row <= 10; ++row) {
            QVERIFY(ChannelNameLabels[row]);
            names << ChannelNameLabels[row]->Text();
            titles << TitleLabels[row]->Text();
        }
        QCOMPARE(names.first(), u"Kanal 0"_s);
        QCOMPARE(names.last(), u"Kanal 9"_s);
        QCOMPARE(titles, QStringList(10, u"Saade 20"_s));
    }
};

QTEST_MAIN(MainWindowXmltvTest)
#include "mainwindow_xmltv.moc"
