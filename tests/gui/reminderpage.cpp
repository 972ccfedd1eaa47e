// The "Timerid" page on real files: the lists it loads, "Lisa" with what it
// stores and what it refuses, "Kustuta" also after the minute check took
// entries away, and the pre-fill from the day schedule window.
#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/messages.h"
#include "data/paths.h"
#include "reminders/duecheck.h"
#include "reminders/reminderfile.h"
#include "reminders/reminderoptions.h"
#include "settings/reminderpage.h"
#include "settings/settingsdialog.h"
#include "support/onairfiles.h"
#include "support/plainfiles.h"
#include "support/refusedwrites.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

namespace {

// Ten seconds into the minute, so a reminder for 20:00 of this day counts as begun: adding it is
// refused, and the due check takes it.
const QDateTime Evening(QDate(2025, 3, 14), QTime(20, 0, 10));

// Keeps the bytes as they are, with no decoding, so file content in Windows-1257 can be compared
// byte for byte and a failed QCOMPARE prints it.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// A control of the page, found by its object name.
template <typename Control>
Control* Named(const QWidget& page, const char* name)
{
    // findChild searches the whole tree below the page and matches the type as well as the name,
    // so a control of another class counts as absent. qFatal then ends the whole test program,
    // which is why callers use the result without a null check.
    auto* control = page.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        qFatal("the page has no control named %s", name);
    return control;
}

// The texts of the page's named line edits.
QStringList Texts(const QWidget& page, std::initializer_list<const char*> names)
{
    // The result follows the order of the names passed in, so a test can compare it with one
    // expected list, position by position.
    QStringList texts;
    for (const char* name : names)
        texts << Named<QLineEdit>(page, name)->text();
    return texts;
}

// The file's reminders as a list of their entries, from the count.
QStringList StoredEntries()
{
    // Decoding lets the tests compare with ordinary string literals. It hides the stored bytes, so
    // addsWhatTheBoxesHold reads ReadReminderEntries directly where the encoding itself matters.
    QStringList entries;
    for (const std::string& entry : ReadReminderEntries())
        entries << DecodeText(entry);
    return entries;
}

// The text the user sees in each row, top to bottom. It leaves out the year and the description,
// so two different reminders can look the same here; ListedEntries tells them apart.
QStringList Lines(const QListWidget& list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

// The full entry each row carries under EntryRole, decoded. The role holds raw bytes, hence the
// way through toByteArray before DecodeText.
QStringList ListedEntries(const QListWidget& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << DecodeText(list.item(i)->data(ReminderPage::EntryRole).toByteArray().toStdString());
    return entries;
}

// Key 0 holds the count and the entries are numbered from 1, so {a, b} becomes 0=2, 1=a, 2=b.
// toStdString gives UTF-8 while the reminder file is in Windows-1257, so entries passed here must
// be plain ASCII.
std::string ReminderFileOf(const QStringList& entries)
{
    std::string text = "[timers]\r\n0=" + std::to_string(entries.size()) + "\r\n";
    for (qsizetype i = 0; i < entries.size(); ++i)
        text += std::to_string(i + 1) + "=" + entries[i].toStdString() + "\r\n";
    return text;
}

// Types into the boxes in the order channel, hour, minute, day, month, year, title. The channel is
// at index 0, so the edit at i takes boxes[i + 1]. value() gives an empty string past the end, so
// a short list clears the remaining boxes. The description in Edit10 is not touched; tests that
// need it set it themselves.
void Fill(ReminderPage& page, const QStringList& boxes)
{
    const char* const edits[] = {"Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"};
    Named<QComboBox>(page, "ComboBox3")->setEditText(boxes.value(0));
    for (std::size_t i = 0; i < std::size(edits); ++i)
        Named<QLineEdit>(page, edits[i])->setText(boxes.value(static_cast<qsizetype>(i) + 1));
}

} // namespace

// Each test, and each data row of a test, runs against its own program folder, a clock stopped at
// Evening and a recorder that catches the messages. Most tests write the files first, then load a
// page, act on it, and compare the page, the file and the recorder.
class ReminderPageTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init before every data row as well, so no row sees files left by the one
        // before. If the folder is not valid, QVERIFY returns here and the clock and the recorder
        // stay empty.
        QVERIFY(folder_.emplace().IsValid());
        clock_.emplace(Evening);
        messages_.emplace();
    }
    void cleanup()
    {
        // Taken down in the reverse order of init. reset() on an empty optional does nothing, so
        // this also works after an init that stopped halfway.
        messages_.reset();
        clock_.reset();
        folder_.reset();
    }

    void listsTheReminderFile_data();
    void listsTheReminderFile();
    void fillsTheChannelBox_data();
    void fillsTheChannelBox();
    void addingTwiceStoresTwo();
    void addsWhatTheBoxesHold_data();
    void addsWhatTheBoxesHold();
    void refusesWithAMessageAndWritesNothing_data();
    void refusesWithAMessageAndWritesNothing();
    void failedWriteAddsNoLine();
    void deletesTheSelectedReminder_data();
    void deletesTheSelectedReminder();
    void deletingWithNothingSelectedDoesNothing();
    void prefillsTheProgrammeDate_data();
    void prefillsTheProgrammeDate();
    void keepsTheTitleSelectedWhenTheFocusLeaves();
    void tabWalksInReadingOrder();
    void loadsAndStoresHowRemindersReachThePerson_data();
    void loadsAndStoresHowRemindersReachThePerson();
    void deleteKeyOnTheListDeletes();

