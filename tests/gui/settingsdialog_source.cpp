// The settings dialog's page "Allikas" on the offscreen platform: what it
// loads, what its store writes with the other pages, the addresses it
// refuses, "Proovi" and "Vali fail…", its names and keyboard.
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "settings/settingsdialog.h"
#include "settings/sourcepage.h"
#include "support/fileeventcounter.h"
#include "support/mainwindowfixture.h"
#include "support/plainfiles.h"
#include "support/scriptedhttpserver.h"
#include "support/xmltvdocuments.h"
#include "ui/ellipslabel.h"
#include "update/scheduleaddress.h"
#include "update/scheduleupdate.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QCheckBox>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <map>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::FileBytes;
using kavalo::testing::FileEventCounter;
using kavalo::testing::Gzipped;
using kavalo::testing::MainWindowFixture;
using kavalo::testing::PutFile;
using kavalo::testing::TwoChannelsDocument;

namespace {

// The day every test plays on. init() hands it to the fixture at 13:00, the XMLTV documents are
// laid out around it, and the request line "GET /2005-02-03.txt " in
// storingAnotherServerFetchesFromItNow() spells it out, so a change here has to be made there too.
const QDate Today(2005, 2, 3);

// The address the program is built with. The page shows it only as a placeholder: a stored key
// equal to it loads as an empty field, and a field emptied over an older key is stored as this
// address.
QString BuildAddress() { return QString::fromStdString(std::string(ScheduleBaseAddress())); }

// The whole settings file as bytes, for comparing before and after. A missing file gives an empty
// string, so a test that starts without one can still check that nothing was written; it can't
// tell a missing file from an empty one.
std::string Settings() { return FileBytes(SettingsFile()).value_or(std::string()); }

QString Read(std::string_view key)
{
    return QString::fromStdString(IniFile(SettingsFile()).ReadString("seaded", key, "<none>"));
}

// A document in a folder of the test's own, as a grabber leaves one.
struct DocumentFile {
    explicit DocumentFile(const QByteArray& content)
    {
        PutFile(path.toStdString(), content.toStdString());
    }
    // Declared before path, because path is computed from it and members are initialised in order
    // of declaration. The folder and the document in it are removed with this object, so it has to
    // outlive the fetch or trial that reads it.
    QTemporaryDir folder;
    QString path = folder.filePath(u"tv.xml"_s);
};

// The dialog shown with the page in front, as a user meets it.
struct ShownPage {
    // Shows and activates the window because focus, key and mouse checks need an active one; a
    // dialog that is only constructed, as in loadsTheChoiceAndTheAddresses(), is enough for
    // reading the state of controls.
    ShownPage()
    {
        dialog.show();
        dialog.activateWindow();
        dialog.Tabs()->setCurrentWidget(dialog.SourceTab());
    }
    // Has to stay above page, which is taken from it while the members are being initialised. The
    // dialog owns the page, so the pointer is good only as long as this object lives.
    SettingsDialog dialog;
    SourcePage* page = dialog.SourceTab();
};

} // namespace

// Qt Test runs each private slot as a test, once for each row that the slot of the same name
// ending in _data adds, with init() before and cleanup() after each row. A typical test writes
// data.ini through the fixture, opens the dialog, works the controls, and then checks three
// places: the file on disk, the message boxes the fixture caught, and the page's own result line.
// A failed QVERIFY or QCOMPARE returns from the slot at once, so later lines may count on what
// earlier ones checked.
class SettingsDialogSourceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void comesAfterTheOtherPages();
    void loadsTheChoiceAndTheAddresses_data();
    void loadsTheChoiceAndTheAddresses();
    void onlyTheChosenFieldTakesInput();
    void storesTheServerChoiceWithTheOtherPages_data();
    void storesTheServerChoiceWithTheOtherPages();
    void storesTheXmltvChoice_data();
    void storesTheXmltvChoice();
    void storingAnXmltvSourceFillsTheMainWindowNow();
    void storingAnotherServerFetchesFromItNow_data();
    void storingAnotherServerFetchesFromItNow();
    void refusedAddressStoresNothing_data();
    void refusedAddressStoresNothing();
    void trialOfAnAddressTheProgramRefusesSaysWhy_data();
    void trialOfAnAddressTheProgramRefusesSaysWhy();
    void trialTellsWhatTheDocumentHolds_data();
    void trialTellsWhatTheDocumentHolds();
    void closingTheDialogDuringATrialIsSafe_data();
    void closingTheDialogDuringATrialIsSafe();
    void aTrialOfAPipeIsRefusedAndNothingWaits();
    void fileButtonOffersXmltvFiles();
    void namesEveryControlOfThePage();
    void keyboardGoesThroughThePage_data();
    void keyboardGoesThroughThePage();

private:
    // Optional so that init() can build a fresh fixture for each row and cleanup() can end it; its
    // folder, settings and caught messages don't carry over from one row to the next.
    std::optional<MainWindowFixture> f_;
};

