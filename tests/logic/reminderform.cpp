// The reminders page's logic: the listed line of an entry, which typed
// reminders are stored and how, which file position a listed line stands
// for, and a programme's calendar date.
#include "data/codepage.h"
#include "reminders/reminderform.h"

#include <QTest>

#include <time.h>

using namespace Qt::StringLiterals;
using namespace kavalo;

// Lets the enum be stored in a test data column, which addColumn and QFETCH do through the
// metatype system.
Q_DECLARE_METATYPE(ReminderBox)

namespace {

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// The clocks go forward at 03:00 on this day in Estonia.
const QDate SummerTimeStarts(2025, 3, 30);
// Half a minute past 20:00, so the rows can tell the minute already begun, 20:00, which is
// refused, from the next one, 20:01, which is accepted.
const QDateTime Evening(QDate(2025, 3, 14), QTime(20, 0, 30));

} // namespace

class ReminderFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests and fixes the time zone, so the rows about the skipped hour do
    // not depend on the machine's own setting.
    void initTestCase()
    {
        // Changing the variable is not enough by itself: tzset makes the C library take up the new
        // zone.
        qputenv("TZ", "Europe/Tallinn");
        ::tzset();
        // 03:30 does not exist on this day in Estonia, and QDateTime shows that either as invalid
        // or as a shifted time. If it reads back as 03:30, the zone is not in effect and the clock
        // rows would prove nothing.
        QVERIFY(!QDateTime(SummerTimeStarts, QTime(3, 30)).isValid() ||
                QDateTime(SummerTimeStarts, QTime(3, 30)).time() != QTime(3, 30));
    }

    void listsAnEntryInOneLine_data();
    void listsAnEntryInOneLine();
    void storesAnAcceptedReminder_data();
    void storesAnAcceptedReminder();
    void refusesAReminderThatCannotFire_data();
    void refusesAReminderThatCannotFire();
    void neverStoresTheHint_data();
    void neverStoresTheHint();
    void fitsAListingsDescription_data();
    void fitsAListingsDescription();
    void findsThePositionToRemove_data();
    void findsThePositionToRemove();
    void datesAProgrammeByItsBroadcastDay_data();
    void datesAProgrammeByItsBroadcastDay();
};

// An entry is stamp|title|description|channel, the stamp being hour:minute:day:month:year. The
// line shows day.month hour:minute channel - title and leaves out the year and the description.
void ReminderFormTest::listsAnEntryInOneLine_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("a whole entry") << QByteArray("20:05:03:02:2005|News|About the day|TV1")
                                   << QByteArray("03.02 20:05 TV1 - News");
    // The byte f5 is õ in Windows-1257. The line is built from raw bytes without decoding, so it
    // comes out unchanged.
    QTest::newRow("bytes stay as they are")
        << QByteArray("21:00:24:12:2025|J\xf5ulud||ETV2") << QByteArray("24.12 21:00 ETV2 - J\xf5ulud");
    QTest::newRow("a stamp written with one digit") << QByteArray("9:5:3:2:2005|Uudised||ETV")
                                                    << QByteArray("3.2 9:5 ETV - Uudised");
    // The channel is the fourth field counted from the front, c, and not the last one, d.
    QTest::newRow("more fields than four") << QByteArray("20:05:03:02:2005|a|b|c|d") << QByteArray("03.02 20:05 c - a");
    QTest::newRow("without a channel") << QByteArray("20:05:03:02:2005|Uudised|kirjeldus")
                                       << QByteArray("03.02 20:05  - Uudised");
    QTest::newRow("the stamp alone") << QByteArray("20:05:03:02:2005") << QByteArray("03.02 20:05  - ");
    // Parts missing from the stamp leave their place blank while the separators stay, so a damaged
    // entry still gets a line that can be selected and removed.
    QTest::newRow("a stamp of two parts") << QByteArray("20:05|Uudised||ETV") << QByteArray(". 20:05 ETV - Uudised");
    QTest::newRow("an empty stamp") << QByteArray("::::|Uudised||ETV") << QByteArray(". : ETV - Uudised");
    QTest::newRow("an empty entry") << QByteArray("") << QByteArray(". :  - ");
    // The 0 that a removal leaves behind is read as a stamp with an hour alone.
    QTest::newRow("a freed slot's 0") << QByteArray("0") << QByteArray(". 0:  - ");
}