private:
    // The three helpers are optionals because Qt Test uses one object for all tests, while each
    // helper has to be built and destroyed anew around every run.
    std::optional<TestProgramFolder> folder_;
    // A test may move this clock with Set before it builds the page, as prefillsTheProgrammeDate
    // does.
    std::optional<ScopedClockForTests> clock_;
    std::optional<ScopedMessageRecorderForTests> messages_;
};

void ReminderPageTest::listsTheReminderFile_data()
{
    QTest::addColumn<QByteArray>("file");   // null: no file
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("no file") << QByteArray() << QStringList{};
    // The bytes d6 f6 are "Öö" in Windows-1257. The second entry is from 2026 and comes last
    // although its day and month are earlier: the rows keep the file's order and are not sorted.
    QTest::newRow("in file order, decoded")
        << Bytes(CrLf({"[timers]", "0=2", "1=21:30:14:03:2025|\xd6\xf6kino|kirjeldus|TV3",
                       "2=20:05:03:02:2026|Uudised||ETV"}))
        << QStringList{u"14.03 21:30 TV3 - Öökino"_s, u"03.02 20:05 ETV - Uudised"_s};
    // A row is built as day.month hour:minute channel - title, with an empty string for each
    // missing part. "ainult tekst" has no separator, so all of it lands in the hour: ". ainult
    // tekst:  - ". Key 4 does not exist but is within the count of 5, so it still gets the blank
    // row ". :  - ", which keeps row and entry numbers in step.
    QTest::newRow("malformed entries listed as far as they go")
        << Bytes(CrLf({"[timers]", "0=5", "1=21:30:14:03:2025|Uudised||ETV", "2=ainult tekst", "3=10:15|Film",
                       "5=22:00:14:03:2025|Hilja||ETV2"}))
        << QStringList{u"14.03 21:30 ETV - Uudised"_s, u". ainult tekst:  - "_s, u". 10:15  - Film"_s,
                       u". :  - "_s, u"14.03 22:00 ETV2 - Hilja"_s};
    QTest::newRow("a title shown as written, not as markup")
        << Bytes(CrLf({"[timers]", "0=1", "1=21:30:14:03:2025|<b>Uudised</b>||ETV"}))
        << QStringList{u"14.03 21:30 ETV - <b>Uudised</b>"_s};
    // "kaks" is read as a count of 0, so key 1 is not looked at even though it exists.
    QTest::newRow("a count that is not a number") << Bytes(CrLf({"[timers]", "0=kaks", "1=a"})) << QStringList{};
}

void ReminderPageTest::listsTheReminderFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    // A null array means the file is not created at all, which is a different case from an empty
    // file.
    if (!file.isNull())
        PutFile(ReminderFile(), file.toStdString());

    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    QCOMPARE(Lines(*page.ReminderList()), lines);
    // Loading fills the list but selects no row, so the delete button stays disabled, even when
    // there are rows to delete.
    QVERIFY(!Named<QPushButton>(page, "Button2")->isEnabled());
}

