// The whole road once, with the real parts of the run command: Debian's
// static web server serves a day text, the start-up check finds no day file,
// the libcurl client fetches it and the stored file is what the rows read.
#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/clock.h"
#include "data/daytext.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "support/httpfailurenames.h"
#include "support/onairfiles.h"
#include "support/statichttpserver.h"
#include "update/curlhttpget.h"
#include "update/scheduleupdate.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <vector>

using namespace kavalo;
using kavalo::testing::TestProgramFolder;

class ScheduleUpdateRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    void fetchesAtStartAndShowsTheDay()
    {
        const QDate today(2004, 3, 6);
        // LF line ends and Windows-1257 bytes, as the schedule server has it.
        const std::string served =
            "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=2\n1=06:30|Terevisioon|Hommikune otsesaade\n"
            "2=09:00|\xd5nne 13|Tartu maja elanikud\n";

        QTemporaryDir web;
        ReplaceFileAtomically(std::filesystem::path(web.path().toStdString()) / "2004-03-06.txt", served);
        StaticHttpServer server(web.path());
        QVERIFY2(server.Running(), qPrintable(server.Error()));

        TestProgramFolder folder;
        ScopedClockForTests clock(QDateTime(today, QTime(10, 0)));
        ScopedMessageRecorderForTests boxes;
        folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=etv\r\n");

        // What a rebuild would show in the row of the chosen channel: its
        // last entry that has started by 10:00.
        std::vector<std::string> shown;
        const auto rebuild = [&] {
            const IniFile day(DayFile(BroadcastDate(OnAirCutoffHour)));
            const std::string code = IniFile(SettingsFile()).ReadString("kanalactive", "1", "100");
            shown.push_back(day.ReadString(code, day.ReadString(code, "0", "0"), "nothing"));
        };
        CurlHttpGet http;
        ScheduleUpdate update(http, {rebuild, {}, {}}, server.BaseAddress());
        http.SetOnDoneString([&](const std::string& result) { update.DownloadDone(result); });
        std::vector<HttpFailure> failures;
        http.SetOnError([&](const HttpFailure& failure) {
            failures.push_back(failure);
            update.DownloadFailed(failure);
        });

        QVERIFY(!std::filesystem::exists(DataFolder()));
        update.CheckScheduleAtStartup();
        QCOMPARE(shown, std::vector<std::string>{"nothing"});
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), std::size_t{2}, 20000);

        QCOMPARE(shown[1], std::string("09:00|\xd5nne 13|Tartu maja elanikud"));
        QVERIFY(!UpdateInProgress);
        QVERIFY(boxes.Shown().empty());
        QCOMPARE(ReadWholeFile(DayFile(today)).value_or(""), StoredDayText(served));

        // Present now: the minute check only rebuilds.
        clock.Set(QDateTime(today, QTime(10, 1)));
        update.CheckScheduleEveryMinute();
        QCOMPARE(shown.size(), std::size_t{3});
        QVERIFY(!UpdateInProgress);

        // The next day has no text on the server: its 404 is a failure.
        clock.Set(QDateTime(today.addDays(1), QTime(10, 0)));
        update.DownloadOnRequest();
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress, 20000);
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Uuendamine ebaõnnestus: server vastas veaga 404.")});
        QCOMPARE(failures.size(), std::size_t{1});
        QCOMPARE(failures[0].kind, HttpFailureKind::BadStatus);
        QCOMPARE(failures[0].status, 404L);
        QVERIFY(!std::filesystem::exists(DayFile(today.addDays(1))));
    }
};

QTEST_GUILESS_MAIN(ScheduleUpdateRoadTest)
#include "scheduleupdate_road.moc"
