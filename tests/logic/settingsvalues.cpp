// What the settings dialog reads and writes without its widgets: the corner
// texts, the two channel lists and their operations, the writes of a store.
#include "data/inifile.h"
#include "data/paths.h"
#include "settings/settingsvalues.h"
#include "support/onairfiles.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::TestProgramFolder;

// Tests what the settings dialog computes apart from its widgets: corner texts and their numbers,
// channel lists read from ini text, edits of those lists in memory, and the writes a store
// produces. A function ending in _data fills a table, and Qt Test runs its partner once per row,
// where QFETCH picks the columns by name. Tests that read put ini text into the folder that init()
// sets up, then go through IniFile. Tests that edit build small columns and compare codes and
// names apart, so a pair that falls out of step shows. The metatype declarations let table columns
// carry these types.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(kavalo::AppearanceValues)

namespace {

// The day file is written and looked up under this one date, so the result does not depend on the
// day the tests run.
const QDate Today(2005, 2, 3);

// A column of codes named by themselves, "a" to the given letter.
ChannelColumn Column(const QString& codes)
{
    ChannelColumn column;
    for (const QChar code : codes) {
        // The name is the code in upper case: "ab" gives the codes a, b and the names A, B. An
        // operation that moves one vector and forgets the other is caught when both are compared.
        column.names.push_back(QString(code).toUpper());
        column.codes.push_back(QString(code).toStdString());
    }
    return column;
}

// Joins the codes without a separator, which stays unambiguous just for the one-letter codes of
// Column(). Longer codes go through CodeList().
QString Codes(const ChannelColumn& column)
{
    QString codes;
    for (const std::string& code : column.codes)
        codes += QString::fromStdString(code);
    return codes;
}

QStringList Names(const ChannelColumn& column) { return QStringList(column.names.begin(), column.names.end()); }

QStringList CodeList(const ChannelColumn& column)
{
    QStringList codes;
    for (const std::string& code : column.codes)
        codes << QString::fromStdString(code);
    return codes;
}

// Both ends are included: the prefix "c" from 1 to 3 gives c1, c2, c3. With from above to the list
// is empty.
QStringList Numbered(const QString& prefix, int from, int to)
{
    QStringList list;
    for (int k = from; k <= to; ++k)
        list << prefix + QString::number(k);
    return list;
}

// Key lines "k=value" for k = from to to; "%1" in the value is k.
QStringList KeyLines(int from, int to, const QString& value)
{
    QStringList lines;
    // A value without "%1" is taken as it stands, because QString::arg() warns when it finds no
    // place marker. KeyLines(6, 53, "0") gives 6=0 up to 53=0, 48 lines.
    for (int k = from; k <= to; ++k)
        lines << QString::number(k) + u'=' + (value.contains(u"%1"_s) ? value.arg(k) : value);
    return lines;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here; the _data slots are not tests themselves but are called for their partners.
class SettingsValuesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each row of its table. A failure here keeps that test
    // from running, so the tests may dereference folder_ without asking.
    void init() { QVERIFY(folder_.emplace().IsValid()); }
    void cleanup() { folder_.reset(); }

    void offersTheCornersInListOrder();
    void mapsCornerTextsToValues_data();
    void mapsCornerTextsToValues();
    void readsTheShownChannels_data();
    void readsTheShownChannels();
    void readsAllChannelsOfTheDay_data();
    void readsAllChannelsOfTheDay();
    void showsChannelsUpToTheRowsOfTheMainWindow();
    void hidesTheSelectedEntry_data();
    void hidesTheSelectedEntry();
    void movesEntriesWithTheirCodes_data();
    void movesEntriesWithTheirCodes();
    void renamesEveryShownEntryOfTheCode();
    void storesTheChannelsAndTheAppearance_data();
    void storesTheChannelsAndTheAppearance();

private:
    // Optional so that its life follows init() and cleanup() instead of that of the test object.
    // Settings written for one row are not there for the next.
    std::optional<TestProgramFolder> folder_;
};

void SettingsValuesTest::offersTheCornersInListOrder()
{
    QCOMPARE(BalloonCornerChoices(),
             (QStringList{u"Üleval vasakul"_s, u"Üleval paremal"_s, u"All vasakul"_s, u"All paremal"_s}));
}

void SettingsValuesTest::mapsCornerTextsToValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("value");

