// The main window's part of the schedule download: two seconds after start
// Timer4 fetches the missing day file from a real static server, and the
// minute timer then runs a full minute from the start of the download.
#include "app/proov1.h"
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "support/onairfiles.h"
#include "support/statichttpserver.h"
#include "ui/messages.h"
#include "update/daytext.h"
#include "update/scheduleupdate.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

using namespace kavalo;
using kavalo::testing::TestProgramFolder;

namespace {

// The served file's name, 2004-03-06.txt, is this date, and the tests set the clock to it, so it
// is the day the program asks for.
const QDate Today(2004, 3, 6);
// Kept as raw bytes with bare line feeds. The \xd5 followed by a plain "n" is not valid UTF-8, so
// the file is in a one-byte encoding.
const std::string Served = "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=2\n1=06:30|Terevisioon|Hommikune otsesaade\n"
                           "2=09:00|\xd5nne 13|Tartu maja elanikud\n";

} // namespace

// One server and its folder serve both tests; each test makes its own program folder, clock,
// message recorder and window.
class Proov1ScheduleTest : public QObject {
    Q_OBJECT

    QTemporaryDir web_;
    // Declared after the folder it serves, so it is also destroyed before it.
    std::unique_ptr<StaticHttpServer> server_;

private slots:
    void initTestCase()
    {
        // A proxy set in the environment could take the requests meant for the test's own server,
        // so the variables go before the first download.
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        ReplaceFileAtomically(std::filesystem::path(web_.path().toStdString()) / "2004-03-06.txt", Served);
        server_ = std::make_unique<StaticHttpServer>(web_.path());
        QVERIFY2(server_->Running(), qPrintable(server_->Error()));
    }
    void cleanupTestCase() { server_.reset(); }

    void fetchedTwoSecondsAfterStart()
    {
        TestProgramFolder folder;
        ScopedClockForTests clock(QDateTime(Today, QTime(10, 0)));
        ScopedMessageRecorderForTests boxes;
        // A global flag: it is reset so that an earlier test cannot make this download look
        // already running.
        UpdateInProgress = false;
        folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=etv\r\n");

        TForm1 form;
        // Timer4 is already counting, but it can fire only once events are processed, so the
        // address is in place in time.
        form.Schedule->UseBaseAddressForTests(server_->BaseAddress());
        QVERIFY(form.Timer4->isActive());
        QCOMPARE(form.Timer4->interval(), 2000);
        QCOMPARE(form.Timer2->interval(), 60000);

        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(DayFile(Today)), 15000);
        // Restarted by the download two seconds after start, not running
        // since the window was made.
        QVERIFY2(form.Timer2->remainingTime() > 59000, qPrintable(QString::number(form.Timer2->remainingTime())));
        QVERIFY(!UpdateInProgress);
        QVERIFY(!form.Timer4->isActive());
        QVERIFY(form.Timer2->isActive());
        // The file holds the converted text, not the bytes as served.
        QCOMPARE(ReadWholeFile(DayFile(Today)).value_or(""), StoredDayText(Served));
        QVERIFY(boxes.Shown().empty());

        // Timer4 fires once only.
        QTest::qWait(2500);
        QVERIFY(!form.Timer4->isActive());
    }

    void uuendaWhileRunning()
    {
        TestProgramFolder folder;
        ScopedClockForTests clock(QDateTime(Today, QTime(10, 0)));
        ScopedMessageRecorderForTests boxes;
        UpdateInProgress = false;

        TForm1 form;
        // Without this the automatic download could start too and mix with the one under test.
        form.Timer4->stop();
        form.Schedule->UseBaseAddressForTests(server_->BaseAddress());
        form.UuendaClick();
        // The click returns while the download is still running, which is what lets the second
        // click meet it.
        QVERIFY(UpdateInProgress);
        QVERIFY(form.Timer2->isActive());
        form.UuendaClick();
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Uuendamine juba käib")});
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 15000);
        // Still the one message: the download's end adds none of its own.
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Uuendamine juba käib")});
        QVERIFY(std::filesystem::exists(DayFile(Today)));
    }
};

QTEST_MAIN(Proov1ScheduleTest)
#include "proov1_update.moc"