void ReminderPageTest::fillsTheChannelBox_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("day");   // today's [info]; empty: no day file
    QTest::addColumn<QStringList>("channels");

    const QByteArray noDay;
    QTest::newRow("no \"0\": no channel") << QByteArray() << noDay << QStringList{};
    // The count is 3 but key 2 is absent: the gap is skipped and does not leave an empty item. The
    // display name "ETV" under [kanalinimed] is not used, only the code "etv".
    QTest::newRow("the codes, not the names, no missing one")
        << Bytes(CrLf({"[kanalactive]", "0=3", "1=etv", "3=tv3", "[kanalinimed]", "etv=ETV"})) << noDay
        << QStringList{u"etv"_s, u"tv3"_s};
    QTest::newRow("decoded") << Bytes(CrLf({"[kanalactive]", "0=1", "1=k\xf5ik"})) << noDay << QStringList{u"kõik"_s};
    QTest::newRow("none") << Bytes(CrLf({"[kanalactive]", "0=0", "1=etv"})) << noDay << QStringList{};
    QTest::newRow("a negative count") << Bytes(CrLf({"[kanalactive]", "0=-4", "1=etv"})) << noDay << QStringList{};
    // The count comes from a file and can be absurd. It is capped before the loop, which would
    // otherwise ask for two billion keys; the one real channel still shows up.
    QTest::newRow("no more than the main window's 53 rows")
        << Bytes(CrLf({"[kanalactive]", "0=2000000000", "1=etv"})) << noDay << QStringList{u"etv"_s};
    // "Puudub", "100" and "0" mark slots without a channel and are dropped. The second "etv" is
    // dropped as a duplicate, so five slots give one item.
    QTest::newRow("free slots and placeholders")
        << Bytes(CrLf({"[kanalactive]", "0=5", "1=Puudub", "2=100", "3=0", "4=etv", "5=etv"})) << noDay
        << QStringList{u"etv"_s};
    // The day's channels in its order, each once, then the chosen ones it lacks.
    QTest::newRow("the day's channels first")
        << Bytes(CrLf({"[kanalactive]", "0=3", "1=pbk", "2=ETV", "3=Puudub"}))
        << Bytes(CrLf({"[info]", "0=4", "1=tv3", "2=etv", "3=Puudub", "4=TV3", "olemas=1"}))
        << QStringList{u"tv3"_s, u"etv"_s, u"pbk"_s};
}

// Duplicates are matched without regard to case. In the last row the day gives tv3 and etv, skips
// Puudub, and drops TV3 as already there; of the chosen channels pbk is added, while ETV is
// dropped because etv is present. The result is tv3, etv, pbk, in the spelling met first.
void ReminderPageTest::fillsTheChannelBox()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, day);
    QFETCH(QStringList, channels);
    if (!settings.isNull())
        folder_->WriteSettings(settings.toStdString());
    // The day file goes under the broadcast date, not the calendar date: in the hours after
    // midnight, before the cutoff, that is still the previous day.
    if (!day.isEmpty())
        folder_->WriteDay(BroadcastDate(Evening, ScheduleCutoffHour), day.toStdString());

    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    QStringList items;
    for (int i = 0; i < Named<QComboBox>(page, "ComboBox3")->count(); ++i)
        items << Named<QComboBox>(page, "ComboBox3")->itemText(i);
    QCOMPARE(items, channels);
    // A QComboBox makes the first item added to it current by itself, so an empty text here shows
    // that the page cleared the choice and a reminder does not get the first channel unasked.
    QCOMPARE(Named<QComboBox>(page, "ComboBox3")->currentText(), QString());
}

// Equal reminders are not merged. No reminder file exists at the start, so the first click also
// has to create it.
void ReminderPageTest::addingTwiceStoresTwo()
{
    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    Fill(page, {u"ETV"_s, u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, u"Uudised"_s});
    // The second click needs no new Fill because adding leaves the boxes as they were.
    QTest::mouseClick(Named<QPushButton>(page, "Button3"), Qt::LeftButton);
    QTest::mouseClick(Named<QPushButton>(page, "Button3"), Qt::LeftButton);

    const QString entry = u"21:30:14:03:2025|Uudised||ETV"_s;
    QCOMPARE(StoredEntries(), (QStringList{entry, entry}));
    QCOMPARE(Lines(*page.ReminderList()),
             (QStringList{u"14.03 21:30 ETV - Uudised"_s, u"14.03 21:30 ETV - Uudised"_s}));
    QCOMPARE(messages_->Texts(), QStringList());
}

void ReminderPageTest::addsWhatTheBoxesHold_data()
{
    QTest::addColumn<QStringList>("boxes");   // channel, hour, minute, day, month, year, title
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");   // hour, minute, day, month, year afterwards

    // Padding happens in the stored entry and in the boxes too: 9 and 5 become 09:05 in the file,
    // and Edit4 and Edit5 then show 09 and 05.
    QTest::newRow("one digit boxes padded")
        << QStringList{u"ETV"_s, u"9"_s, u"5"_s, u"3"_s, u"4"_s, u"2025"_s, u"Hommik"_s} << u""_s
        << QByteArray("09:05:03:04:2025|Hommik||ETV") << u"03.04 09:05 ETV - Hommik"_s
        << QStringList{u"09"_s, u"05"_s, u"03"_s, u"04"_s, u"2025"_s};
    // Each letter takes one byte: Õ is d5, ž is fe, ü is fc, Š is d0, ä is e4 and õ is f5. UTF-8
    // would give two bytes for each of them and fail the comparison.
    QTest::newRow("typed Estonian stored in Windows-1257, the description too")
        << QStringList{u"Kõik"_s, u"22"_s, u"15"_s, u"14"_s, u"03"_s, u"2025"_s, u"Õhtu žürii"_s}
        << u"Šokolaadi äri"_s << QByteArray("22:15:14:03:2025|\xd5htu \xfe\xfcrii|\xd0okolaadi \xe4ri|K\xf5ik")
        << u"14.03 22:15 Kõik - Õhtu žürii"_s << QStringList{u"22"_s, u"15"_s, u"14"_s, u"03"_s, u"2025"_s};
    // The channel may be left empty, unlike the title. The entry then ends in a bare separator,
    // and the line has two spaces before the dash where the channel would stand.
    QTest::newRow("no channel")
        << QStringList{u""_s, u"21"_s, u"00"_s, u"15"_s, u"03"_s, u"2025"_s, u"a"_s} << u""_s
        << QByteArray("21:00:15:03:2025|a||") << u"15.03 21:00  - a"_s
        << QStringList{u"21"_s, u"00"_s, u"15"_s, u"03"_s, u"2025"_s};
}