    // List position and stored number differ: the second text is 3 and the third is 2. Code that
    // stored the index plus one would pass the first and fourth rows and fail the two between.
    QTest::newRow("first of the list") << u"Üleval vasakul"_s << std::optional<int>(1);
    QTest::newRow("second of the list") << u"Üleval paremal"_s << std::optional<int>(3);
    QTest::newRow("third of the list") << u"All vasakul"_s << std::optional<int>(2);
    QTest::newRow("fourth of the list") << u"All paremal"_s << std::optional<int>(4);
    // An empty optional means that the text is none of the four. The rows below show that the
    // match is exact: neither case nor a leading blank is forgiven.
    QTest::newRow("empty") << QString() << std::optional<int>();
    QTest::newRow("other case") << u"all paremal"_s << std::optional<int>();
    QTest::newRow("a blank before") << u" All paremal"_s << std::optional<int>();
    QTest::newRow("typed") << u"keskel"_s << std::optional<int>();
}

void SettingsValuesTest::mapsCornerTextsToValues()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, value);
    QCOMPARE(BalloonCornerValue(text), value);
    // The way back from number to text is checked just where there is a number to send.
    if (value)
        QCOMPARE(BalloonCornerText(*value), text);
}

void SettingsValuesTest::readsTheShownChannels_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("names");

    const QString names = u"[kanalinimed]\r\netv=ETV\r\ntv3=TV 3 Õhtu\r\n"_s;
    // The codes k2 and pbk have no key in [kanalinimed] and are shown by their code. A channel
    // listed twice stays twice, and key 6 lies past the count of 5.
    QTest::newRow("five shown") << u"[kanalactive]\r\n0=5\r\n1=etv\r\n2=k2\r\n3=tv3\r\n4=etv\r\n5=pbk\r\n6=0\r\n"_s + names
                                << QStringList{u"etv"_s, u"k2"_s, u"tv3"_s, u"etv"_s, u"pbk"_s}
                                << QStringList{u"ETV"_s, u"k2"_s, u"TV 3 Õhtu"_s, u"ETV"_s, u"pbk"_s};
    // A missing key ("Puudub" to the reader) names no channel and is not listed.
    QTest::newRow("no count") << u"[kanalactive]\r\n1=etv\r\n"_s + names << QStringList{u"etv"_s}
                              << QStringList{u"ETV"_s};
    // A null text, not merely an empty one: the test asks isNull() and then writes no settings
    // file at all.
    QTest::newRow("no file") << QString() << QStringList() << QStringList();
    QTest::newRow("a count that is no number") << u"[kanalactive]\r\n0=viis\r\n"_s << QStringList() << QStringList();
    QTest::newRow("a missing key") << u"[kanalactive]\r\n0=3\r\n1=a\r\n3=c\r\n"_s
                                   << QStringList{u"a"_s, u"c"_s} << QStringList{u"a"_s, u"c"_s};
    // Of six keys one is left. "Puudub" in either case, 100, 0 and a blank are passed over, and
    // the entries after them close up.
    QTest::newRow("codes that name no channel")
        << u"[kanalactive]\r\n0=6\r\n1=Puudub\r\n2=100\r\n3=0\r\n4=etv\r\n5=PUUDUB\r\n6= \r\n"_s + names
        << QStringList{u"etv"_s} << QStringList{u"ETV"_s};
    // The count rules over the keys: key 1 is present, yet a count of zero lists nothing. A
    // negative count in the next row does the same.
    QTest::newRow("none") << u"[kanalactive]\r\n0=0\r\n1=a\r\n"_s << QStringList() << QStringList();
    QTest::newRow("a negative count") << u"[kanalactive]\r\n0=-4\r\n1=a\r\n"_s << QStringList() << QStringList();
    // KeyLines() has already replaced its own markers, so the "%1" still standing is the count,
    // which each row below fills in.
    const QString full = u"[kanalactive]\r\n0=%1\r\n"_s + KeyLines(1, 60, u"c%1"_s).join(u"\r\n"_s);
    QTest::newRow("53") << full.arg(53) << Numbered(u"c"_s, 1, 53) << Numbered(u"c"_s, 1, 53);
    QTest::newRow("more than 53") << full.arg(60) << Numbered(u"c"_s, 1, 53) << Numbered(u"c"_s, 1, 53);
    // Sixty keys are in the file, so the stop at 53 comes from the limit and not from a lack of
    // keys. Two billion still fits an int, and the read must not follow such a count.
    QTest::newRow("two billion") << full.arg(2000000000) << Numbered(u"c"_s, 1, 53) << Numbered(u"c"_s, 1, 53);
}

