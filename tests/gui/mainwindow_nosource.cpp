// A build without a server of its own and a new user: the main window says
// there is no source and leads to "Allikas"; the first start opens it by
// itself, once; an XMLTV file tried and stored there shows ten channels.
#include "app/mainwindow.h"
#include "app/nosourcenotice.h"
#include "app/windowcoordinator.h"
#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "settings/settingsdialog.h"
#include "settings/sourcepage.h"
#include "support/onairfiles.h"
#include "support/redirectedhttpget.h"
#include "support/scriptedhttpserver.h"
#include "support/xmltvdocuments.h"
#include "ui/ellipslabel.h"
#include "ui/trayicon.h"
#include "update/scheduleaddress.h"
#include "update/scheduleupdate.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

// Runs the real main window without a schedule source, against a test program folder, a clock
// fixed at 20:05 and a local server that counts requests. A test makes the Fixture first, writes
// any settings and day file the window must find, and then makes the window, whose rows or notice
// are settled during construction. The row labels, the settings dialog and UpdateInProgress are
// globals, so the window, the dialog and the fixture have to go in that order before the next test
// starts.
const QDate Today(2025, 3, 12);

// The constructor body runs once the members exist, so cached settings are dropped with the new
// folder already in place. The destructor body runs before the members go, so the dialog is
// destroyed while folder, clock and recorder still stand.
struct Fixture {
    Fixture() { IniFile::ForgetCachedFilesForTests(); }
    ~Fixture() { DestroySettingsDialog(); }

    TestProgramFolder folder;
    // Holds for the whole test, but aSourceShowsTheRows lays a second scope with a real address
    // over it. That one is declared later and so ends first.
    ScopedScheduleBaseAddressForTests noServer{""};
    ScopedClockForTests clock{QDateTime(Today, QTime(20, 5))};
    ScopedMessageRecorderForTests boxes;
    // Nothing may go to the network: the server is only there to tell so.
    ScriptedHttpServer server;
};

// The window takes ownership of its HTTP client. With the timers stopped, the checks run just when
// a test calls them.
std::unique_ptr<MainWindow> MakeWindow(const ScriptedHttpServer& server)
{
    auto form = std::make_unique<MainWindow>(std::make_unique<RedirectedHttpGet>(server.BaseAddress()));
    form->StopTimers();
    return form;
}

} // namespace