void SettingsDialogSourceTest::init()
{
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    // A global flag that outlives the fixture. A row that failed in the middle of a fetch could
    // leave it set, and the next row's wait for the end of an update would then wait for nothing.
    UpdateInProgress = false;
}

void SettingsDialogSourceTest::cleanup()
{
    // The dialog made by OpenSettingsDialog() is kept in a global, not by the test, so it has to
    // be ended here. It goes first, while the main window and the fixture's folder are still
    // there, and the fixture itself goes last.
    DestroySettingsDialog();
    f_->CloseWindows();
    f_.reset();
}

void SettingsDialogSourceTest::comesAfterTheOtherPages()
{
    SettingsDialog dialog;
    const QStringList tabs{u"Kanalid"_s, u"Välimus"_s, u"Timerid"_s, u"Allikas"_s};
    // The count is checked first, so that a missing page ends the test here and the loop and
    // widget(3) below work on tabs that exist.
    QCOMPARE(dialog.Tabs()->count(), tabs.size());
    for (int page = 0; page < tabs.size(); ++page)
        QCOMPARE(dialog.Tabs()->tabText(page), tabs[page]);
    QCOMPARE(dialog.Tabs()->widget(3), dialog.SourceTab());
    QCOMPARE(dialog.SourceTab()->Controls().serverAddressEdit->placeholderText(), BuildAddress());
}

void SettingsDialogSourceTest::loadsTheChoiceAndTheAddresses_data()
{
    QTest::addColumn<QByteArray>("seaded");
    QTest::addColumn<bool>("xmltv");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("address");

    QTest::newRow("a new user's file") << QByteArray() << false << QString() << QString();
    QTest::newRow("an XMLTV file") << QByteArray("xmltvaddress=/srv/tv/kava.xml.gz") << true << QString()
                                   << u"/srv/tv/kava.xml.gz"_s;
    // The file holds the single byte 0xD5 and the field has to show Õ, so the value goes through
    // the code page and isn't read as UTF-8. The escape ends before the h, which is no hexadecimal
    // digit.
    QTest::newRow("an XMLTV address in the code page")
        << QByteArray("xmltvaddress=https://epg.example/\xd5htu.xml") << true << QString()
        << u"https://epg.example/Õhtu.xml"_s;
    // An XMLTV key that is there but empty means no XMLTV source. The page leaves just that behind
    // when the user goes back to the server, so it has to load as the server choice.
    QTest::newRow("an empty XMLTV key") << QByteArray("xmltvaddress=") << false << QString() << QString();
    QTest::newRow("another server") << QByteArray("serveraddress=http://kava.example/p/") << false
                                    << u"http://kava.example/p/"_s << QString();
    QTest::newRow("the build's own server") << "serveraddress=" + BuildAddress().toLatin1() << false << QString()
                                            << QString();
    // With both keys set XMLTV wins, but the server's address is still loaded into its disabled
    // field, so it is there when the user changes back. The line break inside the value is what
    // makes two keys of it.
    QTest::newRow("both keys") << QByteArray("serveraddress=http://kava.example/\r\nxmltvaddress=file:///srv/tv.xml")
                               << true << u"http://kava.example/"_s << u"file:///srv/tv.xml"_s;
}

void SettingsDialogSourceTest::loadsTheChoiceAndTheAddresses()
{
    QFETCH(QByteArray, seaded);
    QFETCH(bool, xmltv);
    QFETCH(QString, server);
    QFETCH(QString, address);
    f_->folder.WriteSettings("[seaded]\r\n" + seaded.toStdString() + "\r\n");
    SettingsDialog dialog;
    const SourcePage* page = dialog.SourceTab();
    QCOMPARE(page->Controls().xmltvChoice->isChecked(), xmltv);
    QCOMPARE(page->Controls().serverChoice->isChecked(), !xmltv);
    QCOMPARE(page->Controls().serverAddressEdit->text(), server);
    QCOMPARE(page->Controls().xmltvAddressEdit->text(), address);
    // What can be used follows the choice: the server field on one side; the XMLTV field, the file
    // button and "Proovi" on the other.
    QCOMPARE(page->Controls().serverAddressEdit->isEnabled(), !xmltv);
    QCOMPARE(page->Controls().xmltvAddressEdit->isEnabled(), xmltv);
    QCOMPARE(page->Controls().chooseFileButton->isEnabled(), xmltv);
    QCOMPARE(page->Controls().tryButton->isEnabled(), xmltv);
    QVERIFY(page->Controls().trialResult->text().isEmpty());
}