void SettingsValuesTest::readsTheShownChannels()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, names);
    if (!settings.isNull())
        folder_->WriteSettings(settings.toStdString());

    const ChannelColumn shown = ReadShownChannels(IniFile(SettingsFile()));
    QCOMPARE(CodeList(shown), codes);
    QCOMPARE(Names(shown), names);
}

void SettingsValuesTest::readsAllChannelsOfTheDay_data()
{
    QTest::addColumn<QString>("day");   // null: no day file
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("in file order") << u"[info]\r\nolemas=1\r\n0=3\r\n1=tv3\r\n2=etv\r\n3=uus\r\n"_s
                                   << QStringList{u"tv3"_s, u"etv"_s, u"uus"_s}
                                   << QStringList{u"TV 3"_s, u"ETV"_s, u"uus"_s};
    QTest::newRow("no day file") << QString() << QStringList() << QStringList();
    // Without a count the day's list is empty, although key 1 is there. The shown channels differ:
    // the row "no count" above still lists its key.
    QTest::newRow("no count") << u"[info]\r\n1=tv3\r\n"_s << QStringList() << QStringList();
    QTest::newRow("a missing key") << u"[info]\r\n0=3\r\n1=tv3\r\n3=etv\r\n"_s
                                   << QStringList{u"tv3"_s, u"etv"_s} << QStringList{u"TV 3"_s, u"ETV"_s};
    // Duplicates are told without regard to case and the first spelling stays: tv3 is kept and TV3
    // dropped. With Puudub and 100 gone, five keys give two channels.
    QTest::newRow("each once, no placeholder") << u"[info]\r\n0=5\r\n1=tv3\r\n2=Puudub\r\n3=TV3\r\n4=etv\r\n5=100\r\n"_s
                                               << QStringList{u"tv3"_s, u"etv"_s} << QStringList{u"TV 3"_s, u"ETV"_s};
    // The count is no promise that the keys exist: the result ends with the two that do.
    QTest::newRow("a count past the last key") << u"[info]\r\n0=2000000000\r\n1=tv3\r\n2=etv\r\n"_s
                                               << QStringList{u"tv3"_s, u"etv"_s}
                                               << QStringList{u"TV 3"_s, u"ETV"_s};
    QTest::newRow("a count short of the keys") << u"[info]\r\n0=1\r\n1=tv3\r\n2=etv\r\n"_s
                                               << QStringList{u"tv3"_s} << QStringList{u"TV 3"_s};
    QTest::newRow("a code in Windows-1257") << u"[info]\r\n0=1\r\n1=\xe4ri\r\n"_s << QStringList{u"äri"_s}
                                            << QStringList{u"Äri TV"_s};
}

void SettingsValuesTest::readsAllChannelsOfTheDay()
{
    QFETCH(QString, day);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, names);
    // Names in UTF-8 and the code "äri" as a Windows-1257 byte.
    folder_->WriteSettings("[kanalinimed]\r\netv=ETV\r\ntv3=TV 3\r\n\xe4ri=\xc3\x84ri TV\r\n");
    // toLatin1() turns each character up to U+00FF into the one byte of that value, so "ä" is
    // written as E4. toStdString() on the QString itself would write two UTF-8 bytes, and the code
    // would no longer match the E4 key in the settings.
    if (!day.isNull())
        folder_->WriteDay(Today, day.toLatin1().toStdString());

    const ChannelColumn all = ReadAllChannels(IniFile(DayFile(Today)), IniFile(SettingsFile()));
    QStringList decoded;
    // Codes are held as the bytes of the file, so they are decoded here the same way they were
    // written.
    for (const std::string& code : all.codes)
        decoded << QString::fromLatin1(code);
    QCOMPARE(decoded, codes);
    QCOMPARE(Names(all), names);
}