void ReminderPageTest::addsWhatTheBoxesHold()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, description);
    QFETCH(QByteArray, entry);
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    // One reminder is there already, so the test also shows that adding appends: the new entry
    // must be the second one, in the file and in the list.
    PutFile(ReminderFile(), CrLf({"[timers]", "0=1", "1=20:30:14:03:2025|Varem||ETV"}));

    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    Fill(page, boxes);
    Named<QLineEdit>(page, "Edit10")->setText(description);
    page.AddReminder();

    QCOMPARE(messages_->Texts(), QStringList());
    const std::vector<std::string> stored = ReadReminderEntries();
    QCOMPARE(stored.size(), std::size_t(2));
    QCOMPARE(Bytes(stored[1]), entry);
    QCOMPARE(page.ReminderList()->count(), 2);
    QCOMPARE(page.ReminderList()->item(1)->text(), line);
    // The row must carry exactly the bytes that were written, not the text as typed, so that it
    // can be matched with the file later.
    QCOMPARE(page.ReminderList()->item(1)->data(ReminderPage::EntryRole).toByteArray(), entry);
    QCOMPARE(Texts(page, {"Edit4", "Edit5", "Edit6", "Edit7", "Edit8"}), shown);
    QCOMPARE(Named<QComboBox>(page, "ComboBox3")->currentText(), boxes[0]);
    QCOMPARE(Named<QLineEdit>(page, "Edit9")->text(), boxes[6]);
}

void ReminderPageTest::refusesWithAMessageAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("file");   // null: no file
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");   // the box to mend

    // A file with one good reminder, so that a refusal which still wrote something would show as
    // changed bytes.
    const QByteArray one = Bytes(CrLf({"[timers]", "0=1", "1=20:30:14:03:2025|Varem||ETV"}));
    // Channel and title are fixed to valid values, so only the time or date under test can be the
    // reason for the refusal.
    const auto boxes = [](QString hour, QString minute, QString day, QString month, QString year) {
        return QStringList{u"ETV"_s, hour, minute, day, month, year, u"Uudised"_s};
    };
    // Every box is wrong here, yet only the hour is reported: the checks stop at the first
    // failure, and the hour is checked before the other time boxes and the title.
    QTest::newRow("a fresh page") << QByteArray() << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s,
                                                                 u"Vali kavast saade ja vajuta kellale"_s}
                                  << u""_s << u"Tund peab olema arv 0 kuni 23"_s << u"Edit4"_s;
    QTest::newRow("letters in the minute") << one << boxes(u"21"_s, u"pool"_s, u"14"_s, u"03"_s, u"2025"_s) << u""_s
                                           << u"Minut peab olema arv 0 kuni 59"_s << u"Edit5"_s;
    QTest::newRow("25:00") << one << boxes(u"25"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s) << u""_s
                           << u"Tund peab olema arv 0 kuni 23"_s << u"Edit4"_s;
    // Day 31 and month 2 are each within their range, so this is caught only by checking the date
    // as a whole. The focus goes to the day box.
    QTest::newRow("31.02") << one << boxes(u"21"_s, u"00"_s, u"31"_s, u"02"_s, u"2026"_s) << u""_s
                           << u"Sellist kuupäeva ei ole: 31.02.2026"_s << u"Edit6"_s;
    QTest::newRow("month 13") << one << boxes(u"21"_s, u"00"_s, u"1"_s, u"13"_s, u"2025"_s) << u""_s
                              << u"Kuu peab olema arv 1 kuni 12"_s << u"Edit7"_s;
    QTest::newRow("a year of two digits") << one << boxes(u"21"_s, u"00"_s, u"14"_s, u"03"_s, u"25"_s) << u""_s
                                          << u"Aasta peab olema neljakohaline arv"_s << u"Edit8"_s;
    // The clock is at 20:00:10, so the minute 20:00 has begun and counts as past. The earliest
    // time accepted on this day is 20:01.
    QTest::newRow("the current minute") << one << boxes(u"20"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s) << u""_s
                                        << u"See aeg on juba möödas"_s << u"Edit4"_s;
    // The sign | separates the fields of an entry. Stored inside a field, it would shift all the
    // fields after it when the entry is read back.
    QTest::newRow("| in the channel") << one
                                      << QStringList{u"ETV|x"_s, u"21"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s, u"a"_s}
                                      << u""_s << u"Märki | ei saa kasutada (lahter „Kanal“)"_s << u"ComboBox3"_s;
    QTest::newRow("no title") << one << QStringList{u"ETV"_s, u"21"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s, u""_s}
                              << u""_s << u"Kirjuta saate nimi"_s << u"Edit9"_s;
    // The hint text stands in the title box as an ordinary value, so it has to be treated like an
    // empty title or it would be stored as a programme name.
    QTest::newRow("the title at its hint")
        << one << QStringList{u"ETV"_s, u"21"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderTitleHint} << u""_s
        << u"Kirjuta saate nimi"_s << u"Edit9"_s;
    QTest::newRow("| in the title") << one
                                    << QStringList{u"ETV"_s, u"21"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s, u"a|b"_s}
                                    << u""_s << u"Märki | ei saa kasutada (lahter „Saade“)"_s << u"Edit9"_s;
    // The description box is hidden and cannot be mended by the user, so this row names no box and
    // the focus is not checked.
    QTest::newRow("| in the hidden description")
        << one << boxes(u"21"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s) << u"a|b"_s
        << u"Märki | ei saa kasutada (lahter „Kirjeldus“)"_s << QString();
}