void SettingsDialogSourceTest::onlyTheChosenFieldTakesInput()
{
    ShownPage shown;
    SourcePage* page = shown.page;
    QVERIFY(page->Controls().serverChoice->isChecked());
    // Clicks near the left edge at half height, where the round button and its text are. A radio
    // button stretched by its layout takes no click on the empty space beside its text, and the
    // widget's centre, the default, may lie there.
    QTest::mouseClick(page->Controls().xmltvChoice, Qt::LeftButton, {}, QPoint(4, page->Controls().xmltvChoice->height() / 2));
    QVERIFY(page->Controls().xmltvChoice->isChecked());
    QVERIFY(!page->Controls().serverChoice->isChecked());
    QVERIFY(!page->Controls().serverAddressEdit->isEnabled());
    QVERIFY(!page->Controls().serverLabel->isEnabled());
    QVERIFY(page->Controls().xmltvAddressEdit->isEnabled());
    QVERIFY(page->Controls().chooseFileButton->isEnabled());
    QVERIFY(page->Controls().tryButton->isEnabled());

    // Back again, to show that the choice works in both directions and that the XMLTV label and
    // both buttons are disabled along with their field.
    QTest::mouseClick(page->Controls().serverChoice, Qt::LeftButton, {}, QPoint(4, page->Controls().serverChoice->height() / 2));
    QVERIFY(page->Controls().serverAddressEdit->isEnabled());
    QVERIFY(!page->Controls().xmltvAddressEdit->isEnabled());
    QVERIFY(!page->Controls().xmltvLabel->isEnabled());
    QVERIFY(!page->Controls().chooseFileButton->isEnabled());
    QVERIFY(!page->Controls().tryButton->isEnabled());
}

void SettingsDialogSourceTest::storesTheServerChoiceWithTheOtherPages_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("typed");   // into the server field
    QTest::addColumn<QString>("server");   // the key after the store
    QTest::addColumn<QString>("xmltv");

    // Nothing typed over no key leaves no key, so a new user's file isn't tied to the address of
    // this build.
    QTest::newRow("a new user's file, nothing typed")
        << QByteArray() << QString() << u"<none>"_s << u"<none>"_s;
    QTest::newRow("another server typed") << QByteArray() << u"http://kava.example/p/"_s
                                          << u"http://kava.example/p/"_s << u"<none>"_s;
    QTest::newRow("back from XMLTV") << QByteArray("xmltvaddress=/srv/tv.xml") << QString() << u"<none>"_s
                                     << QString();
    QTest::newRow("the server emptied") << QByteArray("serveraddress=http://kava.example/") << QString()
                                        << BuildAddress() << u"<none>"_s;
    QTest::newRow("a key the download refuses, mended")
        << QByteArray("serveraddress=kava") << u"https://kava.example/"_s << u"https://kava.example/"_s
        << u"<none>"_s;
}

void SettingsDialogSourceTest::storesTheServerChoiceWithTheOtherPages()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, typed);
    QFETCH(QString, server);
    QFETCH(QString, xmltv);
    f_->folder.WriteSettings("[seaded]\r\n" + before.toStdString() + "\r\n");
    ShownPage shown;
    // A change on another page, stored by the same press of "Rakenda", so that the single write
    // counted below has to carry both pages.
    shown.dialog.AppearancePage().updatePrompt->setChecked(true);
    // The choice comes first because a disabled field takes no keys. In the row that starts from
    // XMLTV the server field is disabled until this click.
    shown.page->Controls().serverChoice->click();
    shown.page->Controls().serverAddressEdit->clear();
    QTest::keyClicks(shown.page->Controls().serverAddressEdit, typed);

    // Set up only after the test has written its own settings, so that write isn't counted. The
    // one replacement expected of data.ini means the pages are stored together and not one after
    // the other.
    FileEventCounter replacements(f_->folder.Path());
    QVERIFY(replacements.Ok());
    shown.dialog.ApplyButton()->click();
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    QCOMPARE(replacements.Count("data.ini"), 1);
    QCOMPARE(Read("serveraddress"), server);
    QCOMPARE(Read("xmltvaddress"), xmltv);
    QCOMPARE(Read("updateprompt"), u"1"_s);
    // Opened again, the page shows what was stored.
    SettingsDialog again;
    QVERIFY(again.SourceTab()->Controls().serverChoice->isChecked());
    // The build's address comes back as an empty field, any other as it was typed.
    QCOMPARE(again.SourceTab()->Controls().serverAddressEdit->text(), server == BuildAddress() ? QString() : typed);
}

// Choosing XMLTV also decides what happens to the list of channels. An empty list is stored as a
// count of 0 for the server, but left unwritten for XMLTV, so that the first fetch can still
// choose.
void SettingsDialogSourceTest::storesTheXmltvChoice_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("xmltv");
    QTest::addColumn<bool>("addsAChannel");   // on "Kanalid" before the store
    QTest::addColumn<QString>("count");       // "kanalactive" "0" after it

    QTest::newRow("a new user's XMLTV: the first fetch chooses") << QByteArray() << true << false << u"<none>"_s;
    QTest::newRow("a new user's XMLTV and a choice of channels") << QByteArray() << true << true << u"1"_s;
    QTest::newRow("XMLTV with the choice there was")
        << QByteArray("[kanalactive]\r\n0=1\r\n1=etv\r\n") << true << false << u"1"_s;
    QTest::newRow("a new user's server: the list shown, empty, is stored")
        << QByteArray() << false << false << u"0"_s;
}