void ReminderFormTest::listsAnEntryInOneLine()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, line);
    QCOMPARE(Bytes(ReminderListLine(entry.toStdString())), line);
}

// Each row gives the boxes as typed and the exact bytes expected in the file. The moment now is
// passed in, so the results do not depend on the day the test runs.
void ReminderFormTest::storesAnAcceptedReminder_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("entry");

    // The text fits Windows-1257, so ä is the one byte e4. The e after it is written as \x65
    // because a plain e would be read as another digit of the hex escape.
    QTest::newRow("two digits each") << Evening << u"21"_s << u"30"_s << u"14"_s << u"03"_s << u"2025"_s << u"ETV"_s
                                     << u"Uudised"_s << u"Päeva tähtsamad"_s
                                     << QByteArray("21:30:14:03:2025|Uudised|P\xe4\x65va t\xe4htsamad|ETV");
    // Single digits are padded to two, which gives each stored stamp the same 16 characters.
    QTest::newRow("one digit padded") << Evening << u"9"_s << u"5"_s << u"3"_s << u"4"_s << u"2025"_s << u"ETV"_s
                                      << u"a"_s << u""_s << QByteArray("09:05:03:04:2025|a||ETV");
    QTest::newRow("blanks around numbers forgiven") << Evening << u" 21 "_s << u"30 "_s << u" 14"_s << u"3"_s
                                                    << u"2025 "_s << u"ETV"_s << u"a"_s << u""_s
                                                    << QByteArray("21:30:14:03:2025|a||ETV");
    // Only 30 seconds after Evening, yet accepted: the reminder's minute has not begun.
    QTest::newRow("the next minute") << Evening << u"20"_s << u"01"_s << u"14"_s << u"03"_s << u"2025"_s << u""_s
                                     << u"a"_s << u""_s << QByteArray("20:01:14:03:2025|a||");
    QTest::newRow("after midnight") << Evening << u"00"_s << u"30"_s << u"15"_s << u"03"_s << u"2025"_s
                                    << u"TV3"_s << u"Öökino"_s << u""_s << QByteArray("00:30:15:03:2025|\xd6\xf6kino||TV3");
    QTest::newRow("a leap day") << Evening << u"12"_s << u"00"_s << u"29"_s << u"02"_s << u"2028"_s << u"ETV"_s
                                << u"a"_s << u""_s << QByteArray("12:00:29:02:2028|a||ETV");
    // Cyrillic has no place in Windows-1257, so the entry is stored as UTF-8, title and channel
    // alike.
    QTest::newRow("text without Windows-1257 goes as UTF-8")
        << Evening << u"21"_s << u"30"_s << u"14"_s << u"03"_s << u"2025"_s << u"Первый"_s << u"Новости"_s
        << u""_s << Bytes(u"21:30:14:03:2025|Новости||Первый"_s.toStdString());
    // The clocks jump from 03:00 to 04:00, so 04:00 is the first time that exists after the gap.
    QTest::newRow("an hour after the clocks went forward")
        << QDateTime(SummerTimeStarts, QTime(1, 0)) << u"04"_s << u"00"_s << u"30"_s << u"03"_s << u"2025"_s
        << u""_s << u"a"_s << u""_s << QByteArray("04:00:30:03:2025|a||");
}

void ReminderFormTest::storesAnAcceptedReminder()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, channel);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QByteArray, entry);

    // The form is filled by position: channel, the five time boxes, title, description, and last
    // the title of a pre-fill, which is left empty here.
    const auto checked = CheckNewReminder({channel, hour, minute, day, month, year, title, description, {}}, now);
    const auto* accepted = std::get_if<AcceptedReminder>(&checked);
    // The conditional matters: std::get on the alternative not held throws, so the refusal's
    // message may be fetched only when there is a refusal.
    QVERIFY2(accepted, accepted ? "" : qPrintable(std::get<RefusedReminder>(checked).message));
    QCOMPARE(Bytes(accepted->entry), entry);
    // The boxes as they went into the stamp.
    const ReminderForm& stored = accepted->stored;
    // The stored form must carry the padded values, not the typed ones: a typed 9 comes back as
    // 09. The stamp is 16 characters, four pairs of digits, four colons and a year of four.
    QCOMPARE(stored.hour + u':' + stored.minute + u':' + stored.day + u':' + stored.month + u':' + stored.year,
             QString::fromLatin1(entry.left(16)));
}