void SettingsValuesTest::showsChannelsUpToTheRowsOfTheMainWindow()
{
    const ChannelColumn all = Column(u"abc"_s);
    ChannelColumn shown;
    QVERIFY(ShowChannel(shown, all, 1));
    QVERIFY(ShowChannel(shown, all, 1));   // the same channel twice
    // The list has three channels, so rows 0 to 2 are valid; -1 and 3 lie just outside and must
    // leave the shown list unchanged.
    QVERIFY(!ShowChannel(shown, all, -1));
    QVERIFY(!ShowChannel(shown, all, 3));
    QCOMPARE(Codes(shown), u"bb"_s);
    QCOMPARE(Names(shown), (QStringList{u"B"_s, u"B"_s}));

    // Two entries are there already, so the loop adds 51. Should the two functions disagree on the
    // limit, QVERIFY ends the test instead of looping for ever.
    while (CanShowAnotherChannel(shown))
        QVERIFY(ShowChannel(shown, all, 0));
    QCOMPARE(shown.Count(), 53);
    // Row 2 exists in the full list, so this refusal can come from the limit alone.
    QVERIFY(!ShowChannel(shown, all, 2));
    QCOMPARE(shown.Count(), 53);
    QCOMPARE(shown.names.size(), std::size_t(53));
}

void SettingsValuesTest::hidesTheSelectedEntry_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("after");

    QTest::newRow("the first") << 0 << true << u"bca"_s;
    // Hiding goes by row, not by code: row 3 of "abca" is the second a, and the first one stays.
    QTest::newRow("one shown twice") << 3 << true << u"abc"_s;
    QTest::newRow("no selection") << -1 << false << u"abca"_s;
    QTest::newRow("past the end") << 4 << false << u"abca"_s;
}

void SettingsValuesTest::hidesTheSelectedEntry()
{
    QFETCH(int, row);
    QFETCH(bool, hidden);
    QFETCH(QString, after);
    ChannelColumn shown = Column(u"abca"_s);
    QCOMPARE(HideChannel(shown, row), hidden);
    QCOMPARE(Codes(shown), after);
    // Column() makes the expected names from the expected codes, which proves that the name went
    // with its code.
    QCOMPARE(Names(shown), Names(Column(after)));
}

void SettingsValuesTest::movesEntriesWithTheirCodes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("by");
    // The row where the entry stands afterwards, for the selection to follow; empty when nothing
    // moved.
    QTest::addColumn<std::optional<int>>("to");
    QTest::addColumn<QString>("after");

    QTest::newRow("the first down") << 0 << 1 << std::optional<int>(1) << u"bac"_s;
    QTest::newRow("the last up") << 2 << -1 << std::optional<int>(1) << u"acb"_s;
    QTest::newRow("the first up") << 0 << -1 << std::optional<int>() << u"abc"_s;
    QTest::newRow("the last down") << 2 << 1 << std::optional<int>() << u"abc"_s;
    // Row -1 moved by 1 would land on row 0, which is valid. Checking the target alone would not
    // catch this, so the starting row has to be checked too.
    QTest::newRow("no selection") << -1 << 1 << std::optional<int>() << u"abc"_s;
}

void SettingsValuesTest::movesEntriesWithTheirCodes()
{
    QFETCH(int, row);
    QFETCH(int, by);
    QFETCH(std::optional<int>, to);
    QFETCH(QString, after);
    ChannelColumn shown = Column(u"abc"_s);
    QCOMPARE(MoveChannel(shown, row, by), to);
    QCOMPARE(Codes(shown), after);
    QCOMPARE(Names(shown), Names(Column(after)));
}