void SettingsDialogSourceTest::storesTheXmltvChoice()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, xmltv);
    QFETCH(bool, addsAChannel);
    QFETCH(QString, count);
    f_->folder.WriteSettings(before.toStdString());
    // Gives today one channel, etv, so that the list of all channels has a row 0 to add from.
    f_->folder.WriteDay(Today, "[info]\r\nolemas=1\r\n0=1\r\n1=etv\r\n");
    ShownPage shown;
    if (addsAChannel) {
        // Makes the row both current and selected before AddChannel() is called, as a user picks a
        // channel before adding it. One channel added gives the count "1" in the second row.
        shown.dialog.Channels().allList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        shown.dialog.AddChannel();
    }
    SourcePage* page = shown.page;
    (xmltv ? page->Controls().xmltvChoice : page->Controls().serverChoice)->click();
    QTest::keyClicks(page->Controls().xmltvAddressEdit, u"/var/lib/xmltv/tv.xml"_s);
    shown.dialog.OkButton()->click();
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    QVERIFY(!shown.dialog.isVisible());
    QCOMPARE(Read("xmltvaddress"), xmltv ? u"/var/lib/xmltv/tv.xml"_s : u"<none>"_s);
    QCOMPARE(QString::fromStdString(IniFile(SettingsFile()).ReadString("kanalactive", "0", "<none>")), count);

    SettingsDialog again;
    QCOMPARE(again.SourceTab()->Controls().xmltvChoice->isChecked(), xmltv);
    QCOMPARE(again.SourceTab()->Controls().xmltvAddressEdit->text(), xmltv ? u"/var/lib/xmltv/tv.xml"_s : QString());
}

// Follows a stored source all the way to the screen: "Rakenda" starts the fetch, the fetch writes
// the day file, and the main window's labels are filled from the new schedule without a restart.
void SettingsDialogSourceTest::storingAnXmltvSourceFillsTheMainWindowNow()
{
    // Three days starting yesterday, 2 to 4 February, so that today lies inside the document and
    // not at its edge.
    const DocumentFile document(TwoChannelsDocument(Today.addDays(-1), 3));
    f_->Create();
    ShownPage shown;
    shown.page->Controls().xmltvChoice->click();
    shown.page->Controls().xmltvAddressEdit->setText(document.path);
    shown.dialog.ApplyButton()->click();
    // Runs the event loop until the fetch has ended. The message box and day file checks below
    // would come too early without it.
    QTRY_VERIFY(!UpdateInProgress);
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
    QVERIFY(std::filesystem::exists(DayFile(Today)));
    QTRY_COMPARE(ChannelNameLabels[1]->Text(), u"ETV"_s);
    QCOMPARE(TitleLabels[1]->Text(), u"ETV 2 13"_s);
    QCOMPARE(ChannelNameLabels[2]->Text(), u"ETV 2"_s);
}

// Only a changed address is worth a fetch. The second row stores the address that is already there
// and expects no request.
void SettingsDialogSourceTest::storingAnotherServerFetchesFromItNow_data()
{
    QTest::addColumn<bool>("stored");   // the server's address was in data.ini already
    QTest::addColumn<int>("fetches");

    QTest::newRow("another server") << false << 1;
    QTest::newRow("the same server") << true << 0;
}

void SettingsDialogSourceTest::storingAnotherServerFetchesFromItNow()
{
    QFETCH(bool, stored);
    QFETCH(int, fetches);
    ScriptedHttpServer server;
    // A 404 is enough, as the test asks only whether a request comes and what it asks for. It also
    // gives the fetch a failure, which has to stay out of the message boxes.
    server.Answer({ScriptedHttpServer::Response(404, "puudub"), false, {}});
    const QString address = QString::fromStdString(server.BaseAddress());
    f_->folder.WriteSettings(stored ? "[seaded]\r\nserveraddress=" + server.BaseAddress() + "\r\n" : "");
    f_->Create();
    ShownPage shown;
    shown.page->Controls().serverAddressEdit->setText(address);
    shown.dialog.ApplyButton()->click();
    QCOMPARE(Read("serveraddress"), address);
    // Checked right after the click, before the event loop has run, so the fetch has to be under
    // way when the click returns. In the row with the same server the flag has to be still down.
    QCOMPARE(UpdateInProgress, fetches > 0);
    QTRY_VERIFY(!UpdateInProgress);
    QCOMPARE(server.RequestCount(), std::size_t(fetches));
    if (fetches > 0)
        QVERIFY(server.Requests().front().starts_with("GET /2005-02-03.txt "));
    // A failure of a fetch no one asked for is told quietly, as the checks' are.
    QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
}