// Each row expects one message and the box it belongs to. The boxes are checked in a fixed order,
// so the first wrong one is named even when others are wrong too.
void ReminderFormTest::refusesAReminderThatCannotFire_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<ReminderBox>("box");
    QTest::addColumn<QString>("message");

    // Varies the time boxes only. The channel and title are acceptable, so a refusal can come from
    // the time alone; the moment defaults to Evening.
    const auto row = [](const char* name, QString hour, QString minute, QString day, QString month, QString year,
                        ReminderBox box, QString message, QDateTime now = Evening) {
        QTest::newRow(name) << now << hour << minute << day << month << year << u"ETV"_s << u"Uudised"_s << u""_s
                            << box << message;
    };
    const QString hourRange = u"Tund peab olema arv 0 kuni 23"_s;
    const QString minuteRange = u"Minut peab olema arv 0 kuni 59"_s;
    const QString dayRange = u"Päev peab olema arv 1 kuni 31"_s;
    const QString monthRange = u"Kuu peab olema arv 1 kuni 12"_s;
    const QString fourDigits = u"Aasta peab olema neljakohaline arv"_s;
    const QString past = u"See aeg on juba möödas"_s;

    // With five boxes wrong at once, the hour is the one reported.
    row("every box empty", u""_s, u""_s, u""_s, u""_s, u""_s, ReminderBox::Hour, hourRange);
    row("the hour empty", u""_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, hourRange);
    row("an hour of letters", u"kl"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, hourRange);
    row("25:00", u"25"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, hourRange);
    // The length is checked as well as the value: 021 would read as 21, but has three digits.
    row("an hour of three digits", u"021"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, hourRange);
    row("a minus hour", u"-1"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, hourRange);
    // These are Arabic-Indic digits for 21. Only 0 to 9 count as digits here, so the box is
    // refused as if it held letters.
    row("digits of another script", u"٢١"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, hourRange);
    row("the minute empty", u"21"_s, u""_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Minute, minuteRange);
    row("minute 60", u"21"_s, u"60"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Minute, minuteRange);
    row("day 0", u"21"_s, u"30"_s, u"0"_s, u"03"_s, u"2025"_s, ReminderBox::Day, dayRange);
    row("day 32", u"21"_s, u"30"_s, u"32"_s, u"03"_s, u"2025"_s, ReminderBox::Day, dayRange);
    row("month 13", u"21"_s, u"30"_s, u"14"_s, u"13"_s, u"2025"_s, ReminderBox::Month, monthRange);
    row("month of letters", u"21"_s, u"30"_s, u"14"_s, u"mä"_s, u"2025"_s, ReminderBox::Month, monthRange);
    row("a year of two digits", u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"25"_s, ReminderBox::Year, fourDigits);
    row("a year of three digits", u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"202"_s, ReminderBox::Year, fourDigits);
    row("a year of five digits", u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"20250"_s, ReminderBox::Year, fourDigits);
    // Each number is within its own range, so only putting them together shows that the date does
    // not exist. The day box is named, and the message shows the date padded.
    row("31.02", u"21"_s, u"30"_s, u"31"_s, u"02"_s, u"2026"_s, ReminderBox::Day,
        u"Sellist kuupäeva ei ole: 31.02.2026"_s);
    row("29.02 of a common year", u"21"_s, u"30"_s, u"29"_s, u"2"_s, u"2027"_s, ReminderBox::Day,
        u"Sellist kuupäeva ei ole: 29.02.2027"_s);
    // 0000 passes as a year of four digits, but QDate has no year 0, so it is refused as a date
    // that does not exist.
    row("the year 0000", u"21"_s, u"30"_s, u"1"_s, u"1"_s, u"0000"_s, ReminderBox::Day,
        u"Sellist kuupäeva ei ole: 01.01.0000"_s);
    // The moment is set to 01:00 that same day, so 03:30 still lies ahead and the refusal can only
    // come from the hour the clocks skip.
    row("a minute the clocks skip", u"03"_s, u"30"_s, u"30"_s, u"03"_s, u"2025"_s, ReminderBox::Hour,
        u"Seda kellaaega sel päeval ei ole: kell keeratakse edasi"_s, QDateTime(SummerTimeStarts, QTime(1, 0)));
    // 20:00:00 is already behind 20:00:30, so the minute now running is too late for a reminder.
    row("the current minute", u"20"_s, u"00"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, past);
    row("an earlier minute today", u"19"_s, u"59"_s, u"14"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, past);
    // The hour box is named for any past time, even when it is the day that lies behind.
    row("yesterday, later in the day", u"23"_s, u"00"_s, u"13"_s, u"03"_s, u"2025"_s, ReminderBox::Hour, past);
    row("last year", u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"2024"_s, ReminderBox::Hour, past);

    // The | separates the fields of an entry, so one inside a text would shift the fields after
    // it. The message names the box by its label.
    const auto pipe = [](const char* name, ReminderBox box, const char* boxName, QString channel, QString hour,
                         QString title, QString description) {
        QTest::newRow(name) << Evening << hour << u"30"_s << u"14"_s << u"03"_s << u"2025"_s << channel << title
                            << description << box << u"Märki | ei saa kasutada (lahter „%1“)"_s.arg(QString::fromUtf8(boxName));
    };
    pipe("| in the channel", ReminderBox::Channel, "Kanal", u"ETV|2"_s, u"21"_s, u"a"_s, u""_s);
    // "2|" is no valid hour either, and the row expects the message about the |, so that check has
    // to come before the one on ranges.
    pipe("| in the hour", ReminderBox::Hour, "Tund", u"ETV"_s, u"2|"_s, u"a"_s, u""_s);
    pipe("| in the title", ReminderBox::Title, "Saade", u"ETV"_s, u"21"_s, u"Tom | Jerry"_s, u""_s);
    pipe("| in the description", ReminderBox::Description, "Kirjeldus", u"ETV"_s, u"21"_s, u"a"_s, u"x|y"_s);

    // Longer than the file gives back: its channel would be lost.
    const auto tooLong = [](const char* name, ReminderBox box, QString title, QString description, int bytes) {
        QTest::newRow(name) << Evening << u"21"_s << u"30"_s << u"14"_s << u"03"_s << u"2025"_s << u"ETV"_s << title
                            << description << box
                            << u"Saade ja kirjeldus on koos liiga pikad: meeldetuletus on %1 baiti, lubatud kuni 2047"_s
                                   .arg(bytes);
    };
    // 16 bytes of stamp, 32768 of title, 7 of description, 3 of channel and 3 separators make
    // 32797. The title, the longer of the two texts, is the box named.
    tooLong("a title of 32 KB", ReminderBox::Title, QString(32768, u'a'), u"Uudised"_s, 16 + 32768 + 7 + 3 + 3);
    // 2025 letters b make 16 + 1 + 2025 + 3 + 3 = 2048 bytes, one over the limit, and here the
    // description is named.
    tooLong("one byte too many", ReminderBox::Description, u"a"_s, QString(2047 - 16 - 3 - 1 - 3 + 1, u'b'), 2048);
}

