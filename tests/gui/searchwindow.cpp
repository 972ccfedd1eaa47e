// The window "Otsi": what it lists as a person types, Enter and a double
// click opening the day schedule on the programme, "Meenuta" writing the
// reminder file, Ctrl+F in the program's windows, and its index going with it.
#include "data/atomicfile.h"
#include "data/codepage.h"
#include "data/paths.h"
#include "data/storeddays.h"
#include "reminders/reminderfile.h"
#include "search/searchwindow.h"
#include "support/deferreddelete.h"
#include "support/mainwindowfixture.h"
#include "ui/rowfocus.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::FlushDeferredDeletes;
using kavalo::testing::MainWindowFixture;

namespace {

// Thursday 29 October 2026, 20:30.
const QDateTime Evening(QDate(2026, 10, 29), QTime(20, 30));

// Gives the text of each result row from the top down, so a test compares order and wording at
// once.
QStringList Listed(const SearchWindow& window)
{
    QStringList lines;
    const QAbstractItemModel* model = window.ResultList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

} // namespace

class SearchWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row, so every row starts from a new fixture and new files, with the
    // clock at 20:30.
    void init()
    {
        f_.emplace(Evening);
        QVERIFY(f_->folder.IsValid());
        // Two channels are active. Only K2 has a name of its own, so results show it as "Kanal 2"
        // while ETV keeps its key.
        f_->folder.WriteSettings(CrLf({"[kanalactive]", "0=2", "1=ETV", "2=K2", "[kanalinimed]", "K2=Kanal 2"}));
        // Entry 3 of ETV has no time or title, which puts a gap in the middle of the day. Entry 5
        // is listed under the 29th, but its 00:30 falls on the calendar's 30th.
        f_->folder.WriteDay(Evening.date(),
                            CrLf({"[info]", "0=2", "1=ETV", "2=K2", "[ETV]", "0=5", "1=19:00|Uudised|",
                                  "2=20:05|Pealtnägija|Rahvusvaheline saade", "3=katki", "4=21:00|Õnne 13|Sari",
                                  "5=00:30|Ööuudised|Lühiuudised", "[K2]", "0=1", "1=20:05|Õnne 13|Kordus"}));
        std::filesystem::create_directories(AheadFolder());
        // The next day lies in the folder for days ahead, so a search that finds its "Õnne 13" has
        // read both places.
        ReplaceFileAtomically(AheadDayFile(Evening.date().addDays(1)),
                              CrLf({"[info]", "0=1", "1=ETV", "[ETV]", "0=1", "1=21:00|Õnne 13|Uus osa"}));
    }

    void cleanup()
    {
        // The search window goes first, while the fixture it was opened on still stands. Deleting
        // a null pointer does nothing, so tests that never opened the window pass here too.
        delete TheSearchWindow.data();
        f_->CloseWindows();
        // A test that expects messages has to check and clear them itself, or it fails here. On
        // failure the macro returns before the reset, and the emplace in init then replaces the
        // old fixture.
        QVERIFY2(f_->messages.Shown().empty(), qPrintable(f_->messages.Texts().join(u'\n')));
        f_.reset();
    }