// Each row puts one bad address in one field and names the control that has to be in the box's
// text and have the focus afterwards. Both buttons that store are covered by byOk.
void SettingsDialogSourceTest::refusedAddressStoresNothing_data()
{
    QTest::addColumn<bool>("byOk");
    QTest::addColumn<bool>("xmltv");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("named");       // in the box
    QTest::addColumn<QString>("focused");     // the control that has the focus after it

    QTest::newRow("server without its /, OK") << true << false << u"http://kava.example"_s << QString()
                                              << u"Serveri aadress"_s << u"server address"_s;
    QTest::newRow("server over ftp, Rakenda") << false << false << u"ftp://kava.example/"_s << QString()
                                              << u"Serveri aadress"_s << u"server address"_s;
    QTest::newRow("XMLTV without an address") << true << true << QString() << QString()
                                              << u"XMLTV allika aadress"_s << u"xmltv address"_s;
    QTest::newRow("XMLTV relative file") << false << true << QString() << u"kava.xml"_s
                                         << u"XMLTV allika aadress"_s << u"xmltv address"_s;
    QTest::newRow("XMLTV over ftp") << true << true << QString() << u"ftp://epg.example/tv.xml"_s
                                    << u"XMLTV allika aadress"_s << u"xmltv address"_s;
    // The server field is checked even when XMLTV is chosen. It is disabled then and can't take
    // the focus, so the box names the choice "Kavalo kavaserver" and the focus goes to that radio
    // button, from where the user can reach the field.
    QTest::newRow("the server field while XMLTV is chosen")
        << true << true << u"kava"_s << u"/srv/tv.xml"_s << u"Kavalo kavaserver"_s << u"server"_s;
}

void SettingsDialogSourceTest::refusedAddressStoresNothing()
{
    QFETCH(bool, byOk);
    QFETCH(bool, xmltv);
    QFETCH(QString, server);
    QFETCH(QString, address);
    QFETCH(QString, named);
    QFETCH(QString, focused);
    // Starts with aontop=0, which the test changes on another page below. If the refusal came only
    // after the other pages were stored, the comparison of the file would show it.
    const std::string before = "[seaded]\r\naontop=0\r\n[kanalactive]\r\n0=1\r\n1=etv\r\n";
    f_->folder.WriteSettings(before);
    ShownPage shown;
    SourcePage* page = shown.page;
    // Both fields are filled whichever is chosen; setText() works on a disabled field too, which
    // the last row needs.
    page->Controls().serverAddressEdit->setText(server);
    page->Controls().xmltvAddressEdit->setText(address);
    (xmltv ? page->Controls().xmltvChoice : page->Controls().serverChoice)->click();
    shown.dialog.AppearancePage().alwaysOnTop->setChecked(true);
    // The box comes while the user is on another page.
    shown.dialog.Tabs()->setCurrentIndex(1);

    (byOk ? shown.dialog.OkButton() : shown.dialog.ApplyButton())->click();
    // The whole file is compared, so a rewrite with the same values in another form would fail as
    // well.
    QCOMPARE(Settings(), before);
    QCOMPARE(f_->messages.Shown().size(), std::size_t(1));
    QCOMPARE(f_->messages.Shown().front().kind, MessageKind::Message);
    QVERIFY2(f_->messages.Shown().front().text.contains(named), qPrintable(f_->messages.Texts().join(u'\n')));
    QVERIFY(shown.dialog.isVisible());
    // The dialog has to stay open and turn from the page "Välimus" to this one, or the field to be
    // mended would be out of sight.
    QCOMPARE(shown.dialog.Tabs()->currentWidget(), page);
    const std::map<QString, QWidget*> controls{
        {u"server address"_s, page->Controls().serverAddressEdit}, {u"xmltv address"_s, page->Controls().xmltvAddressEdit},
        {u"server"_s, page->Controls().serverChoice}};
    // Polled because the focus may arrive only after events have been handled. A name in the row
    // that isn't in the map makes at() throw.
    QTRY_COMPARE(QApplication::focusWidget(), controls.at(focused));
    // What was typed stays, to be mended.
    QCOMPARE(page->Controls().serverAddressEdit->text(), server);
    QCOMPARE(page->Controls().xmltvAddressEdit->text(), address);
}

// These addresses are turned down before any trial starts, so the line has its text as soon as the
// click returns and the test doesn't wait. An empty field gets a hint of what to do and not a
// failure.
void SettingsDialogSourceTest::trialOfAnAddressTheProgramRefusesSaysWhy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line");

    QTest::newRow("empty") << QString() << u"Kirjuta XMLTV allika aadress või vali fail"_s;
    QTest::newRow("ftp") << u"ftp://epg.example/tv.xml"_s << u"Proovimine ebaõnnestus: "_s;
    QTest::newRow("a relative file") << u"tv.xml"_s << u"Proovimine ebaõnnestus: "_s;
}