// A listing's long description is cut to fit, at a character, and the
// reminder is taken; one that fits stays whole.
void ReminderFormTest::fitsAListingsDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("cut");
    // The other parts take 16 + 3 + 7 + 3 = 29 bytes, which leaves 2018 for the description: the
    // entry is exactly 2047 bytes and must not be cut.
    QTest::newRow("fits") << QString(2047 - 16 - 3 - 7 - 3, u'b') << false;
    QTest::newRow("a byte over") << QString(2047 - 16 - 3 - 7 - 3 + 1, u'b') << true;
    // Outside Windows-1257, so each letter takes two bytes as UTF-8. The 3000 letters come to 6000
    // bytes, and a cut that counted letters would leave too much.
    QTest::newRow("letters of two bytes") << QString(3000, u'я') << true;
    // Each of these is four bytes in UTF-8 and a surrogate pair in a QString, so a cut at any odd
    // position would split a character.
    QTest::newRow("letters outside the first plane") << QString::fromUcs4(std::u32string(1500, U'\U0001F4FA').c_str())
                                                     << true;
}

void ReminderFormTest::fitsAListingsDescription()
{
    QFETCH(QString, description);
    QFETCH(bool, cut);
    ReminderForm form{u"ETV"_s, u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, u"Uudised"_s, description, QString()};
    // Changes the form in place, as would happen before the check that refuses an entry of too
    // many bytes.
    FitDescription(form);
    QCOMPARE(form.description != description, cut);
    if (cut) {
        QVERIFY(form.description.endsWith(u'…'));
        // Without the closing … the text must be an unchanged beginning of the original, so
        // shortening may only drop characters from the end.
        QVERIFY(description.startsWith(form.description.chopped(1)));
        // A high surrogate at the end would be the first half of a character whose second half was
        // cut off.
        QVERIFY(!form.description.chopped(1).back().isHighSurrogate());
    }
    const auto checked = CheckNewReminder(form, Evening);
    QVERIFY(std::holds_alternative<AcceptedReminder>(checked));
    const std::string& entry = std::get<AcceptedReminder>(checked).entry;
    QVERIFY(entry.size() <= 2047);
    // Four-byte characters are the tightest case: 503 of them make 2012 bytes, and with 3 for the
    // … and 29 for the rest the entry is 2044, just above the bound of 2043.
    QVERIFY(entry.size() > 2047 - 4 || !cut);   // little more than needed is cut
    // The channel is the last field, the first thing lost from an entry that is too long.
    QVERIFY(entry.ends_with("|ETV"));
}