void ReminderPageTest::refusesWithAMessageAndWritesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, boxes);
    QFETCH(QString, description);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    if (!file.isNull())
        PutFile(ReminderFile(), file.toStdString());

    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    page.show();
    Fill(page, boxes);
    Named<QLineEdit>(page, "Edit10")->setText(description);
    const QStringList linesBefore = Lines(*page.ReminderList());
    page.AddReminder();

    // Comparing the whole record demands exactly one message and of the plain kind; a failed write
    // is reported as ErrorReport instead.
    QCOMPARE(messages_->Shown(), (std::vector<ScopedMessageRecorderForTests::Record>{{MessageKind::Message, message}}));
    // A refusal must not create a file where there was none, and must leave an existing one
    // identical to the byte.
    QCOMPARE(FileBytes(ReminderFile()).has_value(), !file.isNull());
    if (!file.isNull())
        QCOMPARE(Bytes(*FileBytes(ReminderFile())), file);
    QCOMPARE(Lines(*page.ReminderList()), linesBefore);
    // focusWidget() of the page is the child that last asked for the focus, so this works without
    // waiting for the window to become active.
    if (!focused.isEmpty())
        QCOMPARE(page.focusWidget() ? page.focusWidget()->objectName() : QString(), focused);
}

void ReminderPageTest::failedWriteAddsNoLine()
{
    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    Fill(page, {u"ETV"_s, u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, u"Uudised"_s});
    {
        // The refusal of writes lasts only for this block. The input is valid, so the click gets
        // past all the checks and fails at the write itself.
        const ScopedRefusedFileWrites refused;
        QTest::mouseClick(Named<QPushButton>(page, "Button3"), Qt::LeftButton);
    }

    QCOMPARE(messages_->Shown().size(), std::size_t(1));
    QCOMPARE(messages_->Shown().front().kind, MessageKind::ErrorReport);
    // A row is added only once the file has been written; otherwise the list would show a reminder
    // that will not fire.
    QCOMPARE(page.ReminderList()->count(), 0);
}

void ReminderPageTest::deletesTheSelectedReminder_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("dueCheckRuns");   // between loading and deleting
    QTest::addColumn<int>("selected");        // row, from 0
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("touched");        // whether the click wrote the file

    // The clock stands at 20:00 on 14 March 2025: "now" is due, the rest later.
    const QString now = u"20:00:14:03:2025|Kohe||ETV"_s;
    const QString a = u"21:00:14:03:2025|A||ETV"_s;
    const QString b = u"22:00:14:03:2025|B||ETV"_s;
    const QString c = u"23:00:14:03:2025|C||ETV"_s;
    QTest::newRow("the second of three")
        << QStringList{a, b, c} << false << 1 << QStringList{a, c} << QStringList{a, c} << true;
    QTest::newRow("the first of three")
        << QStringList{a, b, c} << false << 0 << QStringList{b, c} << QStringList{b, c} << true;
    // The due check takes "now" out of the file, which leaves a, b, while the page still lists
    // now, a, b. Row 1 is a, but position 1 of the file is b. Deleting by row number would remove
    // the wrong reminder; the entry itself decides, so b stays. The fired row stays listed because
    // the page is not reloaded.
    QTest::newRow("after one before it fired, the place now holds the next")
        << QStringList{now, a, b} << true << 1 << QStringList{b} << QStringList{now, b} << true;
    // Row 2 has no counterpart in the file, which now holds two entries, at positions 0 and 1. The
    // entry b is still found and removed.
    QTest::newRow("after one before it fired, the last")
        << QStringList{now, a, b} << true << 2 << QStringList{a} << QStringList{now, a} << true;
    // The selected reminder is already gone from the file. Its row is removed from the list, and
    // the file is not rewritten.
    QTest::newRow("the one that fired meanwhile")
        << QStringList{a, now, b} << true << 1 << QStringList{a, b} << QStringList{a, b} << false;
    // Only one of two equal entries may go; removing every match would leave just b.
    QTest::newRow("of two equal ones, the second")
        << QStringList{a, a, b} << false << 1 << QStringList{a, b} << QStringList{a, b} << true;
}