void SettingsDialogSourceTest::trialOfAnAddressTheProgramRefusesSaysWhy()
{
    QFETCH(QString, address);
    QFETCH(QString, line);
    const std::string before = Settings();
    ShownPage shown;
    SourcePage* page = shown.page;
    page->Controls().xmltvChoice->click();
    page->Controls().xmltvAddressEdit->setText(address);
    page->Controls().tryButton->click();
    QVERIFY2(page->Controls().trialResult->text().startsWith(line), qPrintable(page->Controls().trialResult->text()));
    // A prefix that ends in a space has to be followed by a reason: "Proovimine ebaõnnestus: "
    // alone would fail. The hint for the empty field is a whole sentence and may stand by itself.
    QVERIFY(page->Controls().trialResult->text().size() > line.size() || !line.endsWith(u' '));
    QVERIFY(page->Controls().tryButton->isEnabled());
    QVERIFY(f_->messages.Shown().empty());
    QCOMPARE(Settings(), before);
    // Read by a screen reader as the line's name.
    QCOMPARE(QAccessible::queryAccessibleInterface(page->Controls().trialResult)->text(QAccessible::Name),
             page->Controls().trialResult->text());
}

// The line counts channels and days with the singular where it belongs: three days read "3 päeva",
// one day "1 päev". A document that can be read but lacks today counts as a failure.
void SettingsDialogSourceTest::trialTellsWhatTheDocumentHolds_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("line");   // the start of the page's line after the trial

    QTest::newRow("two channels over three days")
        << TwoChannelsDocument(Today.addDays(-1), 3) << u"Allikas sobib: 2 kanalit, 3 päeva"_s;
    QTest::newRow("gzip-compressed") << Gzipped(TwoChannelsDocument(Today, 1)) << u"Allikas sobib: 2 kanalit, 1 päev"_s;
    // Holds 6 and 7 February only. It is sound XMLTV, so the line has to name the missing day and
    // not a fault of the document.
    QTest::newRow("other days only") << TwoChannelsDocument(Today.addDays(3), 2)
                                     << u"Proovimine ebaõnnestus: Allikas ei sisalda tänase päeva kava"_s;
    // The first 300 bytes end in the middle of the document, so it can't be read to its end.
    QTest::newRow("cut short") << TwoChannelsDocument(Today, 1).left(300) << u"Proovimine ebaõnnestus: "_s;
    QTest::newRow("no XMLTV") << QByteArray("[info]\nolemas=1\n") << u"Proovimine ebaõnnestus: "_s;
}

void SettingsDialogSourceTest::trialTellsWhatTheDocumentHolds()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, line);
    const DocumentFile file(document);
    f_->folder.WriteSettings("[seaded]\r\naontop=1\r\n");
    const std::string before = Settings();
    ShownPage shown;
    SourcePage* page = shown.page;
    page->Controls().xmltvChoice->click();
    page->Controls().xmltvAddressEdit->setText(file.path);
    page->Controls().tryButton->setFocus();
    QTRY_VERIFY(page->Controls().tryButton->hasFocus());
    // Started from the keyboard on purpose. A button that is disabled loses the focus, and Qt
    // would pass it on to some other control; the page has to give it to the result line, so that
    // a keyboard user stays there and a screen reader tells the outcome.
    QTest::keyClick(page->Controls().tryButton, Qt::Key_Space);

    // While it runs: the button rests, the line says so and has the focus.
    QVERIFY(!page->Controls().tryButton->isEnabled());
    QCOMPARE(page->Controls().trialResult->text(), u"Proovin allikat…"_s);
    QVERIFY(page->Controls().trialResult->hasFocus());
    // The button coming back is the sign that the trial has ended; the result line is read only
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(page->Controls().tryButton->isEnabled(), 20000);
    QVERIFY2(page->Controls().trialResult->text().startsWith(line), qPrintable(page->Controls().trialResult->text()));
    QVERIFY(page->Controls().trialResult->hasFocus());
    QCOMPARE(QAccessible::queryAccessibleInterface(page->Controls().trialResult)->text(QAccessible::Name),
             page->Controls().trialResult->text());
    // Checked with the outcome on the line, which is longer than the text the page opened with.
    QVERIFY(shown.dialog.TextsFit());
    // A trial stores nothing and tells in no box.
    QVERIFY(f_->messages.Shown().empty());
    QCOMPARE(Settings(), before);
    // The trial reads the same kind of document as a fetch but leaves no day files: the data
    // folder isn't even created.
    QVERIFY(!std::filesystem::exists(DataFolder()));
}

// The two ways a dialog can go while a trial runs: hidden by "Katkesta", with the page still
// alive, or destroyed and replaced when the settings are opened again.
void SettingsDialogSourceTest::closingTheDialogDuringATrialIsSafe_data()
{
    QTest::addColumn<bool>("destroyed");   // else only closed

    QTest::newRow("Katkesta") << false;
    QTest::newRow("a fresh opening in its place") << true;
}

