// The settings dialog on the offscreen platform: what it loads from the data
// files and stores back, its channel page, its opening, keyboard and names.
#include "app/mainwindow.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairrows.h"
#include "reminders/reminderfile.h"
#include "schedule/dayschedulewindow.h"
#include "settings/reminderpage.h"
#include "settings/settingsdialog.h"
#include "settings/sourcepage.h"
#include "support/fileeventcounter.h"
#include "support/mainwindowfixture.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"
#include "update/scheduleupdate.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::FileBytes;
using kavalo::testing::FileEventCounter;
using kavalo::testing::MainWindowFixture;
using kavalo::testing::PutFile;

// Drives a SettingsDialog through its widgets and methods and checks both what the boxes show and
// the bytes the settings file then holds. The order within a test matters: the settings and the
// day's schedule are written first, because the dialog reads them as it is built, and the file is
// opened again after the store. Some tests keep the dialog on the stack, others go through
// OpenSettingsDialog or the global TheSettingsDialog, which cleanup destroys. The fixture f_, made
// anew for each test, supplies the folder, the clock, the main window and the record of messages.
// The global UpdateInProgress outlives a test and is therefore reset around each one.
Q_DECLARE_METATYPE(kavalo::AppearanceValues)

namespace {

// The fixture's clock is set to this date and the schedules are written for it, so the channels of
// such a schedule are the ones the dialog lists. It comes back in the reminder tests as "03", "02"
// and "2005".
const QDate Today(2005, 2, 3);

// What the dialog shows for an empty [seaded] section. The data rows state their expectation as a
// change to this, so a new default here shifts the expectation of many rows at once.
const AppearanceValues Defaults{false, false, false, u"100"_s, u"100"_s, u"Üleval vasakul"_s, u"Üleval vasakul"_s};

// Takes the values by copy, so a change made for one row leaves Defaults as it was. The change
// must take its argument by reference, or its edit would be lost: With(Defaults, [](auto& v) {
// v.startInTray = true; }) gives the defaults with that one box ticked.
AppearanceValues With(AppearanceValues values, auto change)
{
    change(values);
    return values;
}

// Puts the values into the boxes as a user would: a corner of the list is
// chosen from it, any other text typed.
void PutAppearance(SettingsDialog& dialog, const AppearanceValues& values)
{
    dialog.AppearancePage().alwaysOnTop->setChecked(values.alwaysOnTop);
    dialog.AppearancePage().startInTray->setChecked(values.startInTray);
    dialog.AppearancePage().updatePrompt->setChecked(values.updatePrompt);
    dialog.AppearancePage().mainLineLength->setText(values.mainLineLength);
    dialog.AppearancePage().dayLineLength->setText(values.dayLineLength);
    // The pairs copy the box pointers and the texts, so both corners go through the same steps.
    for (auto [box, text] :
         {std::pair{dialog.AppearancePage().mainCorner, values.mainCorner}, std::pair{dialog.AppearancePage().dayCorner, values.dayCorner}}) {
        // The match is exact and minds the case: "All paremal" is found and chosen as an entry,
        // while "all paremal" gives -1 and goes in as typed text. The store treats the two
        // differently, so a looser match here would turn the typed cases into chosen ones.
        const int listed = box->findText(text, Qt::MatchExactly);
        if (listed >= 0)
            box->setCurrentIndex(listed);
        else
            box->setEditText(text);
    }
}

// The texts in row order, duplicates included, as a list that QCOMPARE can compare and print.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

// Turns the codes into the same type that Items returns, so the rows and the codes behind them can
// be compared in the same way.
QStringList Codes(const std::vector<std::string>& codes)
{
    QStringList list;
    for (const std::string& code : codes)
        list << QString::fromStdString(code);
    return list;
}

// Makes the row both current and selected and drops the earlier selection. With -1 on a fresh list
// nothing becomes selected, which is how the rename test asks for "no channel".
void Select(QListWidget* list, int row) { list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }

// Asks for the selection and not for the current row, because a list can have a current row that
// is not selected. Gives -1 when nothing is selected.
int Selected(const QListWidget* list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

QString Read(std::string_view section, std::string_view key)
{
    return QString::fromLatin1(IniFile(SettingsFile()).ReadString(section, key, "<none>"));
}

// The whole file as raw bytes. A file that is missing reads as an empty string here, the same as
// an empty one.
std::string Settings() { return FileBytes(SettingsFile()).value_or(std::string()); }

// Key 0 holds the count and keys 1 to 4 the codes, while list rows count from 0: row 2 of the list
// is key 3, "tv3". A channel without an entry in [kanalinimed] is listed by its code.
const std::string DayWithFourChannels = "[info]\r\nolemas=1\r\n0=4\r\n1=etv\r\n2=k2\r\n3=tv3\r\n4=pbk\r\n";

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it, and once per
// row where a slot of the same name ending in _data fills a table. The column names there must
// equal the names given to QFETCH.
class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadsTheAppearanceKeys_data();
    void loadsTheAppearanceKeys();
    void savesTheAppearanceKeys_data();
    void savesTheAppearanceKeys();
    void storesInOneReplacementAsOneByOneWrites_data();
    void storesInOneReplacementAsOneByOneWrites();
    void failedStoreKeepsTheFileAndTheDialog();

    void loadsBothChannelLists();
    void addsTheSelectedChannelAgainAndAgain();
    void addStopsAtTheRowsOfTheMainWindow();
    void removesTheSelectedEntry();
    void movesKeepTheirCodes();
    void selectingAChannelOffersItsName();
    void renamesFromEitherList_data();
    void renamesFromEitherList();
    void renamesAtOnceEveryEntryOfTheChannel();
    void renameNeedsANameAndAChannel_data();
    void renameNeedsANameAndAChannel();
    void failedRenameLeavesTheLists();
    void aNameOfAtMost200Characters_data();
    void aNameOfAtMost200Characters();

    void opensAFreshDialogOnKanalid();
    void opensDuringADownloadAndSaysSo();
    void optionsImageOpensTheDialog();
    void startTimeOpensTheRemindersPage();
    void startTimeDuringADownloadOpensTheRemindersPage();
    void okStoresTheReminderFilledIn_data();
    void okStoresTheReminderFilledIn();
    void okWithARefusedReminderStaysOnTheBoxToMend();

    void namesEveryControl();
    void keyboardGoesThroughTheChannelsPage();
    void appearanceBoxesSitInsideTheirGroups();
    void textsStayWholeInTheSystemFont_data();
    void textsStayWholeInTheSystemFont();

private:
    // Optional so that the fixture can be built in init and taken down in cleanup, while the test
    // object itself lives through the whole run.
    std::optional<MainWindowFixture> f_;
};

void SettingsDialogTest::init()
{
    // The clock stands at 13:00 on Today, so the evening programmes at 18:00 and 21:30 used below
    // still lie ahead.
    f_.emplace(QDateTime(Today, QTime(13, 0)));
    QVERIFY(f_->folder.IsValid());
    // A test that fails returns early and may leave the flag set, so it is put back here as well
    // as in cleanup.
    UpdateInProgress = false;
}

void SettingsDialogTest::cleanup()
{
    // The global dialog and the fixture's windows go before the fixture itself, whose folder and
    // message record they have been using. A dialog on a test's stack is already gone by now.
    DestroySettingsDialog();
    f_->CloseWindows();
    UpdateInProgress = false;
    f_.reset();
}

// ---- "Välimus" ----

void SettingsDialogTest::loadsTheAppearanceKeys_data()
{
    QTest::addColumn<QByteArray>("seaded");
    QTest::addColumn<AppearanceValues>("shown");
    QTest::addColumn<int>("mainListed");   // ComboBox1's list entry

    QTest::newRow("no keys") << QByteArray() << Defaults << 0;
    QTest::newRow("aontop 1") << QByteArray("aontop=1") << With(Defaults, [](auto& v) { v.alwaysOnTop = true; }) << 0;
    QTest::newRow("aontop 0") << QByteArray("aontop=0") << Defaults << 0;
    // Just the value 1 ticks a box: 2 and a word count as unticked, the same as 0 or no key.
    QTest::newRow("aontop 2") << QByteArray("aontop=2") << Defaults << 0;
    QTest::newRow("aontop no number") << QByteArray("aontop=jah") << Defaults << 0;
    QTest::newRow("startmin 1") << QByteArray("startmin=1") << With(Defaults, [](auto& v) { v.startInTray = true; }) << 0;
    QTest::newRow("startmin 2") << QByteArray("startmin=2") << Defaults << 0;
    QTest::newRow("updateprompt 1") << QByteArray("updateprompt=1")
                                    << With(Defaults, [](auto& v) { v.updatePrompt = true; }) << 0;
    QTest::newRow("updateprompt 0") << QByteArray("updateprompt=0") << Defaults << 0;
    QTest::newRow("b1reapikkus 40") << QByteArray("b1reapikkus=40")
                                    << With(Defaults, [](auto& v) { v.mainLineLength = u"40"_s; }) << 0;
    // "4x" is not taken as 4: a value that is no number as a whole gives the default of 100.
    QTest::newRow("b1reapikkus no number") << QByteArray("b1reapikkus=4x") << Defaults << 0;
    // A hexadecimal value is read as a number and shown in decimal: 0x20 is 2 * 16 = 32.
    QTest::newRow("b1reapikkus hexadecimal") << QByteArray("b1reapikkus=0x20")
                                             << With(Defaults, [](auto& v) { v.mainLineLength = u"32"_s; }) << 0;
    // A value from the file must appear whole even when it has more digits than can be typed. Cut
    // while loading, it would go back shortened at the next store.
    QTest::newRow("b2reapikkus longer than the box takes")
        << QByteArray("b2reapikkus=12345") << With(Defaults, [](auto& v) { v.dayLineLength = u"12345"_s; }) << 0;
    QTest::newRow("b1tyyp 1") << QByteArray("b1tyyp=1") << Defaults << 0;
    // The numbers in the file do not follow the order of the list: 1, 2, 3 and 4 stand at indexes
    // 0, 2, 1 and 3. Using the index as the number would swap "All vasakul" and "Üleval paremal".
    QTest::newRow("b1tyyp 2") << QByteArray("b1tyyp=2") << With(Defaults, [](auto& v) { v.mainCorner = u"All vasakul"_s; })
                              << 2;
    QTest::newRow("b1tyyp 3") << QByteArray("b1tyyp=3")
                              << With(Defaults, [](auto& v) { v.mainCorner = u"Üleval paremal"_s; }) << 1;
    QTest::newRow("b1tyyp 4") << QByteArray("b1tyyp=4") << With(Defaults, [](auto& v) { v.mainCorner = u"All paremal"_s; })
                              << 3;
    // A number outside 1 to 4 gives an empty box with no entry chosen, index -1. A value that is
    // no number, in the next row, gives the default corner instead.
    QTest::newRow("b1tyyp 7") << QByteArray("b1tyyp=7") << With(Defaults, [](auto& v) { v.mainCorner.clear(); }) << -1;
    QTest::newRow("b1tyyp no number") << QByteArray("b1tyyp=x") << Defaults << 0;
    // The last column is about the main corner alone, so it stays 0 while the other corner
    // changes.
    QTest::newRow("b2tyyp 4") << QByteArray("b2tyyp=4") << With(Defaults, [](auto& v) { v.dayCorner = u"All paremal"_s; })
                              << 0;
    QTest::newRow("b2tyyp 0") << QByteArray("b2tyyp=0") << With(Defaults, [](auto& v) { v.dayCorner.clear(); }) << 0;
}

void SettingsDialogTest::loadsTheAppearanceKeys()
{
    QFETCH(QByteArray, seaded);
    QFETCH(AppearanceValues, shown);
    QFETCH(int, mainListed);
    // Must come before the dialog is built, as the constructor does the loading. The row's line
    // goes under a section header of its own; the row "no keys" leaves that section empty.
    f_->folder.WriteSettings("[seaded]\r\n" + seaded.toStdString() + "\r\n");

    SettingsDialog dialog;
    QCOMPARE(dialog.Appearance(), shown);
    // The text alone would not show whether an entry of the list is chosen or the same words
    // merely stand in the edit field, so the index is checked too.
    QCOMPARE(dialog.AppearancePage().mainCorner->currentIndex(), mainListed);
    QVERIFY(dialog.AppearancePage().mainCorner->isEditable());
    QCOMPARE(dialog.AppearancePage().mainCorner->count(), 4);
}

void SettingsDialogTest::savesTheAppearanceKeys_data()
{
    QTest::addColumn<QByteArray>("seaded");
    QTest::addColumn<AppearanceValues>("boxes");
    QTest::addColumn<QStringList>("stored");   // "key=value" as read back; "key" alone: not written

    // With nothing in the file, a store writes out the defaults shown in the boxes, the seven keys
    // here among them.
    QTest::newRow("as loaded") << QByteArray() << Defaults
                               << QStringList{u"aontop=0"_s, u"startmin=0"_s, u"updateprompt=0"_s, u"b1reapikkus=100"_s,
                                              u"b2reapikkus=100"_s, u"b1tyyp=1"_s, u"b2tyyp=1"_s};
    QTest::newRow("every box ticked")
        << QByteArray() << With(Defaults, [](auto& v) { v.alwaysOnTop = v.startInTray = v.updatePrompt = true; })
        << QStringList{u"aontop=1"_s, u"startmin=1"_s, u"updateprompt=1"_s};
    // The 2 was loaded as unticked, and a store writes the state of the box, so the file then
    // holds 0.
    QTest::newRow("a box opened unticked from 2") << QByteArray("aontop=2") << Defaults << QStringList{u"aontop=0"_s};
    // Index 1 of the list is stored as 3, and in the next row index 2 is stored as 2: the same
    // mapping as on loading, the other way round.
    QTest::newRow("the second entry of the list")
        << QByteArray() << With(Defaults, [](auto& v) { v.mainCorner = u"Üleval paremal"_s; }) << QStringList{u"b1tyyp=3"_s};
    QTest::newRow("the third entry of the list")
        << QByteArray() << With(Defaults, [](auto& v) { v.dayCorner = u"All vasakul"_s; }) << QStringList{u"b2tyyp=2"_s};
    // An empty corner has no number to store, so the key is not written and 7 stays. Writing a
    // default instead would change the setting of a user who pressed OK without touching the box.
    QTest::newRow("an empty corner leaves 7") << QByteArray("b1tyyp=7")
                                              << With(Defaults, [](auto& v) { v.mainCorner.clear(); })
                                              << QStringList{u"b1tyyp=7"_s};
    QTest::newRow("a typed corner leaves the key")
        << QByteArray("b2tyyp=4") << With(Defaults, [](auto& v) { v.dayCorner = u"all paremal"_s; })
        << QStringList{u"b2tyyp=4"_s};
    // With neither a listed corner nor an earlier key, the key must stay absent; the line without
    // "=" asks for that.
    QTest::newRow("a typed corner and no key") << QByteArray()
                                               << With(Defaults, [](auto& v) { v.mainCorner = u"keskel"_s; })
                                               << QStringList{u"b1tyyp"_s};
    // The lengths are stored as text, with no check that they are numbers. "x1" goes into the file
    // as it is, and by the loading rules above it would be shown as 100 next time.
    QTest::newRow("a length as typed") << QByteArray()
                                       << With(Defaults, [](auto& v) { v.mainLineLength = u"x1"_s; v.dayLineLength = u"7"_s; })
                                       << QStringList{u"b1reapikkus=x1"_s, u"b2reapikkus=7"_s};
    QTest::newRow("a longer length of the file kept")
        << QByteArray("b2reapikkus=12345") << With(Defaults, [](auto& v) { v.dayLineLength = u"12345"_s; })
        << QStringList{u"b2reapikkus=12345"_s};
    // The letter is stored as the single byte E4. Read turned bytes into Latin-1 characters, and
    // the test does the same, so that byte is what this row really compares.
    QTest::newRow("a typed mark in the code page")
        << QByteArray() << With(Defaults, [](auto& v) { v.mainLineLength = u"ä"_s; })
        << QStringList{u"b1reapikkus=\xe4"_s};
}

void SettingsDialogTest::savesTheAppearanceKeys()
{
    QFETCH(QByteArray, seaded);
    QFETCH(AppearanceValues, boxes);
    QFETCH(QStringList, stored);
    f_->folder.WriteSettings("[seaded]\r\n" + seaded.toStdString() + "\r\n");

    SettingsDialog dialog;
    PutAppearance(dialog, boxes);
    dialog.StoreAndStay();

    // Opened after the store, so the values come from the file and not from the dialog.
    const IniFile settings(SettingsFile());
    for (const QString& line : stored) {
        const QString key = line.section(u'=', 0, 0);
        const std::string value = settings.ReadString("seaded", key.toStdString(), "<none>");
        QCOMPARE(QString::fromLatin1(value), line.contains(u'=') ? line.section(u'=', 1) : u"<none>"_s);
    }
    // A store that succeeds says nothing; a failed one would leave a message here.
    QVERIFY(f_->messages.Shown().empty());
}

void SettingsDialogTest::storesInOneReplacementAsOneByOneWrites_data()
{
    // Null and empty are different cases: QByteArray() is null and makes no file, while
    // QByteArray("") is empty but not null and makes a file of no bytes.
    QTest::addColumn<QByteArray>("before");   // null: no file

    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    // Holds keys that the dialog has no box for, such as lastleft, and a list shorter than its
    // last key. The store has to leave the former alone and overwrite the latter.
    QTest::newRow("the usual keys")
        << QByteArray("[seaded]\r\nlastleft=40\r\nlasttop=50\r\naontop=1\r\nb1tyyp=7\r\n"
                      "[kanalactive]\r\n0=2\r\n1=tv3\r\n2=etv\r\n3=0\r\n[kanalinimed]\r\netv=ETV\r\n");
    // Mixes the three kinds of line end, other letter case, spaces round "=", a commented key that
    // must not be taken for the real one, and a last line without an end that holds key 53, the
    // last one the store rewrites.
    QTest::newRow("other spellings, comments and line ends")
        << QByteArray("; Kavalo\n[Seaded]\rAONTOP = 1\r\n;b1tyyp=2\n\n[KANALACTIVE]\r\n0=1\r1=etv\n53=x");
    // The section stands in two places, and key 54 lies past the range the store writes, so it has
    // to come through as it was.
    QTest::newRow("a section twice and keys past 53")
        << QByteArray("[kanalactive]\r\n0=60\r\n1=a\r\n54=b\r\n[seaded]\r\nstartmin=1\r\n[kanalactive]\r\n2=c\r\n");
    // New keys have to follow a last line that has no line end, and must not be glued onto it.
    QTest::newRow("no line end at the end") << QByteArray("[muu]\r\nx=1");
}

void SettingsDialogTest::storesInOneReplacementAsOneByOneWrites()
{
    QFETCH(QByteArray, before);
    if (!before.isNull())
        PutFile(SettingsFile(), before.toStdString());
    // Gives the list of all channels its four rows, so that row 2 selected below is "tv3".
    f_->folder.WriteDay(Today, DayWithFourChannels);

    SettingsDialog dialog;
    // Adds "tv3" at the end and moves the first entry down one. With the usual keys the list goes
    // from tv3, etv to tv3, etv, tv3 and then to etv, tv3, tv3. With no file, "tv3" is the one
    // entry and the move changes nothing.
    Select(dialog.Channels().allList, 2);
    dialog.AddChannel();
    Select(dialog.Channels().shownList, 0);
    dialog.MoveChannelDown();
    PutAppearance(dialog, With(Defaults, [](auto& v) {
                      v.startInTray = true;
                      v.mainLineLength = u"7ä"_s;
                      v.mainCorner = u"All paremal"_s;
                      v.dayCorner = u"keskel"_s;
                  }));

    // The writes as the program once made them, one after another on a copy.
    const std::filesystem::path copy = f_->folder.Path() / "copy.ini";
    // The copy starts from the same bytes as the settings file, including the case where there is
    // no file at all.
    if (!before.isNull())
        PutFile(copy, before.toStdString());
    const IniFile expected(copy);
    // The codes are taken from the dialog after the edits above, so the expected list follows
    // whatever each starting file made it load.
    const std::vector<std::string>& codes = dialog.ShownChannelCodes();
    const int shown = static_cast<int>(codes.size());
    expected.WriteInteger("kanalactive", "0", shown);
    // Keys count from 1 and the vector from 0, hence the k - 1; key 0 is taken by the count.
    for (int k = 1; k <= shown; ++k)
        expected.WriteString("kanalactive", std::to_string(k), codes[static_cast<std::size_t>(k - 1)]);
    // Zeroes the keys after the last shown channel up to 53, so that no entry of a longer earlier
    // list remains. With three channels shown, keys 4 to 53 become 0.
    for (int k = shown + 1; k <= 53; ++k)
        expected.WriteInteger("kanalactive", std::to_string(k), 0);
    // The files are compared byte for byte further down, so the order of these writes counts: it
    // settles where keys that were not there before are added.
    expected.WriteInteger("seaded", "aontop", 0);
    expected.WriteInteger("seaded", "startmin", 1);
    expected.WriteInteger("seaded", "updateprompt", 0);
    expected.WriteString("seaded", "b1reapikkus", "7\xe4");
    expected.WriteString("seaded", "b2reapikkus", "100");
    // The main corner "All paremal" is number 4. There is no write for b2tyyp, because "keskel" is
    // not in the list and such a corner leaves its key alone.
    expected.WriteInteger("seaded", "b1tyyp", 4);
    // These three are not among the appearance values, yet the same store writes them. The test
    // touches no box for them, so these are the values of a freshly loaded dialog.
    expected.WriteInteger("seaded", "meeldetuletus", 0);
    expected.WriteInteger("seaded", "teavitus", 1);
    expected.WriteInteger("seaded", "heli", 0);

    // Started after the setup and the writes to the copy, so that it counts just what the store
    // does.
    FileEventCounter replacements(f_->folder.Path());
    QVERIFY(replacements.Ok());
    dialog.StoreAndStay();
    // The keys must reach the disk in a single replacement of the file. One write per key would
    // give dozens, and a failure halfway would leave the settings half old and half new.
    QCOMPARE(replacements.Count("data.ini"), 1);
    // Compares whole files and not single keys, so comments, line ends, foreign sections and the
    // order of keys are covered too.
    QCOMPARE(QByteArray::fromStdString(Settings()), QByteArray::fromStdString(FileBytes(copy).value()));
}

void SettingsDialogTest::failedStoreKeepsTheFileAndTheDialog()
{
    f_->folder.WriteSettings("[seaded]\r\naontop=0\r\n");
    // Set as the global dialog, so that cleanup destroys it even when a check below fails.
    TheSettingsDialog = new SettingsDialog;
    TheSettingsDialog->show();
    TheSettingsDialog->AppearancePage().alwaysOnTop->setChecked(true);
    {
        // The refusal lasts to the end of this block, so just the click on OK meets it and the
        // checks afterwards work with ordinary files.
        const ScopedRefusedFileWrites refused;
        TheSettingsDialog->OkButton()->click();
    }
    QCOMPARE(Settings(), std::string("[seaded]\r\naontop=0\r\n"));
    QCOMPARE(f_->messages.Shown().size(), std::size_t(1));
    QCOMPARE(f_->messages.Shown().front().kind, MessageKind::ErrorReport);
    // The dialog must stay open after a failed store; closing it would lose the edits the user
    // could still try to save.
    QVERIFY(TheSettingsDialog->isVisible());
    // The report was expected and has been checked, so it is taken off the record before the test
    // ends.
    f_->messages.Clear();
}

// ---- "Kanalid" ----

void SettingsDialogTest::loadsBothChannelLists()
{
    // The name of "etv" stands in the file as UTF-8, two bytes for Õ, and must still show as one
    // letter. "tv3" is listed twice on purpose, "muu" is not in the day's schedule, and "k2" and
    // "pbk" have no name.
    f_->folder.WriteSettings("[kanalactive]\r\n0=3\r\n1=tv3\r\n2=muu\r\n3=tv3\r\n[kanalinimed]\r\ntv3=TV 3\r\n"
                             "etv=\xc3\x95htu ETV\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    // The left list follows the order of the day's schedule, the right one the order of
    // [kanalactive]. The right one keeps a duplicate and a channel the day does not have, and
    // where there is no name the code is shown.
    QCOMPARE(Items(dialog.Channels().allList), (QStringList{u"Õhtu ETV"_s, u"k2"_s, u"TV 3"_s, u"pbk"_s}));
    QCOMPARE(Codes(dialog.AllChannelCodes()), (QStringList{u"etv"_s, u"k2"_s, u"tv3"_s, u"pbk"_s}));
    QCOMPARE(Items(dialog.Channels().shownList), (QStringList{u"TV 3"_s, u"muu"_s, u"TV 3"_s}));
    QCOMPARE(Codes(dialog.ShownChannelCodes()), (QStringList{u"tv3"_s, u"muu"_s, u"tv3"_s}));
    QCOMPARE(Selected(dialog.Channels().allList), -1);
    QCOMPARE(Selected(dialog.Channels().shownList), -1);
}

void SettingsDialogTest::addsTheSelectedChannelAgainAndAgain()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=pbk\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    // With no row selected the call must do nothing; the list checked below holds no trace of it.
    dialog.AddChannel();   // nothing selected
    Select(dialog.Channels().allList, 1);
    dialog.AddChannel();
    // The selection in the left list survives an add, so a second call adds the same channel once
    // more. Duplicates are allowed: pbk, k2, k2.
    dialog.AddChannel();
    QCOMPARE(Items(dialog.Channels().shownList), (QStringList{u"pbk"_s, u"k2"_s, u"k2"_s}));
    QCOMPARE(Codes(dialog.ShownChannelCodes()), (QStringList{u"pbk"_s, u"k2"_s, u"k2"_s}));
    QCOMPARE(Items(dialog.Channels().allList).size(), 4);

    dialog.StoreAndClose();
    // The count has to agree with the entries: three channels make 0=3, the third is under key 3,
    // and key 4 holds the filler 0.
    QCOMPARE(Read("kanalactive", "0"), u"3"_s);
    QCOMPARE(Read("kanalactive", "3"), u"k2"_s);
    QCOMPARE(Read("kanalactive", "4"), u"0"_s);
}

void SettingsDialogTest::addStopsAtTheRowsOfTheMainWindow()
{
    // Starts one short of the limit of 53, so that a single add reaches it.
    std::string chosen = "[kanalactive]\r\n0=52\r\n";
    for (int k = 1; k <= 52; ++k)
        chosen += std::to_string(k) + "=c" + std::to_string(k) + "\r\n";
    f_->folder.WriteSettings(chosen);
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    QVERIFY(dialog.Channels().addButton->isEnabled());
    Select(dialog.Channels().allList, 0);
    dialog.Channels().addButton->click();
    QCOMPARE(dialog.Channels().shownList->count(), 53);
    QVERIFY(!dialog.Channels().addButton->isEnabled());
    // A disabled button stops clicks but not a direct call, so the method has to keep the limit
    // itself. The codes are counted along with the rows, because the two must stay equally long.
    dialog.AddChannel();
    QCOMPARE(dialog.Channels().shownList->count(), 53);
    QCOMPARE(dialog.ShownChannelCodes().size(), std::size_t(53));

    Select(dialog.Channels().shownList, 0);
    // Removing an entry frees a row and must enable the button again. The add that follows relies
    // on row 0 of the left list still being selected, so "etv" ends up in place 53.
    dialog.Channels().removeButton->click();
    QVERIFY(dialog.Channels().addButton->isEnabled());
    dialog.Channels().addButton->click();
    dialog.StoreAndStay();
    QCOMPARE(Read("kanalactive", "0"), u"53"_s);
    QCOMPARE(Read("kanalactive", "53"), u"etv"_s);
    // The store writes keys up to 53, so a full list must not bring a key 54 into the file.
    QCOMPARE(Read("kanalactive", "54"), u"<none>"_s);
}

void SettingsDialogTest::removesTheSelectedEntry()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=3\r\n1=a\r\n2=b\r\n3=c\r\n");
    SettingsDialog dialog;
    // Nothing is selected yet, so this must not fall back on some row such as the first.
    dialog.RemoveChannel();   // nothing selected
    QCOMPARE(Codes(dialog.ShownChannelCodes()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    Select(dialog.Channels().shownList, 1);
    dialog.RemoveChannel();
    QCOMPARE(Items(dialog.Channels().shownList), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(Codes(dialog.ShownChannelCodes()), (QStringList{u"a"_s, u"c"_s}));
    // No neighbour is selected after a removal, so pressing the button again does not take away a
    // second channel by accident.
    QCOMPARE(Selected(dialog.Channels().shownList), -1);
}

void SettingsDialogTest::movesKeepTheirCodes()
{
    // The names differ from the codes, so a move that swapped the rows but not the codes behind
    // them would show up.
    f_->folder.WriteSettings("[kanalactive]\r\n0=3\r\n1=a\r\n2=b\r\n3=c\r\n[kanalinimed]\r\na=A\r\nb=B\r\nc=C\r\n");
    SettingsDialog dialog;
    dialog.MoveChannelUp();   // nothing selected
    Select(dialog.Channels().shownList, 0);
    // The first entry has nowhere to go, and the call must leave the list as it is; so must the
    // move past the last one below.
    dialog.MoveChannelUp();   // the first
    QCOMPARE(Items(dialog.Channels().shownList), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    dialog.MoveChannelDown();
    QCOMPARE(Items(dialog.Channels().shownList), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    // The selection goes along with the moved entry, which is what lets repeated calls carry the
    // same channel further.
    QCOMPARE(Selected(dialog.Channels().shownList), 1);
    dialog.MoveChannelDown();
    dialog.MoveChannelDown();   // the last
    QCOMPARE(Items(dialog.Channels().shownList), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
    QCOMPARE(Selected(dialog.Channels().shownList), 2);
    // From B, C, A the selected A moves up one, giving B, A, C. The codes have to match that as b,
    // a, c, and so does the file after the store.
    dialog.MoveChannelUp();
    QCOMPARE(Codes(dialog.ShownChannelCodes()), (QStringList{u"b"_s, u"a"_s, u"c"_s}));

    dialog.StoreAndStay();
    QCOMPARE(Read("kanalactive", "1"), u"b"_s);
    QCOMPARE(Read("kanalactive", "2"), u"a"_s);
    QCOMPARE(Read("kanalactive", "3"), u"c"_s);
}

void SettingsDialogTest::selectingAChannelOffersItsName()
{
    f_->folder.WriteSettings("[kanalinimed]\r\nk2=Kanal 2\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    QVERIFY(dialog.Channels().renameEdit->text().isEmpty());
    Select(dialog.Channels().allList, 1);
    QCOMPARE(dialog.Channels().renameEdit->text(), u"Kanal 2"_s);
    // By keyboard too.
    dialog.show();
    // The key press needs a window that is really on screen, so the test waits for it first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.Channels().allList->setFocus();
    // Down goes from row 1 to row 2. That channel, "tv3", has no name of its own, so its code is
    // offered.
    QTest::keyClick(dialog.Channels().allList, Qt::Key_Down);
    QCOMPARE(dialog.Channels().renameEdit->text(), u"tv3"_s);
}

void SettingsDialogTest::renamesFromEitherList_data()
{
    // In each row the rename goes by the channel's code, so its entries change in both lists,
    // whichever list it was selected in.
    QTest::addColumn<bool>("fromShown");   // selected under "Näidatavad kanalid"
    QTest::addColumn<QString>("offered");  // the rename box after the selection
    QTest::addColumn<QStringList>("all");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("code");

    QTest::newRow("Kõik kanalid") << false << u"tv3"_s << QStringList{u"etv"_s, u"k2"_s, u"Uus"_s, u"pbk"_s}
                                  << QStringList{u"Uus"_s, u"Vana"_s, u"Uus"_s} << u"tv3"_s;
    QTest::newRow("Näidatavad kanalid") << true << u"tv3"_s << QStringList{u"etv"_s, u"k2"_s, u"Uus"_s, u"pbk"_s}
                                        << QStringList{u"Uus"_s, u"Vana"_s, u"Uus"_s} << u"tv3"_s;
    // Shown, but not in the day's schedule.
    QTest::newRow("shown only") << true << u"Vana"_s << QStringList{u"etv"_s, u"k2"_s, u"tv3"_s, u"pbk"_s}
                                << QStringList{u"tv3"_s, u"Uus"_s, u"tv3"_s} << u"vana"_s;
}

void SettingsDialogTest::renamesFromEitherList()
{
    QFETCH(bool, fromShown);
    QFETCH(QString, offered);
    QFETCH(QStringList, all);
    QFETCH(QStringList, shown);
    QFETCH(QString, code);
    // "tv3" is shown twice and has no name, while "vana" has one but is missing from the day's
    // schedule. Between them they cover the three rows of data.
    f_->folder.WriteSettings("[kanalactive]\r\n0=3\r\n1=tv3\r\n2=vana\r\n3=tv3\r\n[kanalinimed]\r\nvana=Vana\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    // The other list's selection, made first, does not decide.
    if (fromShown) {
        Select(dialog.Channels().allList, 0);
        // Row 1 of the shown list is "vana" and row 0 is "tv3".
        Select(dialog.Channels().shownList, code == u"vana" ? 1 : 0);
    } else {
        Select(dialog.Channels().shownList, 1);
        Select(dialog.Channels().allList, 2);
    }
    QCOMPARE(dialog.Channels().renameEdit->text(), offered);
    // Set after the selection, because selecting a channel fills this box with its present name.
    dialog.Channels().renameEdit->setText(u"Uus"_s);
    dialog.Channels().renameButton->click();
    QCOMPARE(Items(dialog.Channels().allList), all);
    QCOMPARE(Items(dialog.Channels().shownList), shown);
    // The new name is stored under the code of the channel and not under the name it had before.
    QCOMPARE(Read("kanalinimed", code.toStdString()), u"Uus"_s);
    QVERIFY(f_->messages.Shown().empty());
}

void SettingsDialogTest::renamesAtOnceEveryEntryOfTheChannel()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=3\r\n1=tv3\r\n2=etv\r\n3=tv3\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    // Made as the global dialog, because the test goes on to close it and open the next one over
    // it.
    TheSettingsDialog = new SettingsDialog;
    Select(TheSettingsDialog->Channels().allList, 2);
    TheSettingsDialog->Channels().renameEdit->setText(u"Õhtu TV"_s);
    TheSettingsDialog->Channels().renameButton->click();
    QCOMPARE(Items(TheSettingsDialog->Channels().allList), (QStringList{u"etv"_s, u"k2"_s, u"Õhtu TV"_s, u"pbk"_s}));
    QCOMPARE(Items(TheSettingsDialog->Channels().shownList), (QStringList{u"Õhtu TV"_s, u"etv"_s, u"Õhtu TV"_s}));
    // Written at once, in the code page, and kept whatever closes the dialog.
    QCOMPARE(Read("kanalinimed", "tv3"), QString::fromLatin1("\xd5htu TV"));
    // Cancel does not take the rename back: it was written when the button was pressed, apart from
    // what OK stores.
    TheSettingsDialog->CancelButton()->click();
    SettingsDialog* next = OpenSettingsDialog();
    QVERIFY(next);
    QCOMPARE(Items(next->Channels().shownList), (QStringList{u"Õhtu TV"_s, u"etv"_s, u"Õhtu TV"_s}));
    QCOMPARE(Read("kanalactive", "0"), u"3"_s);
}

void SettingsDialogTest::renameNeedsANameAndAChannel_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("name");

    // Row 1, "k2", is selected here, so the empty name alone has to stop the rename. The second
    // row has a name and no channel.
    QTest::newRow("an empty box") << 1 << QString();
    QTest::newRow("no channel selected") << -1 << u"Uus"_s;
}

void SettingsDialogTest::renameNeedsANameAndAChannel()
{
    QFETCH(int, selected);
    QFETCH(QString, name);
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=k2\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    Select(dialog.Channels().allList, selected);
    // After the selection, which would otherwise put the channel's name into the box and spoil the
    // case of an empty one.
    dialog.Channels().renameEdit->setText(name);
    FileEventCounter replacements(f_->folder.Path());
    dialog.RenameSelectedChannel();
    // Checks that the file was not even rewritten; comparing its contents would miss a write of
    // the same bytes.
    QCOMPARE(replacements.Count("data.ini"), 0);
    QCOMPARE(Items(dialog.Channels().allList), (QStringList{u"etv"_s, u"k2"_s, u"tv3"_s, u"pbk"_s}));
    QCOMPARE(Items(dialog.Channels().shownList), QStringList{u"k2"_s});
}

void SettingsDialogTest::failedRenameLeavesTheLists()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=k2\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    Select(dialog.Channels().allList, 1);
    dialog.Channels().renameEdit->setText(u"Kanal 2"_s);
    {
        const ScopedRefusedFileWrites refused;
        dialog.Channels().renameButton->click();
    }
    QCOMPARE(f_->messages.Shown().size(), std::size_t(1));
    f_->messages.Clear();
    // The lists take the new name after it has been written, so a refused write leaves them
    // showing what the file still says.
    QCOMPARE(Items(dialog.Channels().allList), (QStringList{u"etv"_s, u"k2"_s, u"tv3"_s, u"pbk"_s}));
    QCOMPARE(Items(dialog.Channels().shownList), QStringList{u"k2"_s});
}

// A longer name is refused with the reason and nothing is written; the
// longest taken reads back whole.
void SettingsDialogTest::aNameOfAtMost200Characters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    // The two sides of the limit: 200 is taken and 201 refused. The letter is outside ASCII, so
    // the name also has to come through the code page unharmed.
    QTest::newRow("200 characters") << QString(200, u'ž') << true;
    QTest::newRow("201 characters") << QString(201, u'ž') << false;
    QTest::newRow("a pasted page") << QString(30000, u'a') << false;
}

void SettingsDialogTest::aNameOfAtMost200Characters()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=k2\r\n");
    f_->folder.WriteDay(Today, DayWithFourChannels);
    SettingsDialog dialog;
    Select(dialog.Channels().allList, 1);
    dialog.Channels().renameEdit->setText(name);
    FileEventCounter replacements(f_->folder.Path());
    dialog.Channels().renameButton->click();
    if (taken) {
        QCOMPARE(f_->messages.Texts(), QStringList());
        // Encodes the name and then widens each byte to a character, just as Read does, so the two
        // sides compare by stored bytes.
        QCOMPARE(Read("kanalinimed", "k2"), QString::fromLatin1(EncodeText(name)));
        QCOMPARE(Items(dialog.Channels().shownList), QStringList{name});
    } else {
        // The message names the length found, for example 201 against the 200 allowed, so the user
        // can tell how much to shorten.
        QCOMPARE(f_->messages.Texts(),
                 QStringList{u"Kanali nimi on liiga pikk: %1 märki, lubatud kuni 200"_s.arg(name.size())});
        f_->messages.Clear();
        QCOMPARE(replacements.Count("data.ini"), 0);
        QCOMPARE(Items(dialog.Channels().shownList), QStringList{u"k2"_s});
    }
}

// ---- Opening ----

void SettingsDialogTest::opensAFreshDialogOnKanalid()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=a\r\n");
    SettingsDialog* first = OpenSettingsDialog();
    QVERIFY(first);
    QCOMPARE(TheSettingsDialog.data(), first);
    QVERIFY(first->isVisible());
    // Not modal, so the main window stays usable while the settings are open.
    QVERIFY(!first->isModal());
    QCOMPARE(first->windowTitle(), u"Seaded"_s);
    QCOMPARE(first->size(), QSize(427, 397));
    QCOMPARE(first->Tabs()->currentWidget(), first->ChannelsTab());
    QCOMPARE(first->Tabs()->count(), 4);
    QCOMPARE(first->Tabs()->tabText(1), u"Välimus"_s);
    QCOMPARE(first->Tabs()->tabText(2), u"Timerid"_s);
    QCOMPARE(first->Tabs()->widget(2), first->RemindersTab());
    QCOMPARE(first->Tabs()->tabText(3), u"Allikas"_s);
    QCOMPARE(first->Tabs()->widget(3), first->SourceTab());
    // The default button is the one that Enter presses, which the reminder tests below depend on.
    QVERIFY(first->OkButton()->isDefault());

    // Unsaved edits go with the old one; the new one shows the file now.
    QPointer<SettingsDialog> old = first;
    // Leaves the old dialog on another tab with a ticked box and a removed channel, so that
    // anything carried over to the next one would be noticed.
    first->Tabs()->setCurrentIndex(1);
    first->AppearancePage().alwaysOnTop->setChecked(true);
    Select(first->Channels().shownList, 0);
    first->RemoveChannel();
    f_->folder.WriteSettings("[kanalactive]\r\n0=2\r\n1=a\r\n2=b\r\n");
    SettingsDialog* second = OpenSettingsDialog();
    // The guarded pointer becomes null when its dialog is deleted. It must be so by the time
    // OpenSettingsDialog returns, and from here on the plain pointer first must not be used.
    QVERIFY(old.isNull());
    QCOMPARE(Items(second->Channels().shownList), (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(!second->AppearancePage().alwaysOnTop->isChecked());
    QCOMPARE(second->Tabs()->currentWidget(), second->ChannelsTab());
    QVERIFY(f_->messages.Shown().empty());
}

void SettingsDialogTest::opensDuringADownloadAndSaysSo()
{
    // A download that never ends (a source that hangs) must not keep the
    // settings, and with them the source, out of reach.
    UpdateInProgress = true;
    SettingsDialog* dialog = OpenSettingsDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(f_->messages.Shown().empty());
    // Looked up by object name, so renaming the label in the dialog breaks this test.
    QLabel* running = dialog->findChild<QLabel*>(u"uuendaminekaib"_s);
    QVERIFY(running);
    QVERIFY(!running->isHidden());
    QCOMPARE(running->text(), u"Kava uuendamine käib."_s);
    UpdateInProgress = false;
    // Nothing here tells the dialog that the download has ended; it has to notice by itself. The
    // macro keeps running events and trying again until the label hides or the time is up.
    QTRY_VERIFY(running->isHidden());
}

void SettingsDialogTest::optionsImageOpensTheDialog()
{
    // The main window is needed for this one, as the click goes to its own image and not straight
    // to OpenSettingsDialog.
    f_->Create();
    QVERIFY(!TheSettingsDialog);
    QTest::mouseClick(f_->form->Buttons().settings, Qt::LeftButton);
    QVERIFY(TheSettingsDialog);
    QVERIFY(TheSettingsDialog->isVisible());
    QCOMPARE(TheSettingsDialog->Tabs()->currentWidget(), TheSettingsDialog->ChannelsTab());
}

void SettingsDialogTest::startTimeOpensTheRemindersPage()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=etv\r\n[kanalinimed]\r\netv=ETV\r\n");
    // Key 0 of a channel's section is the number of programmes, and each line holds the time,
    // title and description with "|" between them. There are two, so that taking the wrong one
    // would show.
    f_->folder.WriteDay(Today, "[info]\r\n0=1\r\n1=etv\r\n[etv]\r\n0=2\r\n1=18:00|Uudised|Päeva sündmused\r\n"
                               "2=21:30|Õhtufilm|Pikk film\r\n");
    f_->Create();
    ShowDaySchedule(1, u"ETV"_s);
    QCOMPARE(TheDayScheduleWindow->ShownDay(), Today);
    // A dialog that exists but was never shown. The click has to replace it with a fresh one on
    // the reminders page, which the null pointer below confirms.
    TheSettingsDialog = new SettingsDialog;
    QPointer<SettingsDialog> hidden = TheSettingsDialog.data();

    // Labels count from 1 like the keys, so 2 is the programme at 21:30, whose parts then have to
    // appear split over the boxes as 21 and 30.
    TheDayScheduleWindow->TimeLabel(2)->Click();
    QVERIFY(hidden.isNull());
    QVERIFY(TheSettingsDialog && TheSettingsDialog->isVisible());
    QCOMPARE(TheSettingsDialog->Tabs()->currentWidget(), TheSettingsDialog->RemindersTab());
    ReminderPage& page = *TheSettingsDialog->RemindersTab();
    const auto text = [&page](const QString& name) { return page.findChild<QLineEdit*>(name)->text(); };
    QCOMPARE(page.findChild<QComboBox*>(u"ComboBox3"_s)->currentText(), u"ETV"_s);
    QCOMPARE(text(u"Edit4"_s), u"21"_s);
    QCOMPARE(text(u"Edit5"_s), u"30"_s);
    // Day, month and year have a box each, with the leading zeros kept.
    QCOMPARE(text(u"Edit6"_s) + u'.' + text(u"Edit7"_s) + u'.' + text(u"Edit8"_s), u"03.02.2005"_s);
    QCOMPARE(text(u"Edit9"_s), u"Õhtufilm"_s);
    QCOMPARE(text(u"Edit10"_s), u"Pikk film"_s);
    QVERIFY(f_->messages.Shown().empty());
}

void SettingsDialogTest::startTimeDuringADownloadOpensTheRemindersPage()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=etv\r\n");
    f_->folder.WriteDay(Today, "[etv]\r\n0=1\r\n1=18:00|Uudised|Päeva sündmused\r\n");
    f_->Create();
    ShowDaySchedule(1, u"ETV"_s);
    // Set after the schedule window is open, so that just the click happens during the download.
    UpdateInProgress = true;
    TheDayScheduleWindow->TimeLabel(1)->Click();
    QVERIFY(TheSettingsDialog && TheSettingsDialog->isVisible());
    QCOMPARE(TheSettingsDialog->Tabs()->currentWidget(), TheSettingsDialog->RemindersTab());
    QVERIFY(f_->messages.Shown().empty());
}

void SettingsDialogTest::okStoresTheReminderFilledIn_data()
{
    QTest::addColumn<bool>("prefill");      // from the day schedule, else typed
    QTest::addColumn<bool>("addFirst");     // "Lisa" pressed before
    QTest::addColumn<QString>("closeBy");   // "ok", "enter" or "cancel"
    QTest::addColumn<int>("stored");

    QTest::newRow("pre-filled, OK") << true << false << u"ok"_s << 1;
    QTest::newRow("pre-filled, Enter") << true << false << u"enter"_s << 1;
    // Pressing "Lisa" has already stored the reminder, so OK must not add it again: the count
    // stays 1 and not 2.
    QTest::newRow("pre-filled, Lisa, then OK") << true << true << u"ok"_s << 1;
    QTest::newRow("pre-filled, Katkesta") << true << false << u"cancel"_s << 0;
    QTest::newRow("typed, Enter") << false << false << u"enter"_s << 1;
    QTest::newRow("typed, Lisa, then Enter") << false << true << u"enter"_s << 1;
}

void SettingsDialogTest::okStoresTheReminderFilledIn()
{
    QFETCH(bool, prefill);
    QFETCH(bool, addFirst);
    QFETCH(QString, closeBy);
    QFETCH(int, stored);
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=etv\r\n[kanalinimed]\r\netv=ETV\r\n");
    f_->folder.WriteDay(Today, "[info]\r\n0=1\r\n1=etv\r\n[etv]\r\n0=1\r\n1=21:30|Õhtufilm|Pikk film\r\n");
    f_->Create();
    SettingsDialog* dialog = nullptr;
    if (prefill) {
        ShowDaySchedule(1, u"ETV"_s);
        TheDayScheduleWindow->TimeLabel(1)->Click();
        dialog = TheSettingsDialog;
    } else {
        dialog = OpenSettingsDialog();
        dialog->Tabs()->setCurrentWidget(dialog->RemindersTab());
    }
    QVERIFY(dialog);
    // Closing may delete the dialog, so a guarded pointer is kept for the check after it.
    QPointer<SettingsDialog> open = dialog;
    ReminderPage& page = *dialog->RemindersTab();
    auto* title = page.findChild<QLineEdit*>(u"Edit9"_s);
    if (!prefill) {
        // The channel is typed here by its code, in small letters. It is stored as typed, which is
        // why the expected entry below ends in "etv" and not in "ETV".
        page.findChild<QComboBox*>(u"ComboBox3"_s)->setEditText(u"etv"_s);
        // These fill Edit4 to Edit9 in turn: index 0 goes into Edit4 as the hour and index 5 into
        // Edit9 as the title. Edit10, the description, stays empty.
        const QStringList typed{u"21"_s, u"30"_s, u"03"_s, u"02"_s, u"2005"_s, u"Õhtufilm"_s};
        for (int i = 0; i < typed.size(); ++i)
            page.findChild<QLineEdit*>(u"Edit%1"_s.arg(4 + i))->setText(typed[i]);
    }
    // It says what "OK" will do.
    auto* pending = page.findChild<QLabel*>(u"lootel"_s);
    QVERIFY(pending);
    QVERIFY(pending->isVisible());
    QCOMPARE(pending->text(), u"OK lisab meeldetuletuse"_s);
    if (addFirst) {
        // Once the reminder has been added there is nothing left for OK to add, so the label has
        // to go.
        page.findChild<QPushButton*>(u"Button3"_s)->click();
        QVERIFY(!pending->isVisible());
    }

    // Focus and key presses need an active window. With the focus in the title box, Enter is
    // passed on to the dialog's default button.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    title->setFocus();
    if (closeBy == u"ok")
        dialog->OkButton()->click();
    else if (closeBy == u"enter")
        QTest::keyClick(title, Qt::Key_Return);
    else
        dialog->CancelButton()->click();

    QVERIFY(f_->messages.Shown().empty());
    // Either outcome will do, a deleted dialog or a hidden one; the first test keeps a deleted one
    // from being touched.
    QVERIFY(!open || !open->isVisible());
    QCOMPARE(ReadReminderCount(), stored);
    // An entry is hour, minute, day, month and year joined by ":", then title, description and
    // channel set apart by "|". Typed without a description it reads
    // 21:30:03:02:2005|Õhtufilm||etv, where the empty field keeps its place.
    if (stored)
        QCOMPARE(DecodeText(ReadReminderEntries().front()),
                 u"21:30:03:02:2005|Õhtufilm|"_s + (prefill ? u"Pikk film|ETV"_s : u"|etv"_s));
}

void SettingsDialogTest::okWithARefusedReminderStaysOnTheBoxToMend()
{
    f_->folder.WriteSettings("[kanalactive]\r\n0=1\r\n1=etv\r\n");
    SettingsDialog* dialog = OpenSettingsDialog();
    QVERIFY(dialog);
    // The check on the focus widget at the end holds just for an active window.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    ReminderPage& page = *dialog->RemindersTab();
    page.findChild<QComboBox*>(u"ComboBox3"_s)->setEditText(u"etv"_s);
    page.findChild<QLineEdit*>(u"Edit4"_s)->setText(u"21"_s);
    // The hour is fine and the minute is past 59, so this box is the one the message and the focus
    // must point to.
    page.findChild<QLineEdit*>(u"Edit5"_s)->setText(u"75"_s);
    // Typed on "Timerid", then over to "Välimus" before OK.
    dialog->Tabs()->setCurrentIndex(1);
    dialog->AppearancePage().alwaysOnTop->setChecked(true);
    dialog->OkButton()->click();

    QCOMPARE(f_->messages.Texts(), QStringList{u"Minut peab olema arv 0 kuni 59"_s});
    f_->messages.Clear();
    QVERIFY(dialog->isVisible());
    // OK has to bring back the page with the mistake and put the cursor into the box, or the user
    // would read about a minute while looking at another page.
    QCOMPARE(dialog->Tabs()->currentWidget(), dialog->RemindersTab());
    QCOMPARE(QApplication::focusWidget(), page.findChild<QLineEdit*>(u"Edit5"_s));
    QCOMPARE(ReadReminderCount(), 0);
    // The reminder is checked before anything is written: the box ticked on the other page was not
    // stored either, so a refused OK has no partial effect.
    QCOMPARE(Read("seaded", "aontop"), u"<none>"_s);   // nothing stored
}

// ---- Names, keyboard, fonts ----

void SettingsDialogTest::namesEveryControl()
{
    SettingsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int page = 0; page < dialog.Tabs()->count(); ++page) {
        // The controls of a tab count as visible while it is the current one, so the search is
        // repeated on each page.
        dialog.Tabs()->setCurrentIndex(page);
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            // Passes over what the Tab key cannot reach, and the parts inside a line edit or combo
            // box, such as the edit field of an editable combo box, for which the outer control
            // carries the name.
            if (!control->isVisibleTo(&dialog) || !(control->focusPolicy() & Qt::TabFocus) ||
                qobject_cast<QLineEdit*>(control->parentWidget()) || qobject_cast<QComboBox*>(control->parentWidget()))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            // Prints the class of the control on failure, since one without a name gives little
            // else to find it by.
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(), control->metaObject()->className());
        }
    }
    QCOMPARE(dialog.Channels().allList->accessibleName(), u"Kõik kanalid"_s);
    QCOMPARE(dialog.Channels().shownList->accessibleName(), u"Näidatavad kanalid"_s);
    QCOMPARE(dialog.Channels().renameEdit->accessibleName(), u"Muuda kanali nime"_s);
    // Both groups have boxes with the same label, so the name ends with the group's title to tell
    // them apart for a screen reader.
    QCOMPARE(dialog.AppearancePage().mainLineLength->accessibleName(), u"saate sisuakna laius, Hetkel eetris"_s);
    QCOMPARE(dialog.AppearancePage().dayCorner->accessibleName(), u"Sisukasti asukoht kursori suhtes, Kogu kava"_s);
}