void ReminderFormTest::refusesAReminderThatCannotFire()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, channel);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(ReminderBox, box);
    QFETCH(QString, message);

    const auto checked = CheckNewReminder({channel, hour, minute, day, month, year, title, description, {}}, now);
    const auto* refused = std::get_if<RefusedReminder>(&checked);
    // As with the accepted rows, the other alternative is fetched only when it is the one held,
    // since std::get would throw otherwise.
    QVERIFY2(refused, refused ? "" : std::get<AcceptedReminder>(checked).entry.c_str());
    QCOMPARE(refused->message, message);
    QCOMPARE(refused->box, box);
}

// The title comes from the box if something real was typed there, otherwise from the pre-fill. The
// hint text and blanks count as nothing typed, and with no pre-fill either the reminder is
// refused.
void ReminderFormTest::neverStoresTheHint_data()
{
    QTest::addColumn<QString>("title");            // the title box
    QTest::addColumn<QString>("programmeTitle");   // a pre-fill's
    QTest::addColumn<QString>("stored");           // empty: refused

    QTest::newRow("typed") << u"Uudised"_s << QString() << u"Uudised"_s;
    QTest::newRow("typed over a pre-fill") << u"Minu saade"_s << u"Uudised"_s << u"Minu saade"_s;
    QTest::newRow("emptied after a pre-fill") << QString() << u"Uudised"_s << u"Uudised"_s;
    // The hint standing in the box is not a title, so the pre-fill's title is stored as if the box
    // were empty.
    QTest::newRow("the hint after a pre-fill") << ReminderTitleHint << u"Uudised"_s << u"Uudised"_s;
    QTest::newRow("the hint alone") << ReminderTitleHint << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("blanks") << u"  "_s << QString() << QString();
}

void ReminderFormTest::neverStoresTheHint()
{
    QFETCH(QString, title);
    QFETCH(QString, programmeTitle);
    QFETCH(QString, stored);
    const auto checked = CheckNewReminder(
        {u"ETV"_s, u"21"_s, u"30"_s, u"14"_s, u"03"_s, u"2025"_s, title, QString(), programmeTitle}, Evening);
    // An empty expected title marks a refusal, which must ask for the title and point at its box.
    if (stored.isEmpty()) {
        const auto* refused = std::get_if<RefusedReminder>(&checked);
        QVERIFY(refused);
        QCOMPARE(refused->message, u"Kirjuta saate nimi"_s);
        QCOMPARE(refused->box, ReminderBox::Title);
        return;
    }
    const auto* accepted = std::get_if<AcceptedReminder>(&checked);
    QVERIFY(accepted);
    QCOMPARE(accepted->stored.title, stored);
    // The stored form and the entry are checked separately: both must carry the title chosen, not
    // the content of the box.
    QCOMPARE(DecodeText(accepted->entry), u"21:30:14:03:2025|"_s + stored + u"||ETV"_s);
}