void SettingsDialogSourceTest::closingTheDialogDuringATrialIsSafe()
{
    QFETCH(bool, destroyed);
    ScriptedHttpServer web;
    // The answer waits until the dialog has gone.
    web.Answer({std::string(), true, ScriptedHttpServer::Response(200, TwoChannelsDocument(Today, 1).toStdString())});
    SettingsDialog* dialog = OpenSettingsDialog();
    QVERIFY(dialog);
    // A QPointer turns null when the page is destroyed, which is how the test tells the two cases
    // apart. The plain dialog pointer has no such guard and is used after this only in the case
    // where the dialog lives on.
    QPointer<SourcePage> page = dialog->SourceTab();
    page->Controls().xmltvChoice->click();
    page->Controls().xmltvAddressEdit->setText(QString::fromStdString(web.BaseAddress()) + u"tv.xml"_s);
    page->Controls().tryButton->click();
    // Waits until the request has reached the server. Before that the dialog could go without any
    // trial being in flight, and the test would prove nothing.
    QTRY_COMPARE(web.RequestCount(), std::size_t(1));
    if (destroyed)
        QVERIFY(OpenSettingsDialog());
    else
        dialog->CancelButton()->click();
    // The answer comes only now, when the page that asked for it is hidden or gone.
    web.Release();
    if (destroyed) {
        QVERIFY(page.isNull());
        QVERIFY(TheSettingsDialog);
        // The new dialog's line stays empty: the outcome of the old page's trial mustn't turn up
        // in it.
        QCOMPARE(TheSettingsDialog->SourceTab()->Controls().trialResult->text(), QString());
    } else {
        QVERIFY(!dialog->isVisible());
        // A page that is only hidden still gets its outcome, so the trial runs to its end and the
        // button comes back.
        QTRY_VERIFY_WITH_TIMEOUT(page->Controls().tryButton->isEnabled(), 20000);
        QCOMPARE(page->Controls().trialResult->text(), u"Allikas sobib: 2 kanalit, 1 päev"_s);
    }
    QVERIFY(f_->messages.Shown().empty());
}

void SettingsDialogSourceTest::aTrialOfAPipeIsRefusedAndNothingWaits()
{
    QTemporaryDir elsewhere;
    const QString fifo = elsewhere.filePath(u"tv.xml"_s);
    // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here.
    // The page therefore has to find out what kind of file it is before opening it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    SettingsDialog* dialog = OpenSettingsDialog();
    QPointer<SourcePage> page = dialog->SourceTab();
    page->Controls().xmltvChoice->click();
    page->Controls().xmltvAddressEdit->setText(fifo);
    page->Controls().tryButton->click();
    // Never opened, so no writer is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(page->Controls().tryButton->isEnabled(), 10000);
    QVERIFY2(page->Controls().trialResult->text().contains(u"See on nimega toru (FIFO), mitte fail."_s),
             qPrintable(page->Controls().trialResult->text()));

    // A trial held by its server: "Katkesta", then "Seaded" again, and the
    // program goes on at once; the trial's folder goes once it has ended.
    ScriptedHttpServer web;
    web.Answer({std::string(), true, ScriptedHttpServer::Response(200, TwoChannelsDocument(Today, 1).toStdString())});
    page->Controls().xmltvAddressEdit->setText(QString::fromStdString(web.BaseAddress()) + u"tv.xml"_s);
    page->Controls().tryButton->click();
    QTRY_COMPARE(web.RequestCount(), std::size_t(1));
    // Counts the folders that trials keep for themselves beside the program's files, known by the
    // start of their name. One is expected while the trial runs and none once it has been given
    // up.
    const auto trialFolders = [] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(FilesFolder()))
            count += entry.path().filename().string().starts_with(".xmltv-proov.d.");
        return count;
    };
    QCOMPARE(trialFolders(), 1);
    dialog->CancelButton()->click();
    // Times only the reopening, which destroys the old page while the server still holds its
    // answer. If the page waited for its trial to finish, this would go past two seconds.
    QElapsedTimer reopening;
    reopening.start();
    QVERIFY(OpenSettingsDialog());
    QVERIFY(page.isNull());
    QVERIFY2(reopening.elapsed() < 2000, qPrintable(QString::number(reopening.elapsed())));
    // Checked before the server is released, so the folder has to go because the trial was given
    // up and not because its answer came.
    QTRY_COMPARE_WITH_TIMEOUT(trialFolders(), 0, 10000);
    web.Release();
    QVERIFY(f_->messages.Shown().empty());
}