void SettingsDialogTest::keyboardGoesThroughTheChannelsPage()
{
    SettingsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.Channels().allList->setFocus();
    QList<QWidget*> visited;
    // One step for each of the eleven controls expected below. The widget is noted before Tab is
    // pressed, so the first one is the list given the focus above.
    for (int step = 0; step < 11; ++step) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Reading order: left to right, the column of "üles" and "alla" down,
    // then the rename frame below.
    const QList<QWidget*> expected{dialog.Channels().allList,    dialog.Channels().removeButton, dialog.Channels().addButton,
                                   dialog.Channels().upButton,   dialog.Channels().downButton,   dialog.Channels().shownList,
                                   dialog.Channels().renameEdit, dialog.Channels().renameButton, dialog.OkButton(),
                                   dialog.CancelButton(),        dialog.ApplyButton()};
    QCOMPARE(visited, expected);
}

void SettingsDialogTest::appearanceBoxesSitInsideTheirGroups()
{
    SettingsDialog dialog;
    dialog.Tabs()->setCurrentIndex(1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto groups = dialog.Tabs()->widget(1)->findChildren<QGroupBox*>();
    // The checks below index the two groups, so their number is made sure of first.
    QCOMPARE(groups.size(), 2);
    // Where the groups stand is the page's; the boxes move inside them.
    QCOMPARE(groups[0]->geometry(), QRect(16, 184, 185, 129));
    QCOMPARE(groups[1]->geometry(), QRect(216, 184, 185, 129));
    for (QGroupBox* group : groups) {
        const QRect inside = group->contentsRect();
        QRect content;
        // Direct children alone, because their geometry is in the group's own coordinates, the
        // same as contentsRect. Widgets deeper down are placed relative to another parent and
        // could not be compared.
        for (QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(inside.contains(control->geometry()), qPrintable(group->title()));
            // Grows a rectangle around the controls; starting from a null one, the first union is
            // just the first control.
            content |= control->geometry();
        }
        // Even margins all round: the boxes fill the group, its lower half too.
        const int left = content.left() - inside.left();
        // The left margin is the measure for the other three. Right edges are inclusive on both
        // sides, so the difference is the margin itself: an inside from 0 to 184 with content from
        // 8 to 176 gives 8 on the left and 8 on the right.
        QVERIFY2(left > 0, qPrintable(group->title()));
        QCOMPARE(inside.right() - content.right(), left);
        QCOMPARE(content.top() - inside.top(), left);
        QCOMPARE(inside.bottom() - content.bottom(), left);
    }
}

void SettingsDialogTest::textsStayWholeInTheSystemFont_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("styleSheet");   // the application's
    QTest::addColumn<bool>("keepsIt");

    // A style sheet stops a font from passing down to the controls.
    const QString sheet = u"QDialog QPushButton { border: 1px solid #6a6e73; padding: 2px; }"_s;
    // The smallest size fits as it is, so the dialog keeps the system's. From 9 points up the last
    // column expects the dialog to have settled on another size.
    QTest::newRow("6 points") << 6 << QString() << true;
    QTest::newRow("9 points") << 9 << QString() << false;
    QTest::newRow("11 points") << 11 << QString() << false;
    QTest::newRow("16 points") << 16 << QString() << false;
    // The same sizes once more with the style sheet, under which the font chosen by the dialog has
    // to reach its controls in some way other than by inheritance.
    QTest::newRow("9 points, a style sheet") << 9 << sheet << false;
    QTest::newRow("16 points, a style sheet") << 16 << sheet << false;
}

void SettingsDialogTest::textsStayWholeInTheSystemFont()
{
    QFETCH(int, pointSize);
    QFETCH(QString, styleSheet);
    QFETCH(bool, keepsIt);
    // The font and the style sheet belong to the whole application, so they are put back at the
    // end for the tests and dialogs that follow.
    const QFont previous = QApplication::font();
    QFont system(u"DejaVu Sans"_s);
    system.setPointSize(pointSize);
    QApplication::setFont(system);
    qApp->setStyleSheet(styleSheet);
    {
        // Built after the font and style sheet are in place, and destroyed at the end of the block
        // before they are changed back, so the restoring does not reach this dialog.
        SettingsDialog dialog;
        QVERIFY(dialog.TextsFit());
        // Compares two yes-or-no answers: keeping the size where it should change fails just as
        // changing it where it should stay.
        QCOMPARE(dialog.font().pointSize() == pointSize, keepsIt);
    }
    qApp->setStyleSheet(QString());
    QApplication::setFont(previous);
}

// Supplies main with a QApplication, which the widgets need. The moc file has to be included after
// it, because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(SettingsDialogTest)
#include "settingsdialog.moc"
