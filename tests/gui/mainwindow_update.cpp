// The main window's part of the schedule download, over the real client and
// a real static server: two seconds after start the start-up check fetches
// the missing day file, the minute timer then runs a full minute from the
// start of the download, and "Uuenda" ends in the stored file and new rows
// or in the failure message.
#include "app/mainwindow.h"
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/daytext.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "support/onairfiles.h"
#include "support/redirectedhttpget.h"
#include "support/scriptedhttpserver.h"
#include "support/statichttpserver.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"
#include "ui/trayicon.h"
#include "update/downloadstatus.h"
#include "update/scheduleupdate.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::RedirectedHttpGet;
using kavalo::testing::TestProgramFolder;

namespace {

const QDate Today(2004, 3, 6);
const std::string Served = "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=2\n1=06:30|Terevisioon|Hommikune otsesaade\n"
                           "2=09:00|\xd5nne 13|Tartu maja elanikud\n";
const QString Failed = QStringLiteral("Uuendamine ebaõnnestus: server vastas veaga 404.");

std::string Offline() { return "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/"; }

using Check = void (MainWindow::*)();

QString TrayTooltip(const MainWindow& form) { return form.findChild<TrayIcon*>(u"tray1"_s)->toolTip(); }

// A main window whose downloads go to the test's server, in a program folder
// of its own that chooses the one channel of the served day.
struct Window {
    Window(const std::string& serverBaseAddress, QDate date) : clock(QDateTime(date, QTime(10, 0)))
    {
        folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=etv\r\n");
        auto client = std::make_unique<RedirectedHttpGet>(serverBaseAddress);
        http = client.get();
        form = std::make_unique<MainWindow>(std::move(client));
    }

    TestProgramFolder folder;
    ScopedClockForTests clock;
    ScopedMessageRecorderForTests boxes;
    RedirectedHttpGet* http = nullptr;   // owned by the form
    std::unique_ptr<MainWindow> form;
};

} // namespace

Q_DECLARE_METATYPE(Check)

class MainWindowUpdateTest : public QObject {
    Q_OBJECT

    QTemporaryDir web_;
    std::unique_ptr<StaticHttpServer> server_;

private slots:
    void initTestCase()
    {
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        ReplaceFileAtomically(std::filesystem::path(web_.path().toStdString()) / "2004-03-06.txt", Served);
        server_ = std::make_unique<StaticHttpServer>(web_.path());
        QVERIFY2(server_->Running(), qPrintable(server_->Error()));
    }
    void cleanupTestCase() { server_.reset(); }