void SettingsValuesTest::renamesEveryShownEntryOfTheCode()
{
    ChannelColumn all = Column(u"abc"_s);
    ChannelColumn shown = Column(u"bab"_s);
    shown.codes[2] = "B";   // another code, by case only
    // The shown codes are now b, a, B. The first takes the new name and the third keeps "B", since
    // codes are compared here by exact case.
    RenameChannel(all, shown, "b", u"Bee"_s);
    QCOMPARE(Names(all), (QStringList{u"A"_s, u"Bee"_s, u"C"_s}));
    QCOMPARE(Names(shown), (QStringList{u"Bee"_s, u"A"_s, u"B"_s}));
    QCOMPARE(Codes(all), u"abc"_s);
}

void SettingsValuesTest::storesTheChannelsAndTheAppearance_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<AppearanceValues>("values");
    QTest::addColumn<QStringList>("channelLines");
    QTest::addColumn<QStringList>("settingLines");

    const AppearanceValues plain{false, false, false, u"100"_s, u"100"_s, u"Üleval vasakul"_s, u"Üleval vasakul"_s};
    const QStringList plainLines{u"aontop=0"_s,      u"startmin=0"_s, u"updateprompt=0"_s, u"b1reapikkus=100"_s,
                                 u"b2reapikkus=100"_s, u"b1tyyp=1"_s,   u"b2tyyp=1"_s};
    // The count and all 53 rows are written, 54 lines in all. Rows past the count get 0, which a
    // read takes for no channel, so codes of a longer list stored earlier do not linger.
    QTest::newRow("five shown") << 5 << plain
                                << (QStringList{u"0=5"_s} + KeyLines(1, 5, u"c%1"_s) + KeyLines(6, 53, u"0"_s))
                                << plainLines;
    QTest::newRow("53 shown") << 53 << plain
                              << (QStringList{u"0=53"_s} + KeyLines(1, 53, u"c%1"_s))
                              << plainLines;
    QTest::newRow("none shown") << 0 << plain
                                << (QStringList{u"0=0"_s} + KeyLines(1, 53, u"0"_s))
                                << plainLines;
    const QStringList oneShown = QStringList{u"0=1"_s, u"1=c1"_s} + KeyLines(2, 53, u"0"_s);
    QTest::newRow("every box set")
        << 1 << AppearanceValues{true, true, true, u"40"_s, u"7"_s, u"All paremal"_s, u"All vasakul"_s} << oneShown
        << QStringList{u"aontop=1"_s,     u"startmin=1"_s, u"updateprompt=1"_s, u"b1reapikkus=40"_s,
                       u"b2reapikkus=7"_s, u"b1tyyp=4"_s,   u"b2tyyp=2"_s};
    // Lengths go out unchecked, even "ab" or nothing. A corner text without a number yields no
    // b1tyyp or b2tyyp line, so five lines are expected instead of seven.
    QTest::newRow("lengths as typed, corners none of the four")
        << 1 << AppearanceValues{false, true, false, u"ab"_s, QString(), u"keskel"_s, QString()} << oneShown
        << QStringList{u"aontop=0"_s, u"startmin=1"_s, u"updateprompt=0"_s, u"b1reapikkus=ab"_s, u"b2reapikkus="_s};
}

void SettingsValuesTest::storesTheChannelsAndTheAppearance()
{
    QFETCH(int, shown);
    QFETCH(AppearanceValues, values);
    QFETCH(QStringList, channelLines);
    QFETCH(QStringList, settingLines);
    std::vector<std::string> codes;
    for (int k = 1; k <= shown; ++k)
        codes.push_back("c" + std::to_string(k));

    QStringList channels;
    QStringList settings;
    for (const SettingWrite& write : SettingsDialogWrites(codes, values)) {
        // Anything outside [kanalactive] lands in the settings list, hence the check of the
        // section name that follows.
        const QString line = QString::fromStdString(write.key) + u'=' + QString::fromStdString(write.value);
        (write.section == "kanalactive" ? channels : settings) << line;
        QVERIFY(write.section == "kanalactive" || write.section == "seaded");
        QVERIFY2(write.section == "seaded" || settings.isEmpty(), "the channels come first");
    }
    // Whole lists are compared, so a missing, doubled or misplaced write fails as well as a wrong
    // value.
    QCOMPARE(channels, channelLines);
    QCOMPARE(settings, settingLines);
}

// Runs with a QCoreApplication and so needs no display. The moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SettingsValuesTest)
#include "settingsvalues.moc"