void ReminderPageTest::deletesTheSelectedReminder()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, dueCheckRuns);
    QFETCH(int, selected);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, listed);
    QFETCH(bool, touched);
    PutFile(ReminderFile(), ReminderFileOf(entries));

    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    // Runs the minute check behind the page's back: the due entries leave the file, and the empty
    // callback shows no alert.
    if (dueCheckRuns)
        ReminderDueCheck(Evening).Run([](const DueReminder&) {});
    // Read after the due check, so that a difference later on can only come from the click.
    const std::string before = FileBytes(ReminderFile()).value_or("");
    QVERIFY(!Named<QPushButton>(page, "Button2")->isEnabled());
    page.ReminderList()->setCurrentRow(selected);
    QVERIFY(Named<QPushButton>(page, "Button2")->isEnabled());
    QTest::mouseClick(Named<QPushButton>(page, "Button2"), Qt::LeftButton);

    QCOMPARE(messages_->Texts(), QStringList());
    QCOMPARE(StoredEntries(), stored);
    QCOMPARE(FileBytes(ReminderFile()).value_or("") != before, touched);
    QCOMPARE(ListedEntries(*page.ReminderList()), listed);
}

void ReminderPageTest::deletingWithNothingSelectedDoesNothing()
{
    const std::string file = ReminderFileOf({u"21:00:14:03:2025|A||ETV"_s});
    PutFile(ReminderFile(), file);
    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    // Called directly because the button is disabled without a selection, and a click on it would
    // not reach the method.
    page.DeleteReminder();
    QCOMPARE(FileBytes(ReminderFile()).value_or(""), file);
    QCOMPARE(page.ReminderList()->count(), 1);
}

void ReminderPageTest::prefillsTheProgrammeDate_data()
{
    QTest::addColumn<QDateTime>("clicked");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("date");   // day, month, year
    QTest::addColumn<QString>("refusal");    // of "Lisa" afterwards; empty: stored

    // The two moments lie on either side of midnight but belong to the same broadcast day, 14
    // March.
    const QDateTime evening(QDate(2025, 3, 14), QTime(20, 0));
    const QDateTime night(QDate(2025, 3, 15), QTime(1, 0));
    QTest::newRow("at 20:00 a 21:30 programme is today")
        << evening << u"21:30"_s << QStringList{u"14"_s, u"03"_s, u"2025"_s} << QString();
    // The broadcast day is the 14th, but a start at 00:30 belongs to the night at its end, so the
    // calendar date becomes the 15th.
    QTest::newRow("at 20:00 a 00:30 programme is tomorrow")
        << evening << u"00:30"_s << QStringList{u"15"_s, u"03"_s, u"2025"_s} << QString();
    // At 01:00 on the 15th the schedule is still that of the 14th, and 23:00 lies in its evening.
    // The boxes get the correct date, and only "Lisa" then refuses it as past.
    QTest::newRow("at 01:00 a 23:00 programme was yesterday")
        << night << u"23:00"_s << QStringList{u"14"_s, u"03"_s, u"2025"_s} << u"See aeg on juba möödas"_s;
    QTest::newRow("at 01:00 a 02:00 programme is today")
        << night << u"02:00"_s << QStringList{u"15"_s, u"03"_s, u"2025"_s} << QString();
    // The step past midnight has to carry into the month and the year as well: 31.12.2025 becomes
    // 01.01.2026.
    QTest::newRow("over the year's end")
        << QDateTime(QDate(2025, 12, 31), QTime(22, 0)) << u"00:15"_s << QStringList{u"01"_s, u"01"_s, u"2026"_s}
        << QString();
}