    void fetchesTwoSecondsAfterStart()
    {
        Window window(server_->BaseAddress(), Today);
        MainWindow& form = *window.form;
        QVERIFY(form.StartupCheckTimer().isActive());
        QCOMPARE(form.StartupCheckTimer().interval(), 2000);
        QCOMPARE(form.ScheduleCheckTimer().interval(), 60000);

        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(DayFile(Today)), 15000);
        // Restarted by the download two seconds after start, not running
        // since the window was made.
        const int remaining = form.ScheduleCheckTimer().remainingTime();
        QVERIFY2(remaining > 59000, qPrintable(QString::number(remaining)));
        QVERIFY(!UpdateInProgress);
        // The start-up check has run once and its timer is stopped for good.
        QVERIFY(!form.StartupCheckTimer().isActive());
        QVERIFY(form.ScheduleCheckTimer().isActive());
        QCOMPARE(window.http->Addresses().size(), std::size_t{1});
        QVERIFY2(window.http->Addresses()[0].ends_with("/2004-03-06.txt"), window.http->Addresses()[0].c_str());
        QCOMPARE(ReadWholeFile(DayFile(Today)).value_or(""), StoredDayText(Served));
        QCOMPARE(TitleLabels[1]->Text(), QStringLiteral("Õnne 13"));
        QVERIFY(window.boxes.Shown().empty());
    }

    void handlesTheOutcomeOfUuenda_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("stored");   // else the failure message
        QTest::newRow("served day") << Today << true;
        QTest::newRow("day not on the server") << Today.addDays(1) << false;
    }

    void handlesTheOutcomeOfUuenda()
    {
        QFETCH(QDate, date);
        QFETCH(bool, stored);

        Window window(server_->BaseAddress(), date);
        MainWindow& form = *window.form;
        form.StopTimers();
        const QString titleBefore = TitleLabels[1]->Text();

        form.DownloadSchedule();
        QVERIFY(UpdateInProgress);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 15000);

        QVERIFY(form.ScheduleCheckTimer().isActive());
        if (stored) {
            QCOMPARE(ReadWholeFile(DayFile(date)).value_or(""), StoredDayText(Served));
            QCOMPARE(TitleLabels[1]->Text(), QStringLiteral("Õnne 13"));
            QVERIFY(window.boxes.Shown().empty());
        } else {
            QVERIFY(!std::filesystem::exists(DayFile(date)));
            QCOMPARE(TitleLabels[1]->Text(), titleBefore);
            QCOMPARE(window.boxes.Texts(), QStringList{Failed});
        }
        // Asked for, so answered in the box alone.
        QVERIFY(!form.UpdateStatus().Failed());
        QVERIFY(!form.StatusLine()->isVisible());
    }

    void checksFailQuietlyUntilASuccess_data()
    {
        QTest::addColumn<Check>("check");
        QTest::newRow("start-up check") << &MainWindow::CheckScheduleAtStartup;
        QTest::newRow("minute check") << &MainWindow::OnMinuteTick;
    }

    // Offline, the checks retry every minute: the failure is told once, in
    // the bottom strip and the status the tray follows, never in a box.
    void checksFailQuietlyUntilASuccess()
    {
        QFETCH(Check, check);

        Window window(Offline(), Today);
        MainWindow& form = *window.form;
        form.StopTimers();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int rowsHeight = 13 * 1 + 18;
        // No day yet: the row names its channel and the line says why.
        QVERIFY(form.StatusLine()->isVisible());
        QCOMPARE(form.StatusLine()->Text(), u"Tänane kava on laadimata"_s);
        QCOMPARE(TitleLabels[1]->Text(), u"Saateid ei ole"_s);
        QCOMPARE(TrayTooltip(form), u"kavalo\nTänane kava on laadimata"_s);
        QCOMPARE(form.height(), rowsHeight + 13);
        QSignalSpy changes(&form.UpdateStatus(), &DownloadStatus::changed);

        (form.*check)();
        QVERIFY(UpdateInProgress);
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 15000);

        const QString told = u"Uuendamine ebaõnnestus: serveriga ei saa ühendust"_s;
        QVERIFY2(window.boxes.Shown().empty(), qPrintable(window.boxes.Texts().join(u'\n')));
        QCOMPARE(form.UpdateStatus().Text(), told);
        // Estonian alone: libcurl's words reach no quiet line.
        QCOMPARE(form.UpdateStatus().Details(), told + u'.');
        QCOMPARE(changes.size(), 1);
        QVERIFY(form.StatusLine()->isVisible());
        QCOMPARE(form.StatusLine()->Text(), told);
        QCOMPARE(TrayTooltip(form), u"kavalo\n"_s + form.UpdateStatus().Details());
        QCOMPARE(form.height(), rowsHeight + 13);
        QCOMPARE(form.StatusLine()->geometry(), QRect(6, 12 + 13, 308, 13));
        QCOMPARE(form.BottomStrip()->geometry(), QRect(0, rowsHeight + 13 - 6, 320, 6));
        QVERIFY(form.ScheduleCheckTimer().isActive());

        // The minute check tries again and fails again: nothing new to tell.
        // A rebuild keeps the line.
        window.clock.Set(QDateTime(Today, QTime(10, 1)));
        form.OnMinuteTick();
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 15000);
        QCOMPARE(window.http->Addresses().size(), std::size_t{2});
        QVERIFY(window.boxes.Shown().empty());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(form.height(), rowsHeight + 13);

        // Online again: the next check's success clears it.
        window.http->SetServer(server_->BaseAddress());
        window.clock.Set(QDateTime(Today, QTime(10, 2)));
        form.OnMinuteTick();
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(DayFile(Today)) && !UpdateInProgress, 15000);
        QVERIFY(!form.UpdateStatus().Failed());
        QCOMPARE(form.UpdateStatus().Text(), QString());
        QCOMPARE(changes.size(), 2);
        QVERIFY(!form.StatusLine()->isVisible());
        QCOMPARE(TrayTooltip(form), u"kavalo"_s);
        QCOMPARE(form.height(), rowsHeight);
        QCOMPARE(form.BottomStrip()->geometry(), QRect(0, rowsHeight - 6, 320, 6));
        QCOMPARE(TitleLabels[1]->Text(), QStringLiteral("Õnne 13"));
        QVERIFY(window.boxes.Shown().empty());
    }

    void refusesUuendaWhileRunning()
    {
        Window window(server_->BaseAddress(), Today);
        MainWindow& form = *window.form;
        form.StopTimers();
        form.DownloadSchedule();
        QVERIFY(UpdateInProgress);
        QVERIFY(form.ScheduleCheckTimer().isActive());
        form.DownloadSchedule();
        QCOMPARE(window.boxes.Texts(), QStringList{QStringLiteral("Uuendamine juba käib")});
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 15000);
        QCOMPARE(window.boxes.Texts(), QStringList{QStringLiteral("Uuendamine juba käib")});
        QCOMPARE(window.http->Addresses().size(), std::size_t{1});
        QVERIFY(std::filesystem::exists(DayFile(Today)));
    }
};

QTEST_MAIN(MainWindowUpdateTest)
#include "mainwindow_update.moc"