void SettingsDialogSourceTest::fileButtonOffersXmltvFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"kava.xml.gz"_s);
    // The file has to be there, as the chooser accepts only existing files. Its content is never
    // looked at by this test.
    PutFile(file.toStdString(), "\x1f\x8b");
    ShownPage shown;
    SourcePage* page = shown.page;
    page->Controls().xmltvChoice->click();
    // The file named in the field doesn't exist; only its folder matters, as the place where the
    // chooser has to open.
    page->Controls().xmltvAddressEdit->setText(folder.filePath(u"vana.xml"_s));
    page->Controls().chooseFileButton->click();

    QFileDialog* chooser = nullptr;
    // The chooser is looked for as a child of the page and stored by the condition itself, so the
    // pointer is set once the wait succeeds.
    QTRY_VERIFY((chooser = page->findChild<QFileDialog*>()) && chooser->isVisible());
    QCOMPARE(chooser->nameFilters(),
             (QStringList{u"XMLTV failid (*.xml *.xml.gz)"_s, u"Kõik failid (*)"_s}));
    QCOMPARE(chooser->fileMode(), QFileDialog::ExistingFile);
    // It opens where the field's file lies.
    QCOMPARE(QDir(chooser->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    chooser->selectFile(file);
    // QFileDialog makes accept() protected while it is public in QDialog. The call through the
    // base is virtual and still runs the file dialog's own version, with its check of the chosen
    // file.
    static_cast<QDialog*>(chooser)->accept();
    QCOMPARE(page->Controls().xmltvAddressEdit->text(), file);
    // The chooser has to be deleted after use, or each press of the button would leave another one
    // under the page. Polled, as the deletion may wait for the event loop.
    QTRY_VERIFY(!page->findChild<QFileDialog*>());
}

void SettingsDialogSourceTest::namesEveryControlOfThePage()
{
    ShownPage shown;
    const SourcePage* page = shown.page;
    // The names a screen reader reads. They say more than a bare "Proovi" would, as a control is
    // often met there without the text around it.
    const std::vector<std::pair<QWidget*, QString>> named{
        {page->Controls().serverChoice, u"Kavalo kavaserver"_s},
        {page->Controls().serverAddressEdit, u"Kavalo kavaserveri aadress"_s},
        {page->Controls().xmltvChoice, u"XMLTV"_s},
        {page->Controls().xmltvAddressEdit, u"XMLTV aadress või fail"_s},
        {page->Controls().chooseFileButton, u"Vali XMLTV fail"_s},
        {page->Controls().tryButton, u"Proovi XMLTV allikat"_s}};
    for (const auto& [control, name] : named)
        QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), name);
    // The buddy is what takes the focus when the label's shortcut is pressed.
    QCOMPARE(page->Controls().serverLabel->buddy(), page->Controls().serverAddressEdit);
    QCOMPARE(page->Controls().xmltvLabel->buddy(), page->Controls().xmltvAddressEdit);
}

void SettingsDialogSourceTest::keyboardGoesThroughThePage_data()
{
    QTest::addColumn<bool>("xmltv");
    // The other radio button is missing from both rows, because Tab stops only at the checked
    // button of a group. With the server chosen the XMLTV controls are disabled and skipped too,
    // so "OK" follows the server's address directly.
    QTest::addColumn<QStringList>("way");   // from the chosen button on, by Tab

    QTest::newRow("the server chosen") << false
                                       << QStringList{u"server"_s, u"server address"_s, u"OK"_s};
    QTest::newRow("XMLTV chosen") << true
                                  << QStringList{u"xmltv"_s, u"xmltv address"_s, u"choose file"_s, u"try"_s,
                                                 u"OK"_s};
}

void SettingsDialogSourceTest::keyboardGoesThroughThePage()
{
    QFETCH(bool, xmltv);
    QFETCH(QStringList, way);
    ShownPage shown;
    SourcePage* page = shown.page;
    // Maps each control to its short name in the rows. A stop that isn't listed is noted as "?",
    // so a stray control in the Tab order shows in the comparison.
    const std::map<QWidget*, QString> names{
        {page->Controls().serverChoice, u"server"_s},           {page->Controls().serverAddressEdit, u"server address"_s},
        {page->Controls().xmltvChoice, u"xmltv"_s},             {page->Controls().xmltvAddressEdit, u"xmltv address"_s},
        {page->Controls().chooseFileButton, u"choose file"_s},  {page->Controls().tryButton, u"try"_s},
        {shown.dialog.OkButton(), u"OK"_s}};
    QRadioButton* chosen = xmltv ? page->Controls().xmltvChoice : page->Controls().serverChoice;
    chosen->click();
    chosen->setFocus();
    QTRY_VERIFY(chosen->hasFocus());
    QStringList visited;
    // Notes the focus first and presses Tab after, so the chosen button itself is the first entry.
    // With the server chosen three steps give server, server address, OK, and the last Tab leaves
    // "OK" unrecorded.
    for (qsizetype step = 0; step < way.size(); ++step) {
        const auto name = names.find(QApplication::focusWidget());
        visited << (name == names.end() ? u"?"_s : name->second);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, way);

    // The arrows change the choice, and with it the field that takes input.
    chosen->setFocus();
    QTRY_VERIFY(chosen->hasFocus());
    // The server's button stands above the XMLTV one, so Up leads from XMLTV to the server and
    // Down the other way.
    QTest::keyClick(chosen, xmltv ? Qt::Key_Up : Qt::Key_Down);
    QRadioButton* other = xmltv ? page->Controls().serverChoice : page->Controls().xmltvChoice;
    QVERIFY(other->isChecked());
    QVERIFY(other->hasFocus());
    // The choice has been turned round, so the expectations are too: starting from XMLTV, the
    // server field is now the enabled one.
    QCOMPARE(page->Controls().serverAddressEdit->isEnabled(), xmltv);
    QCOMPARE(page->Controls().xmltvAddressEdit->isEnabled(), !xmltv);
}

// Makes a main() that sets up the application and runs the class above. The moc output is included
// after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(SettingsDialogSourceTest)
#include "settingsdialog_source.moc"