void ReminderPageTest::prefillsTheProgrammeDate()
{
    QFETCH(QDateTime, clicked);
    QFETCH(QString, start);
    QFETCH(QStringList, date);
    QFETCH(QString, refusal);
    // Must come before the page and the BroadcastDate call below, which is given no time of its
    // own and takes the day from this clock.
    clock_->Set(clicked);

    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    page.PrefillReminder({u"ETV 2"_s, start, u"Öö uudised"_s, u"Päeva viimased"_s,
                          BroadcastDate(ScheduleCutoffHour)});
    // No settings are written in this test, so the channel is not among the box's items; it must
    // appear as typed text all the same.
    QCOMPARE(Named<QComboBox>(page, "ComboBox3")->currentText(), u"ETV 2"_s);
    QCOMPARE(Texts(page, {"Edit4", "Edit5"}), start.split(u':'));
    QCOMPARE(Texts(page, {"Edit6", "Edit7", "Edit8"}), date);
    QCOMPARE(Named<QLineEdit>(page, "Edit9")->text(), u"Öö uudised"_s);
    QCOMPARE(Named<QLineEdit>(page, "Edit10")->text(), u"Päeva viimased"_s);
    // The page is not shown here, so isVisible() would be false for every box. isHidden() tells
    // that this one was hidden itself.
    QVERIFY(Named<QLineEdit>(page, "Edit10")->isHidden());
    QCOMPARE(ReadReminderCount(), 0);   // the pre-fill stores nothing

    page.AddReminder();
    if (refusal.isEmpty()) {
        QCOMPARE(messages_->Texts(), QStringList());
        // An entry is time, date, title, description and channel. The first row gives
        // 21:30:14:03:2025|Öö uudised|Päeva viimased|ETV 2, so the hidden description is stored
        // too.
        QCOMPARE(StoredEntries(), QStringList{start + u':' + date.join(u':') +
                                              u"|Öö uudised|Päeva viimased|ETV 2"_s});
    } else {
        QCOMPARE(messages_->Texts(), QStringList{refusal});
        QCOMPARE(ReadReminderCount(), 0);
    }
}

void ReminderPageTest::keepsTheTitleSelectedWhenTheFocusLeaves()
{
    ReminderPage page;
    Named<QLineEdit>(page, "Edit9")->setText(u"Õhtufilm"_s);
    Named<QLineEdit>(page, "Edit9")->selectAll();
    // QLineEdit drops its selection when the focus leaves by Tab, so the page has to counter that.
    // Sending the event directly needs neither a shown window nor a second control.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Named<QLineEdit>(page, "Edit9"), &out);
    QCOMPARE(Named<QLineEdit>(page, "Edit9")->selectedText(), u"Õhtufilm"_s);
}