class MainWindowNoSourceTest : public QObject {
    Q_OBJECT

private slots:
    void saysThereIsNoSourceInPlaceOfTheRows_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("no settings file") << QByteArray();
        // One key is empty and the other holds a single space: both must count as no source, and
        // chosen channels must not bring the rows back.
        QTest::newRow("channels chosen, blank keys") << QByteArray("[seaded]\r\nserveraddress=\r\nxmltvaddress= \r\n"
                                                                   "[kanalactive]\r\n0=2\r\n1=etv\r\n2=kanal2\r\n");
    }

    void saysThereIsNoSourceInPlaceOfTheRows()
    {
        QFETCH(QByteArray, settings);
        Fixture f;
        // An empty value means that no file is written, which is not the same case as an empty
        // file.
        if (!settings.isEmpty())
            f.folder.WriteSettings(settings.toStdString());
        // Today's programmes are on disk, so the rows are not missing for want of data: the notice
        // has to win over a stored day.
        f.folder.WriteDay(Today, CrLf({"[info]", "0=1", "1=etv", "olemas=1", "[etv]", "0=1", "1=06:00|Terevisioon|"}));
        auto form = MakeWindow(f.server);
        form->show();
        // Both checks are called by hand, and neither may start a download while there is no
        // source.
        form->CheckScheduleAtStartup();
        form->OnMinuteTick();

        const NoSourceNotice* notice = form->SourceNotice();
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->Line()->text(), u"Kava allikas on valimata"_s);
        QPushButton* choose = notice->ChooseButton();
        QCOMPARE(choose->text(), u"Vali allikas…"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(choose)->text(QAccessible::Name), u"Vali allikas"_s);
        QVERIFY(choose->focusPolicy() & Qt::TabFocus);
        // Two lines in place of the rows, none of which is built.
        QCOMPARE(form->height(), 2 * 13 + 18);
        // Slots count from 1, and a slot without a row holds null.
        for (int row = 1; row <= RowSlots; ++row)
            QVERIFY(!ChannelNameLabels[row]);
        QCOMPARE(form->findChild<TrayIcon*>()->toolTip(), u"kavalo\nKava allikas on valimata"_s);
        QVERIFY(!form->StatusLine()->isVisible());
        QVERIFY(!UpdateInProgress);
        // Lets the event loop run, so that a request queued by the checks would reach the server
        // before its count is read.
        QTest::qWait(50);
        QCOMPARE(f.server.RequestCount(), std::size_t{0});
        QVERIFY(f.boxes.Texts().isEmpty());

        // Tab from the window's start reaches the line, Space opens "Allikas".
        choose->setFocus(Qt::TabFocusReason);
        QTest::keyClick(choose, Qt::Key_Space);
        // The key press returns with the dialog still open, so the test can go on to look at its
        // tabs.
        QVERIFY(TheSettingsDialog);
        QCOMPARE(TheSettingsDialog->Tabs()->currentWidget(), TheSettingsDialog->SourceTab());
        QCOMPARE(TheSettingsDialog->SourceTab()->Controls().intro->text(),
                 u"Kavalo vajab telekava allikat: XMLTV-faili või -aadressi, või Kavalo kavaserverit."_s);
    }

    void aSourceShowsTheRows()
    {
        Fixture f;
        const ScopedScheduleBaseAddressForTests server(f.server.BaseAddress());
        f.folder.WriteSettings(CrLf({"[kanalactive]", "0=1", "1=etv"}));
        f.folder.WriteDay(Today, CrLf({"[info]", "0=1", "1=etv", "olemas=1", "[etv]", "0=1", "1=06:00|Terevisioon|"}));
        auto form = MakeWindow(f.server);
        // This window is never shown, so isVisible() would be false in either case; isVisibleTo()
        // asks whether the notice would show along with the form.
        QVERIFY(!form->SourceNotice()->isVisibleTo(form.get()));
        QCOMPARE(ChannelNameLabels[1]->Text(), u"etv"_s);
        QCOMPARE(form->findChild<TrayIcon*>()->toolTip(), u"kavalo"_s);
    }

    // Opened by itself at the first start, then not again once closed; a
    // person with a source never sees it.
    void firstStartOffersTheSourceOnce()
    {
        Fixture f;
        auto form = MakeWindow(f.server);
        OfferSourceAtFirstStart();
        QVERIFY(TheSettingsDialog && TheSettingsDialog->isVisible());
        QCOMPARE(TheSettingsDialog->Tabs()->currentWidget(), TheSettingsDialog->SourceTab());
        QVERIFY(TheSettingsDialog->SourceTab()->Controls().xmltvChoice->isChecked());
        // Cancel stores no source, yet the offer must still be marked as made.
        TheSettingsDialog->CancelButton()->click();
        QCOMPARE(IniFile(SettingsFile()).ReadInteger(SettingsSection, SourceOfferedKey, 0), 1);
        // Clears the global pointer, so that a null after the second offer proves that no new
        // dialog was made.
        DestroySettingsDialog();
        OfferSourceAtFirstStart();
        QVERIFY(!TheSettingsDialog);

        // The address alone must count as a source; the test creates no file at that path.
        f.folder.WriteSettings(CrLf({"[seaded]", "xmltvaddress=/srv/tv.xml"}));
        OfferSourceAtFirstStart();
        QVERIFY(!TheSettingsDialog);
    }

    // "OK" with nothing chosen closes the dialog and leaves the notice.
    void okWithNothingChosenStaysWithoutSource()
    {
        Fixture f;
        auto form = MakeWindow(f.server);
        OfferSourceAtFirstStart();
        QVERIFY(TheSettingsDialog);
        TheSettingsDialog->OkButton()->click();
        QVERIFY(f.boxes.Texts().isEmpty());
        // "OK" hides the dialog without deleting it at once, so the pointer can still be used; the
        // fixture destroys it later.
        QVERIFY(!TheSettingsDialog->isVisible());
        QVERIFY(form->SourceNotice()->isVisibleTo(form.get()));
        QVERIFY(!UpdateInProgress);
    }

    // The whole way: the offer, a file typed, "Proovi", "OK", and the rows
    // of the first ten channels within seconds, without another question.
    void aTriedXmltvFileShowsTenChannelsAfterOk()
    {
        Fixture f;
        QTemporaryDir elsewhere;
        const std::filesystem::path file = elsewhere.filePath(u"tv.xml"_s).toStdString();
        // Twelve channels, two more than the window is to show, so the limit of ten is put to the
        // test.
        ReplaceFileAtomically(file, LargeDocument(Today.addDays(-1), 12, 3).toStdString());
        auto form = MakeWindow(f.server);
        form->show();
        OfferSourceAtFirstStart();
        SettingsDialog* dialog = TheSettingsDialog;
        QVERIFY(dialog);
        const SourcePage::SourceControls& page = dialog->SourceTab()->Controls();
        QVERIFY(page.xmltvChoice->isChecked());
        page.xmltvAddressEdit->setText(QString::fromStdString(file.string()));
        page.tryButton->click();
        // The trial ends in the event loop, hence the wait. Just the start of the message is
        // compared.
        QTRY_VERIFY_WITH_TIMEOUT(page.trialResult->text().startsWith(u"Allikas sobib: 12 kanalit"_s), 10000);

        dialog->OkButton()->click();
        // UpdateInProgress is also false before an update begins, so the wait asks for the tenth
        // row too, which did not exist while the notice stood.
        QTRY_VERIFY_WITH_TIMEOUT(!UpdateInProgress && ChannelNameLabels[10], 5000);
        QVERIFY(!form->SourceNotice()->isVisibleTo(form.get()));
        // Rows count from 1 but the document's channels from 0: row 1 shows "Kanal 0" and row 10
        // "Kanal 9".
        for (int row = 1; row <= 10; ++row) {
            QCOMPARE(ChannelNameLabels[row]->Text(), u"Kanal %1"_s.arg(row - 1));
            QCOMPARE(TitleLabels[row]->Text(), u"Saade 20"_s);
        }
        // Ten rows of 13 pixels and 18 around them make 148; all twelve channels would make 174.
        QCOMPARE(form->height(), 10 * 13 + 18);
        QVERIFY(f.boxes.Texts().isEmpty());
        QCOMPARE(f.server.RequestCount(), std::size_t{0});
        QCOMPARE(IniFile(SettingsFile()).ReadInteger(SettingsSection, SourceOfferedKey, 0), 1);
    }
};

QTEST_MAIN(MainWindowNoSourceTest)
#include "mainwindow_nosource.moc"