    void followsEachKeyPress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing yet") << QString() << QStringList() << QString();
        // Matches come in order of time, not of the channel list: Kanal 2 at 20:05 stands before
        // ETV at 21:00, and the next day's comes last.
        QTest::newRow("a word without its mark")
            << u"onne"_s
            << QStringList{u"N 29.10 20:05 Kanal 2 Õnne 13"_s, u"N 29.10 21:00 ETV Õnne 13"_s,
                           u"R 30.10 21:00 ETV Õnne 13"_s}
            << u"Leiti 3 saadet"_s;
        // "kordus" stands in the description and "Õnne" in the title, so the words may match in
        // different fields, but each of them has to match.
        QTest::newRow("a second word narrows it")
            << u"onne kordus"_s << QStringList{u"N 29.10 20:05 Kanal 2 Õnne 13"_s} << u"Leiti 1 saade"_s;
        QTest::newRow("nothing found") << u"jalgpall"_s << QStringList() << u"Ei leitud ühtegi saadet"_s;
    }
    void followsEachKeyPress()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QFETCH(QString, status);
        SearchWindow& window = OpenSearchWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.focusWidget(), window.QueryEdit());
        QTest::keyClicks(window.QueryEdit(), typed);
        // There is no wait here: at the usual slice time, an index this small has to be searched
        // through by the time the key presses return.
        QCOMPARE(Listed(window), listed);
        QCOMPARE(window.StatusLabel()->text(), status);
    }

    // A pasted page is cut to what is looked for, and the status line says
    // so beside what was found.
    void cutsAPastedQuery()
    {
        SearchWindow& window = OpenSearchWindow();
        QString page;
        // Each turn adds five characters, so the loop ends at 32770, or 6554 words.
        while (page.size() < 32766)
            page += u"onne "_s;
        window.QueryEdit()->insert(page);   // as a paste does
        QString sixteen;
        // The expected text keeps the space after its last word: sixteen times five characters, 80
        // in all.
        for (int w = 0; w < QueryWordLimit; ++w)
            sixteen += u"onne "_s;
        QCOMPARE(window.QueryEdit()->text(), sixteen);
        QTRY_VERIFY(!window.Searching());
        QCOMPARE(Listed(window), (QStringList{u"N 29.10 20:05 Kanal 2 Õnne 13"_s, u"N 29.10 21:00 ETV Õnne 13"_s,
                                              u"R 30.10 21:00 ETV Õnne 13"_s}));
        QCOMPARE(window.StatusLabel()->text(),
                 u"Leiti 3 saadet. Otsitav lühendati 16 sõnani"_s);

        // Back within the limits, the note goes.
        QTest::keyClick(window.QueryEdit(), Qt::Key_Backspace);
        // Backspace took only the closing space. The sixteen words and the three programmes stay,
        // and the note goes because this edit cut nothing.
        QTRY_VERIFY(!window.Searching());
        QCOMPARE(window.StatusLabel()->text(), u"Leiti 3 saadet"_s);
    }

    // A search a piece of work a slice: the window answers between them, the
    // programmes come as they are found, and a new key press leaves the
    // search before it, so none of its programmes comes after.
    void searchesInSlices()
    {
        SearchWindow& window = OpenSearchWindow();
        // With no time to spend, a slice stops as early as it can, so the search is still under
        // way when the key presses return.
        window.SetSliceTime(std::chrono::nanoseconds(0));
        QTest::keyClicks(window.QueryEdit(), u"onne"_s);
        QVERIFY(window.Searching());
        QStringList arrived;
        // Connected after "onne" was typed, so it records only what comes from here on. The final
        // list alone would not show a row that was added and then taken away again.
        connect(window.ResultList()->model(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int last) {
                    for (int row = first; row <= last; ++row)
                        arrived << window.ResultList()->model()->index(row, 0).data().toString();
                });
        // The event loop has not run since the first word, so its search is unfinished when these
        // keys replace it. "onne" matches three programmes and "onne kordus" one, so a leftover of
        // the old search would show as an extra row in arrived.
        QTest::keyClicks(window.QueryEdit(), u" kordus"_s);
        QVERIFY(window.Searching());
        // Only the beginning is compared, as more may follow it while the search runs.
        QVERIFY(window.StatusLabel()->text().startsWith(u"Otsin…"_s));
        QTRY_VERIFY(!window.Searching());
        const QStringList kordus{u"N 29.10 20:05 Kanal 2 Õnne 13"_s};
        QCOMPARE(arrived, kordus);
        QCOMPARE(Listed(window), kordus);
        QCOMPARE(window.StatusLabel()->text(), u"Leiti 1 saade"_s);
    }

    // Enter in the field takes the first; Down, Down and Enter the second; a
    // double click the one clicked. The row past a malformed entry is the
    // day schedule's third.
    void opensTheProgrammesDay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("row");
        // Capitals find the programme as small letters do. The expected row counts from one: the
        // only programme of K2 is row 1.
        QTest::newRow("Enter in the field") << u"ONNE"_s << QList<int>{Qt::Key_Return} << false << u"Kanal 2"_s
                                            << Evening.date() << 1;
        // The second match is ETV at 21:00. With 19:00 and 20:05 before it and the malformed entry
        // left out, it is row 3, though the file numbers it 4.
        QTest::newRow("Enter in the list")
            << u"onne"_s << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << false << u"ETV"_s
            << Evening.date() << 3;
        QTest::newRow("a double click, the next day")
            << u"uus osa"_s << QList<int>{} << true << u"ETV"_s << Evening.date().addDays(1) << 1;
    }
    void opensTheProgrammesDay()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(bool, doubleClick);
        QFETCH(QString, caption);
        QFETCH(QDate, day);
        QFETCH(int, row);
        SearchWindow& window = OpenSearchWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(window.QueryEdit(), typed);
        // The focus is asked for anew before each key, because Down moves it from the field into
        // the list and the keys after it must go there. The field stands in when nothing has the
        // focus.
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.QueryEdit(),
                            static_cast<Qt::Key>(key));
        if (doubleClick) {
            // The rectangle is in the viewport's coordinates, so the mouse events go to the
            // viewport and not to the list itself.
            const QRect first = window.ResultList()->visualRect(window.ResultList()->model()->index(0, 0));
            // The press of a double click's first half comes before it.
            QTest::mouseClick(window.ResultList()->viewport(), Qt::LeftButton, {}, first.center());
            QTest::mouseDClick(window.ResultList()->viewport(), Qt::LeftButton, {}, first.center());
        }
        // Checked before the pointer is followed: a failed QVERIFY leaves the test, so the lines
        // below can rely on the window.
        QVERIFY(TheDayScheduleWindow);
        QTRY_VERIFY(TheDayScheduleWindow->isVisible());
        QCOMPARE(TheDayScheduleWindow->windowTitle(), caption);
        QCOMPARE(TheDayScheduleWindow->ShownDay(), day);
        QCOMPARE(TheDayScheduleWindow->RowFocusControl()->CurrentRow(), row);
        // The day schedule tells of the malformed entry it passes, as ever.
        if (row == 3) {
            QVERIFY(!f_->messages.Shown().empty());
            f_->messages.Clear();
        }
    }

    void remindsOfTheChosenProgramme_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("status");
        // The entry is stored as time, date, title, description and channel. A programme at 00:30
        // in the schedule of the 29th gets the date 30:10:2026.
        QTest::newRow("after midnight: the next calendar date")
            << u"oouudised"_s
            << QStringList{u"00:30:30:10:2026|Ööuudised|Lühiuudised|ETV"_s}
            << u"Meeldetuletus lisatud: R 30.10 00:30 ETV Ööuudised"_s;
        // The programme began at 20:05 and the clock stands at 20:30, so nothing is written and
        // the status line gives the reason.
        QTest::newRow("on air: its start has gone")
            << u"kordus"_s << QStringList() << u"Meeldetuletust ei lisatud: See aeg on juba möödas"_s;
        QTest::newRow("nothing found") << u"jalgpall"_s << QStringList()
                                       << u"Vali enne saade, mida meenutada"_s;
    }
    void remindsOfTheChosenProgramme()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, entries);
        QFETCH(QString, status);
        SearchWindow& window = OpenSearchWindow();
        QTest::keyClicks(window.QueryEdit(), typed);
        // No row is picked first: the button has to take the one programme found as the chosen
        // one.
        QTest::mouseClick(window.RemindButton(), Qt::LeftButton);
        // The file's entries are encoded bytes, decoded here so that a mismatch prints as readable
        // text.
        QStringList stored;
        for (const std::string& entry : ReadReminderEntries())
            stored << DecodeText(entry);
        QCOMPARE(stored, entries);
        QCOMPARE(window.StatusLabel()->text(), status);
        // The accessible name has to change along with the visible text, so that a screen reader
        // gets the same outcome.
        QCOMPARE(window.StatusLabel()->accessibleName(), status);
    }

    void aReminderOfANamedChannel()
    {
        // The clock goes back to 19:00 before the window opens. At the usual 20:30 the programme
        // of 20:05 would be refused as past.
        f_->clock.Set(QDateTime(Evening.date(), QTime(19, 0)));
        SearchWindow& window = OpenSearchWindow();
        QTest::keyClicks(window.QueryEdit(), u"kordus"_s);
        window.RemindButton()->click();
        // The entry carries the channel's name from the settings, "Kanal 2", and not its key K2.
        // It is compared as encoded bytes, just as the file holds it.
        const std::vector<std::string> stored{EncodeText(u"20:05:29:10:2026|Õnne 13|Kordus|Kanal 2"_s)};
        QCOMPARE(ReadReminderEntries(), stored);
    }

    // From either window, and the one open comes to the front with its text.
    void ctrlFOpensOneWindow()
    {
        f_->Create();
        f_->messages.Clear();   // the rows tell of the malformed entry
        QVERIFY(f_->ShowAndWait());
        f_->form->activateWindow();
        // The key press is sent only once the window is active, as a shortcut depends on the
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(f_->form.get()));
        QTest::keyClick(f_->form.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(TheSearchWindow);
        // Kept to show later that the second Ctrl+F brought back this very window and not a new
        // one.
        QPointer<SearchWindow> first = TheSearchWindow;
        QTest::keyClicks(first->QueryEdit(), u"onne"_s);

        // The K2 day has no malformed entry, so opening it leaves no message for cleanup to find.
        ShowChannelDay("K2", u"Kanal 2"_s, Evening.date(), 0);
        QVERIFY(TheDayScheduleWindow && TheDayScheduleWindow->isVisible());
        TheDayScheduleWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(TheDayScheduleWindow));
        QTest::keyClick(TheDayScheduleWindow, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(TheSearchWindow, first);
        QCOMPARE(first->QueryEdit()->text(), u"onne"_s);
        QCOMPARE(first->QueryEdit()->selectedText(), u"onne"_s);   // typing replaces it
    }

    void closingLetsTheIndexGo()
    {
        // A guarded pointer, since the test outlives the window and has to see it turn null.
        QPointer<SearchWindow> window = &OpenSearchWindow();
        QVERIFY(window->Index().Size() > 0);
        QTest::keyClick(window->QueryEdit(), Qt::Key_Escape);
        // Escape only schedules the deletion, and no event loop runs here to carry it out, so it
        // is flushed by hand before the pointers are checked.
        FlushDeferredDeletes();
        QVERIFY(!window);
        QVERIFY(!TheSearchWindow);
    }

    // The field and the list have no caption of their own to read out, so their accessible names
    // are checked. The button's text includes the ampersand that marks its access key.
    void readsAsNamedControls()
    {
        SearchWindow& window = OpenSearchWindow();
        QCOMPARE(window.windowTitle(), u"Otsi"_s);
        QCOMPARE(window.QueryEdit()->accessibleName(), u"Otsitav"_s);
        QCOMPARE(window.ResultList()->accessibleName(), u"Leitud saated"_s);
        QCOMPARE(window.RemindButton()->text(), u"&Meenuta"_s);
    }

private:
    // Optional, so that cleanup can destroy the fixture and init build the next one. It is empty
    // between tests, and every test may rely on it being filled.
    std::optional<MainWindowFixture> f_;
};

QTEST_MAIN(SearchWindowTest)
#include "searchwindow.moc"