void ReminderPageTest::tabWalksInReadingOrder()
{
    // A reminder must exist and be selected, because Tab skips disabled controls and the delete
    // button is enabled only with a selection.
    PutFile(ReminderFile(), ReminderFileOf({u"21:00:14:03:2025|A||ETV"_s}));
    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    page.ReminderList()->setCurrentRow(0);
    page.show();
    page.activateWindow();
    // Qt gives the keyboard focus only within the active window; without this wait focusWidget()
    // could still be null in the loop.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    Named<QSpinBox>(page, "SpinEdit1")->setFocus(Qt::TabFocusReason);

    QStringList walked;
    for (int i = 0; i < 13; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The channel box's and the spin box's typing fields stand for them.
        if (focused->parentWidget() == Named<QWidget>(page, "ComboBox3") ||
            focused->parentWidget() == Named<QWidget>(page, "SpinEdit1"))
            focused = focused->parentWidget();
        walked << focused->objectName();
        // The key goes to the widget that really has the focus, since "focused" may by now point
        // to the box around it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The row above, the list and its buttons, then the form below.
    QCOMPARE(walked, (QStringList{u"SpinEdit1"_s, u"CheckBox4"_s, u"CheckBox5"_s, u"ListBox5"_s, u"Button3"_s,
                                  u"Button2"_s, u"ComboBox3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s, u"Edit7"_s,
                                  u"Edit8"_s, u"Edit9"_s}));
    // These three controls must carry a name of their own for screen readers.
    for (const char* name : {"SpinEdit1", "CheckBox4", "CheckBox5"})
        QVERIFY(!Named<QWidget>(page, name)->accessibleName().isEmpty());
}

// The lead time and the two boxes as [seaded] gives them, and what the
// dialog's store writes of them once changed: with the dialog's other keys,
// in its one replacement of the file.
void ReminderPageTest::loadsAndStoresHowRemindersReachThePerson_data()
{
    QTest::addColumn<QByteArray>("seaded");   // lines of [seaded]
    QTest::addColumn<int>("lead");
    QTest::addColumn<bool>("notification");
    QTest::addColumn<bool>("sound");

    // The expected values are the defaults: no lead time, notification on, sound off.
    QTest::newRow("no keys: at the start, notified, silent") << QByteArray() << 0 << true << false;
    QTest::newRow("five ahead, no notification, sound")
        << QByteArray("meeldetuletus=5\nteavitus=0\nheli=1") << 5 << false << true;
    QTest::newRow("an hour ahead") << QByteArray("meeldetuletus=60") << 60 << true << false;
    // Values out of range are brought to the nearest limit and do not fall back to the default:
    // 500 gives 60, and -3 in the next row gives 0.
    QTest::newRow("beyond an hour") << QByteArray("meeldetuletus=500") << 60 << true << false;
    QTest::newRow("below nothing") << QByteArray("meeldetuletus=-3") << 0 << true << false;
    // Text that is not a number gives each key its default, so "ei" does not switch the
    // notification off and "jah" does not switch the sound on.
    QTest::newRow("not numbers") << QByteArray("meeldetuletus=viis\nteavitus=ei\nheli=jah") << 0 << true << false;
    // The two keys are read in opposite ways: the notification is on unless the value is 0, the
    // sound is off unless it is 1. The value 2 therefore leaves both at their defaults.
    QTest::newRow("only 1 sounds, only 0 keeps quiet") << QByteArray("teavitus=2\nheli=2") << 0 << true << false;
}

void ReminderPageTest::loadsAndStoresHowRemindersReachThePerson()
{
    QFETCH(QByteArray, seaded);
    QFETCH(int, lead);
    QFETCH(bool, notification);
    QFETCH(bool, sound);
    std::string content = "[seaded]\r\n";
    for (const QByteArray& line : seaded.split('\n'))
        if (!line.isEmpty())
            content += line.toStdString() + "\r\n";
    // updateprompt belongs to another part of the dialog and sits in the same section, so it shows
    // whether storing keeps the keys this page does not own.
    PutFile(SettingsFile(), content + "updateprompt=1\r\n");

    SettingsDialog dialog;
    QCOMPARE(Named<QSpinBox>(*dialog.RemindersTab(), "SpinEdit1")->value(), lead);
    QCOMPARE(Named<QCheckBox>(*dialog.RemindersTab(), "CheckBox4")->isChecked(), notification);
    QCOMPARE(Named<QCheckBox>(*dialog.RemindersTab(), "CheckBox5")->isChecked(), sound);
    QCOMPARE(Named<QSpinBox>(*dialog.RemindersTab(), "SpinEdit1")->minimum(), 0);
    QCOMPARE(Named<QSpinBox>(*dialog.RemindersTab(), "SpinEdit1")->maximum(), 60);

    // Every setting is changed, so that each stored value differs from the loaded one. From 0 the
    // lead becomes 10 and from 5 it becomes 15; 60 goes to 1, because 70 would be cut back to 60
    // and change nothing.
    Named<QSpinBox>(*dialog.RemindersTab(), "SpinEdit1")->setValue(lead == 60 ? 1 : lead + 10);
    Named<QCheckBox>(*dialog.RemindersTab(), "CheckBox4")->setChecked(!notification);
    Named<QCheckBox>(*dialog.RemindersTab(), "CheckBox5")->setChecked(!sound);
    dialog.StoreAndStay();
    const IniFile stored(SettingsFile());
    // Read from the file anew, not from the dialog. "-" is returned for a missing key, so a value
    // that was not written cannot pass for a correct one.
    QCOMPARE(stored.ReadString("seaded", "meeldetuletus", "-"), std::to_string(lead == 60 ? 1 : lead + 10));
    // The box was inverted above, so a notification that was on at loading is now stored as "0".
    QCOMPARE(stored.ReadString("seaded", "teavitus", "-"), notification ? "0" : "1");
    QCOMPARE(stored.ReadString("seaded", "heli", "-"), sound ? "0" : "1");
    QCOMPARE(stored.ReadString("seaded", "updateprompt", "-"), "1");
    // The page reads back what it stored.
    SettingsDialog again;
    QCOMPARE(again.RemindersTab()->Options(),
             (ReminderOptions{lead == 60 ? 1 : lead + 10, !notification, !sound}));
}

void ReminderPageTest::deleteKeyOnTheListDeletes()
{
    const QString a = u"21:00:14:03:2025|A||ETV"_s;
    const QString b = u"22:00:14:03:2025|B||ETV"_s;
    PutFile(ReminderFile(), ReminderFileOf({a, b}));
    ReminderPage page;
    page.Load(IniFile(SettingsFile()));
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Comes after the wait, since the list can take the focus only in an active window.
    page.ReminderList()->setFocus(Qt::TabFocusReason);
    page.ReminderList()->setCurrentRow(1);
    QTest::keyClick(page.ReminderList(), Qt::Key_Delete);
    // The key must have the full effect of the button: row 1, which is b, leaves both the file and
    // the list, and a remains in both.
    QCOMPARE(StoredEntries(), QStringList{a});
    QCOMPARE(ListedEntries(*page.ReminderList()), QStringList{a});
}

// Creates the QApplication that widgets need and runs every test slot. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReminderPageTest)
#include "reminderpage.moc"