// The file may have changed since the list was shown, so a position alone could remove the wrong
// reminder. The listed position counts only while it still holds the same entry; otherwise the
// first equal entry is taken, or none.
void ReminderFormTest::findsThePositionToRemove_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("position");   // 0: none

    const QStringList abc{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("still in its place") << abc << 2 << u"b"_s << 2;
    // Position 3 is past the end of the two entries left, so it must not be read; the search then
    // finds c at 2.
    QTest::newRow("moved up after an earlier one fired") << QStringList{u"b"_s, u"c"_s} << 3 << u"c"_s << 2;
    QTest::newRow("its place holds the next one") << QStringList{u"b"_s, u"c"_s} << 2 << u"b"_s << 1;
    QTest::newRow("gone") << QStringList{u"b"_s, u"c"_s} << 1 << u"a"_s << 0;
    QTest::newRow("an empty file") << QStringList{} << 1 << u"a"_s << 0;
    // Equal entries stand at 2 and 3. The listed place, 3, is tried before the search, which would
    // stop at 2.
    QTest::newRow("of two equal, its own place first") << QStringList{u"a"_s, u"b"_s, u"b"_s} << 3 << u"b"_s << 3;
    QTest::newRow("of two equal, the first when its place moved")
        << QStringList{u"b"_s, u"x"_s, u"b"_s} << 2 << u"b"_s << 1;
    QTest::newRow("an empty line for a missing key") << QStringList{u"a"_s, u""_s} << 2 << u""_s << 2;
}

void ReminderFormTest::findsThePositionToRemove()
{
    QFETCH(QStringList, entries);
    QFETCH(int, listed);
    QFETCH(QString, entry);
    QFETCH(int, position);

    std::vector<std::string> file;
    for (const QString& e : entries)
        file.push_back(e.toStdString());
    // Positions start at 1, as the keys in the file do, so 0 can stand for no result.
    QCOMPARE(PositionToRemove(file, listed, entry.toStdString()).value_or(0), position);
}

// A broadcast day runs from 05:00 to 04:59 the next morning. Start times before 05:00 therefore
// fall on the calendar day after the broadcast date.
void ReminderFormTest::datesAProgrammeByItsBroadcastDay_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("broadcastDate");
    QTest::addColumn<QDate>("date");

    const QDate day(2025, 3, 14);
    QTest::newRow("the evening") << u"21:30"_s << day << day;
    QTest::newRow("the morning") << u"05:00"_s << day << day;
    QTest::newRow("one minute before midnight") << u"23:59"_s << day << day;
    QTest::newRow("midnight") << u"00:00"_s << day << day.addDays(1);
    QTest::newRow("after midnight") << u"00:30"_s << day << day.addDays(1);
    QTest::newRow("the last of the small hours") << u"04:59"_s << day << day.addDays(1);
    // Compared as text, 2:15 would sort after 05:00; read as a number, its hour falls in the small
    // hours.
    QTest::newRow("one digit hour after midnight") << u"2:15"_s << day << day.addDays(1);
    QTest::newRow("over the year's end") << u"01:00"_s << QDate(2025, 12, 31) << QDate(2026, 1, 1);
    QTest::newRow("a time that does not read") << u"kell"_s << day << day;
    // An hour without a minute is not read as a time. Otherwise 01 would move the programme to the
    // next day.
    QTest::newRow("no minute") << u"01"_s << day << day;
}

void ReminderFormTest::datesAProgrammeByItsBroadcastDay()
{
    QFETCH(QString, start);
    QFETCH(QDate, broadcastDate);
    QFETCH(QDate, date);
    QCOMPARE(ProgrammeDate(start.toStdString(), broadcastDate), date);
}

// Makes no application object, which these tests can do without: they work on values and touch
// neither events nor windows.
QTEST_APPLESS_MAIN(ReminderFormTest)
#include "reminderform.moc"
