// The day texts meet the program's own on-air choice: for every minute of
// every day a listing covers, ChooseOnAirRow on the stored day file names
// the programme the listing has on air, or shows "----" / "Saateid ei ole"
// where it has nothing.
#include "xmltv/daytexts.h"
#include "xmltv/xmltvfeed.h"
#include "xmltv/xmltvreader.h"

#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/dayfile.h"
#include "data/dayfilefaults.h"
#include "data/daytext.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "onair/onairchoice.h"
#include "support/onairfiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimeZone>

#include <filesystem>
#include <optional>

using namespace kavalo;
using namespace Qt::StringLiterals;
using namespace kavalo::feed;
using kavalo::testing::TestProgramFolder;

namespace {

// Small XMLTV documents are built here, turned into day texts and read back the way the program
// reads its day files. The largest test runs the feed writer on two days of three channels, stores
// its output in a program folder and steps a test clock through it minute by minute, comparing the
// program's choice with OnAir, a plain model that works from the same list of shows. The other
// tests feed ReadXmltv and DayTexts from memory to check placement, the entry limit, the encoding,
// writing in pieces and the order on clock-change nights. Local times are in this zone, and a
// broadcast day runs from 05:00 to 05:00.
const QTimeZone Tallinn(QByteArrayLiteral("Europe/Tallinn"));

QDateTime At(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute, second), Tallinn);
}

// How a time is written in the document: XMLTV allows all of these.
enum class Form { Plus0200, Utc, UtcShort, Plus0000, Plus0300, Named };

// The forms spell the same instant differently. 06:15 on 14 January in Tallinn is "20250114061500
// +0200", "20250114041500" in UTC without a zone, or "20250114071500+0300" with no blank before
// the offset. UtcShort and Named leave out the seconds, so they suit times on a whole minute.
QString Written(const QDateTime& time, Form form)
{
    switch (form) {
    case Form::Plus0200:
        return time.toOffsetFromUtc(7200).toString(u"yyyyMMddHHmmss") + QStringLiteral(" +0200");
    case Form::Utc:
        return time.toUTC().toString(u"yyyyMMddHHmmss");
    case Form::UtcShort:
        return time.toUTC().toString(u"yyyyMMddHHmm");
    case Form::Plus0000:
        return time.toUTC().toString(u"yyyyMMddHHmmss") + QStringLiteral(" +0000");
    case Form::Plus0300:
        return time.toOffsetFromUtc(10800).toString(u"yyyyMMddHHmmss") + QStringLiteral("+0300");
    case Form::Named:
        return time.toOffsetFromUtc(7200).toString(u"yyyyMMddHHmm") + QStringLiteral(" EET");
    }
    // Reached just for a value outside the enumerators, as each case returns.
    return QString();
}

// One programme of the listing, used twice: Document writes it as XML, and OnAir reads it as the
// expected truth.
struct Show {
    // An index into both Ids and Codes.
    int channel;                     // 0 to 2
    QDateTime start;
    std::optional<QDateTime> stop;   // none: until the next one starts
    QString title;
    Form form = Form::Plus0200;
};

// Ids and Codes run in parallel: the listing's channel id and the program's code for it. The same
// order is used in the settings, so row 1 on screen is index 0 here. One id has a blank in it,
// which the channels file must carry through.
const QStringList Ids = {QStringLiteral("etv.ee"), QStringLiteral("Kanal 2"), QStringLiteral("tv3.ee")};
const QStringList Codes = {QStringLiteral("etv"), QStringLiteral("k2"), QStringLiteral("tv3")};

// Two whole broadcast days, 14 and 15 January 2025, of three channels, and
// the edges of the days around them.
std::vector<Show> TwoDays()
{
    // The first show starts at 04:30 on the 14th, which still belongs to the broadcast day of the
    // 13th, so three day texts come of these shows. Where shows overlap, the one that started last
    // wins and the longer one resumes: at 12:10 on the 14th "Eriuudised" is on air, and at 12:30
    // "Kevade" is back until 13:00.
    return {
        // ETV: a night programme across 05:00, a gap, one without a stop, an
        // overlap, a film across midnight, a night across the next 05:00.
        {0, At(1, 14, 4, 30), At(1, 14, 6, 15), QStringLiteral("Öömuusika")},
        {0, At(1, 14, 6, 15), At(1, 14, 9, 0), QStringLiteral("Terevisioon"), Form::Utc},
        {0, At(1, 14, 9, 30), At(1, 14, 10, 0), QStringLiteral("Prillitoos"), Form::UtcShort},
        {0, At(1, 14, 10, 0), std::nullopt, QStringLiteral("Uudised ilma lõputa")},
        {0, At(1, 14, 11, 0), At(1, 14, 13, 0), QStringLiteral("Kevade"), Form::Plus0300},
        {0, At(1, 14, 12, 0), At(1, 14, 12, 30), QStringLiteral("Eriuudised"), Form::Named},
        {0, At(1, 14, 13, 0), At(1, 14, 23, 30), QStringLiteral("Pikk päev"), Form::Plus0000},
        {0, At(1, 14, 23, 30), At(1, 15, 1, 30), QStringLiteral("Öökino")},
        {0, At(1, 15, 1, 30), At(1, 15, 5, 30), QStringLiteral("Öömuusika 2")},
        {0, At(1, 15, 5, 30), At(1, 15, 14, 0), QStringLiteral("Hommik"), Form::Utc},
        // Two that start alike: the later in the document is on air.
        {0, At(1, 15, 14, 0), At(1, 15, 15, 0), QStringLiteral("Kordus A")},
        {0, At(1, 15, 14, 0), At(1, 15, 15, 0), QStringLiteral("Kordus B")},
        {0, At(1, 15, 15, 0), At(1, 15, 22, 0), QStringLiteral("Pärastlõuna")},
        {0, At(1, 15, 22, 0), At(1, 16, 4, 0), QStringLiteral("Viimane")},
        // Kanal 2: a gap over midnight; the last without a stop runs to the
        // end of its broadcast day.
        {1, At(1, 14, 7, 0), At(1, 14, 22, 0), QStringLiteral("Kanal 2 päev"), Form::Plus0000},
        {1, At(1, 14, 22, 0), At(1, 14, 23, 45), QStringLiteral("Õhtu!")},
        {1, At(1, 15, 0, 15), At(1, 15, 3, 0), QStringLiteral("Öö | ja päev")},
        {1, At(1, 15, 6, 0), At(1, 15, 18, 0), QStringLiteral("Hommikust õhtuni"), Form::Plus0300},
        // A long one that a short one interrupts twice.
        {1, At(1, 15, 18, 0), At(1, 15, 23, 0), QStringLiteral("Maraton")},
        {1, At(1, 15, 19, 0), At(1, 15, 19, 10), QStringLiteral("Uudised 19")},
        {1, At(1, 15, 21, 0), At(1, 15, 21, 5), QStringLiteral("Uudised 21")},
        {1, At(1, 15, 23, 0), std::nullopt, QStringLiteral("Öine kordus")},
        // TV3: nothing on the 14th; starts within a minute on the 15th.
        {2, At(1, 15, 8, 0), At(1, 15, 10, 0, 30), QStringLiteral("Hommik TV3-s")},
        {2, At(1, 15, 10, 0, 30), At(1, 15, 12, 0), QStringLiteral("Õnneratas")},
        {2, At(1, 15, 12, 0), At(1, 15, 12, 0, 40), QStringLiteral("Välk")},
        {2, At(1, 15, 12, 0, 40), At(1, 16, 2, 0), QStringLiteral("Kõik päev")},
    };
}

// Keeps the document well formed whatever characters a title or id contains.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// The document, with a few programmes that must be skipped.
QByteArray Document(const std::vector<Show>& shows)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n");
    for (const QString& id : Ids)
        xml += QStringLiteral("  <channel id=\"%1\"><display-name>%1</display-name></channel>\n").arg(Escaped(id));
    for (const Show& show : shows) {
        xml += QStringLiteral("  <programme start=\"%1\"").arg(Written(show.start, show.form));
        // Without a stop the attribute is left out altogether, not written empty.
        if (show.stop)
            xml += QStringLiteral(" stop=\"%1\"").arg(Written(*show.stop, show.form));
        // Both texts go in with a single arg call, so a percent sign in an id or title cannot be
        // taken for a place marker. The description repeats the title, which lets the on-air test
        // tell from the hint whose description it got.
        xml += QStringLiteral(" channel=\"%1\">\n    <title lang=\"et\">%2</title>\n    <desc lang=\"et\">%2: "
                              "kirjeldus.</desc>\n  </programme>\n")
                   .arg(Escaped(Ids[show.channel]), Escaped(show.title));
    }
    // One programme for each reason to skip: no channel, a stop at 11 before a start at 12 (both
    // given to the hour), and a start that is no time. The on-air test expects these counts in the
    // log.
    xml += QStringLiteral("  <programme start=\"20250114120000 +0200\"><title>Kanalita</title></programme>\n"
                          "  <programme start=\"2025011412\" stop=\"2025011411\" channel=\"etv.ee\"><title>Tagurpidi</title></programme>\n"
                          "  <programme start=\"eile\" channel=\"etv.ee\"><title>Eile</title></programme>\n"
                          "</tv>\n");
    return xml.toUtf8();
}

// What the listing has on air at the minute: of the programmes running, the
// one that started last, the later in the document where two start alike.
std::optional<QString> OnAir(const std::vector<Show>& shows, int channel, const QDateTime& minute)
{
    // An index rather than a copy, so that the start of the best show so far can be compared with
    // the next candidate.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < shows.size(); ++i) {
        const Show& show = shows[i];
        // Starts within a minute count from the next whole one. "Õnneratas" begins at 10:00:30, so
        // at 10:00 the programme before it is still on air.
        if (show.channel != channel || show.start > minute)
            continue;
        QDateTime end;
        if (show.stop) {
            end = *show.stop;
        } else {
            // Until the next start, or the end of its broadcast day.
            const QDate day = BroadcastDate(show.start, 5);
            // The limit is 05:00 after the broadcast day of the start. "Öine kordus" starts at
            // 23:00 on the 15th with nothing after it, so it runs until 05:00 on the 16th.
            end = QDateTime(day.addDays(1), QTime(5, 0), Tallinn);
            // Each earlier start found pulls the end forward, so the nearest following start
            // remains, whatever the order in the list. "Uudised ilma lõputa" thus ends at 11:00.
            // Shows that start at the same moment do not end each other, which would leave them no
            // length.
            for (const Show& next : shows)
                if (next.channel == channel && next.start > show.start && next.start < end)
                    end = next.start;
        }
        // The end is exclusive: a show that stops at 09:00 is off at 09:00. With <= a later show
        // in the list replaces one with the same start, so "Kordus B" wins over "Kordus A" at
        // 14:00.
        if (minute < end && (!best || shows[*best].start <= show.start))
            best = i;
    }
    if (!best)
        return std::nullopt;
    QString title = shows[*best].title;
    // A day file entry separates its fields with |, so a title is expected with the broken bar in
    // its place. The replacement works on a copy and leaves the shows as they are.
    return title.replace(u'|', u'\u00A6');
}

// Converts the listing with kavalo-feed's own code, stores its days as a
// download does, and checks the main window's choice at every minute of the
// broadcast days first to last against OnAir.
void AgreesAtEveryMinute(const std::vector<Show>& shows, QDate first, QDate last)
{
    QTemporaryDir dir;
    const std::filesystem::path input = std::filesystem::path(dir.path().toStdString()) / "listing.xml";
    const std::filesystem::path web = std::filesystem::path(dir.path().toStdString()) / "web";
    ReplaceFileAtomically(input, Document(shows).toStdString());
    ReplaceFileAtomically(std::filesystem::path(dir.path().toStdString()) / "channels.txt",
                          "# the three\netv.ee=etv\n\nKanal 2=k2\ntv3.ee=tv3\n");

    XmltvFeedOptions options;
    options.input = QString::fromStdString(input.string());
    options.folder = web;
    options.channelsFile = dir.path() + QStringLiteral("/channels.txt");
    QTemporaryFile messages;
    QVERIFY(messages.open());
    std::FILE* log = std::fopen(messages.fileName().toLocal8Bit().constData(), "w");
    const XmltvFeedResult result = WriteXmltvDays(options, log);
    std::fclose(log);
    const QByteArray said = messages.readAll();
    QCOMPARE(result.status, 0);
    QVERIFY2(said.contains("skipped 3 programmes: 1 without a channel, 1 with a start that does not read, "
                           "1 with a stop before the start"),
             said.constData());

    // Stored as a download stores them, in a program folder of its own.
    TestProgramFolder folder;
    folder.WriteSettings("[kanalactive]\r\n0=3\r\n1=etv\r\n2=k2\r\n3=tv3\r\n");
    QCOMPARE(result.days, int(first.daysTo(last)) + 1);
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        const auto text = ReadWholeFile(web / (date.toString(u"yyyy-MM-dd").toStdString() + ".txt"));
        QVERIFY2(text, qPrintable(date.toString()));
        folder.WriteDay(date, StoredDayText(*text));
    }

    ScopedClockForTests clock(At(1, 13, 5, 0));
    int checked = 0;
    for (QDateTime minute(first, QTime(5, 0), Tallinn); minute < QDateTime(last.addDays(1), QTime(5, 0), Tallinn);
         minute = minute.addSecs(60)) {
        clock.Set(minute);
        ScheduleEntry record = FirstOnAirRecord;
        for (int row = 1; row <= 3; ++row) {
            OnAirRowTexts texts;
            DayFileFaultReport faults;
            ChooseOnAirRow(row, record, texts, faults);
            QVERIFY(faults.Faults().empty());
            const std::optional<QString> expected = OnAir(shows, row - 1, minute);
            const QString where = minute.toString(u"yyyy-MM-dd HH:mm ") + Codes[row - 1] + QStringLiteral(": ") +
                                  DecodeText(texts.time.value_or("-")) + u' ' +
                                  DecodeText(texts.title.value_or("(none)"));
            QVERIFY2(texts.name && texts.time && texts.title, qPrintable(where));
            if (expected) {
                QVERIFY2(DecodeText(*texts.title) == *expected, qPrintable(where + QStringLiteral(" != ") + *expected));
                QVERIFY2(DecodeText(*texts.hint).endsWith(*expected + QStringLiteral(": kirjeldus.")), qPrintable(where));
            } else {
                QVERIFY2(*texts.time == NotStartedTime || *texts.title == NoProgrammesTitle, qPrintable(where));
            }
            ++checked;
        }
    }
    QCOMPARE(checked, 3 * int(first.daysTo(last) + 1) * 1440);
}

// A channel that changes programme every few minutes, 341 programmes from
// 05:10 on 15 January 2025 to the small hours: gaps, one without a stop
// now and then, one starting within a minute.
std::vector<Show> LongDay()
{
    std::vector<Show> shows;
    QDateTime at = At(1, 15, 5, 10);
    for (int i = 0; i < 341; ++i) {
        const QDateTime stop = at.addSecs(60 * (2 + i * 37 % 5) + (i == 200 ? 30 : 0));
        shows.push_back({0, at, i % 60 == 59 ? std::nullopt : std::optional(stop),
                         QStringLiteral("Osa %1").arg(i + 1)});
        at = i % 50 == 49 ? stop.addSecs(180) : stop;
    }
    return shows;
}

} // namespace

class DayTextsTest : public QObject {
    Q_OBJECT

private slots:
    void namesWhatIsOnAirAtEveryMinute() { AgreesAtEveryMinute(TwoDays(), QDate(2025, 1, 13), QDate(2025, 1, 15)); }

    // Past the hundred entries the day schedule once held, each stays.
    void namesWhatIsOnAirAtEveryMinuteOfALongDay()
    {
        const std::vector<Show> shows = LongDay();
        QCOMPARE(shows.size(), std::size_t{341});
        QVERIFY(shows.back().start.time() < QTime(5, 0));   // the day's end, past midnight
        AgreesAtEveryMinute(shows, QDate(2025, 1, 15), QDate(2025, 1, 15));
    }

    // Where a programme lands: the day texts in which it stands, each at
    // the time it is shown from.
    void placesAProgrammeInItsBroadcastDay_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QStringList>("entries");   // "date time" where it stands
        // The date in the expected text is that of the broadcast day, while the time is that of
        // the wall clock: 03:59 on the 15th stands in the day of the 14th.
        QTest::newRow("03:59 is the day before") << At(1, 15, 3, 59) << At(1, 15, 4, 30) << QStringList{u"2025-01-14 03:59"_s};
        QTest::newRow("04:00 too") << At(1, 15, 4, 0) << At(1, 15, 4, 30) << QStringList{u"2025-01-14 04:00"_s};
        QTest::newRow("04:59 too") << At(1, 15, 4, 59) << At(1, 15, 5, 0) << QStringList{u"2025-01-14 04:59"_s};
        QTest::newRow("05:00 opens the day") << At(1, 15, 5, 0) << At(1, 15, 6, 0) << QStringList{u"2025-01-15 05:00"_s};
        QTest::newRow("midnight ends the evening") << At(1, 15, 0, 0) << At(1, 15, 1, 0)
                                                   << QStringList{u"2025-01-14 00:00"_s};
        QTest::newRow("23:59") << At(1, 15, 23, 59) << At(1, 16, 0, 30) << QStringList{u"2025-01-15 23:59"_s};
        // A programme running at 05:00 stands in both days: at its real start in the first and at
        // 05:00, the opening of the day, in the second.
        QTest::newRow("across 05:00") << At(1, 15, 4, 30) << At(1, 15, 5, 30)
                                      << QStringList{u"2025-01-14 04:30"_s, u"2025-01-15 05:00"_s};
        // The 15th is covered from end to end, so that day too gets an entry at 05:00, between the
        // start on the 14th and the rest on the 16th.
        QTest::newRow("over a whole day") << At(1, 15, 3, 0) << At(1, 16, 6, 0)
                                          << QStringList{u"2025-01-14 03:00"_s, u"2025-01-15 05:00"_s, u"2025-01-16 05:00"_s};
    }

    void placesAProgrammeInItsBroadcastDay()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, stop);
        QFETCH(QStringList, entries);
        // Here the listing id is "x", and the pair given to DayTexts below makes the code "x" as
        // well.
        const QByteArray xml = "<tv><programme start=\"" + Written(start, Form::Plus0200).toUtf8() + "\" stop=\"" +
                               Written(stop, Form::Plus0200).toUtf8() +
                               "\" channel=\"x\"><title>Saade</title></programme></tv>";
        QBuffer buffer;
        buffer.setData(xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const XmltvListing listing = ReadXmltv(buffer, {});
        const DayTexts days(listing, {{u"x"_s, u"x"_s}});

        QStringList found;
        QTemporaryDir dir;
        // The validity check keeps a listing without days from entering the loop.
        for (QDate date = days.First(); date.isValid() && date <= days.Last(); date = date.addDays(1)) {
            const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "day.ini";
            // The same file is overwritten for each date and read back before the next one.
            ReplaceFileAtomically(file, StoredDayText(days.Text(date).bytes));
            // Reads with the limit of 100 entries that a day may hold, and the title test passes
            // over entries that are not the programme.
            for (const ScheduleEntry& entry : ChannelSection(IniFile(file), "x").Entries(100))
                if (entry.title == "Saade") {
                    found << date.toString(u"yyyy-MM-dd ") + QString::fromStdString(entry.time);
                    // Shown from later than it began: the description says when.
                    const bool later = QString::fromStdString(entry.time) != start.toString(u"HH:mm");
                    // The note has to be there exactly when the shown time differs from the start.
                    // For 04:30 to 05:30 the 04:30 entry has none, while the 05:00 entry opens
                    // with "Algas kell 04:30".
                    QCOMPARE(DecodeText(entry.description).startsWith(u"Algas kell "_s + start.toString(u"HH:mm")), later);
                }
        }
        QCOMPARE(found, entries);
    }

    // The day schedule once held 100 rows; a day is kept whole however long.
    void keepsEveryEntryOfALongDay()
    {
        QByteArray xml = "<tv>";
        for (int i = 0; i < 130; ++i) {
            const QDateTime start = At(1, 15, 6, 0).addSecs(i * 600);
            xml += "<programme start=\"" + Written(start, Form::Plus0200).toUtf8() + "\" stop=\"" +
                   Written(start.addSecs(600), Form::Plus0200).toUtf8() + "\" channel=\"x\"><title>Osa " +
                   QByteArray::number(i + 1) + "</title></programme>";
        }
        xml += "</tv>";
        QBuffer buffer;
        buffer.setData(xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const XmltvListing listing = ReadXmltv(buffer, {});
        const DayText day = DayTexts(listing, {{u"x"_s, u"x"_s}}).Text(QDate(2025, 1, 15));
        // 130 programmes and the "Saateid ei ole" after the last one's stop.
        QVERIFY(day.bytes.find("\n[x]\n0=131\n") != std::string::npos);
        QVERIFY(day.bytes.find("\n101=22:40|Osa 101|") != std::string::npos);
        QVERIFY(day.bytes.find("\n130=03:30|Osa 130|") != std::string::npos);
        QVERIFY(day.notes.empty());
    }

    // A day text is Windows-1257 when every character fits and reads back,
    // else UTF-8: the rule of EncodeText, and the program reads both.
    void choosesTheEncodingOfTheDay_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("single");
        QTest::newRow("ASCII") << u"News"_s << true;
        QTest::newRow("Estonian") << u"Õnne 13: Šokk ja žürii"_s << true;
        QTest::newRow("Russian") << u"Время"_s << false;
        QTest::newRow("a letter Windows-1257 lacks") << u"Café"_s << true;
        // Ç has no place in Windows-1257, so the whole day turns to UTF-8.
        QTest::newRow("one outside it") << u"Ça va"_s << false;
        // Both characters exist in Windows-1257, but their bytes DC 94 also form a valid UTF-8
        // sequence. Read back, they would be taken for another letter, so the day is written as
        // UTF-8.
        QTest::newRow("letters that spell UTF-8 in Windows-1257") << u"Ü”"_s << false;
        // The broken bar that replaces | is in Windows-1257, so the day stays single-byte.
        QTest::newRow("the stand-in for |") << u"A | B"_s << true;
    }

    void choosesTheEncodingOfTheDay()
    {
        QFETCH(QString, title);
        QFETCH(bool, single);
        const QByteArray xml = "<tv><programme start=\"20250115080000 +0200\" stop=\"20250115090000 +0200\" "
                               "channel=\"x\"><title>" + title.toHtmlEscaped().toUtf8() +
                               "</title></programme></tv>";
        QBuffer buffer;
        buffer.setData(xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const XmltvListing listing = ReadXmltv(buffer, {});
        const DayText day = DayTexts(listing, {{u"x"_s, u"x"_s}}).Text(QDate(2025, 1, 15));
        const QString text = DecodeText(day.bytes);
        // Decoding and encoding again must give the same bytes, which ties the day's choice of
        // encoding to the one EncodeText makes.
        QCOMPARE(day.bytes, EncodeText(text));
        QCOMPARE(day.width == ByteWidth::Single, single);
        // Besides the encoding this checks the layout: the time, the title with its bar replaced,
        // then the next separator.
        QVERIFY(text.contains(u"08:00|"_s + title.replace(u'|', u'\u00A6') + u'|'));
    }

    // Written as it is laid out, a day is the same bytes as Text() makes,
    // and its encoding is judged on the whole day, not on one piece.
    void handsOnTheDayInPiecesAsTextMakesIt_data()
    {
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<QString>("lastTitle");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("single");
        QTest::newRow("ASCII, one piece") << u"News"_s << u"News"_s << 3 << true;
        QTest::newRow("Estonian, many pieces") << u"Õnne 13"_s << u"Šokk ja žürii"_s << 60 << true;
        // The pieces before the last would each fit in single bytes; the last one decides against
        // it for the whole day.
        QTest::newRow("Russian in the last piece") << u"News"_s << u"Время"_s << 60 << false;
        // With ASCII in front, the bytes of the last title make the whole day valid UTF-8, so
        // single bytes would be misread.
        QTest::newRow("UTF-8 spelt by the last piece, ASCII before") << u"News"_s << u"Ü”"_s << 60 << false;
        // In Windows-1257 the Õ of the first title is followed by a plain n, which is not valid
        // UTF-8. The day as a whole can then not be mistaken, and single bytes are right although
        // the last piece alone would mislead.
        QTest::newRow("UTF-8 spelt by the last piece, not by an earlier one") << u"Õnne 13"_s << u"Ü”"_s << 60 << true;
    }

    void handsOnTheDayInPiecesAsTextMakesIt()
    {
        QFETCH(QString, firstTitle);
        QFETCH(QString, lastTitle);
        QFETCH(int, channels);
        QFETCH(bool, single);
        // Long descriptions make the day large: 18 repeats give 630 bytes, and 60 channels with 16
        // programmes each come to about 600,000 bytes.
        QByteArray description;
        while (description.size() < 600)
            description += "Plain words of a long description. ";
        QByteArray xml = "<tv>";
        std::vector<ChosenChannel> chosen;
        for (int c = 0; c < channels; ++c) {
            // The first and last channels carry the titles under test; those between are plain
            // ASCII, which keeps the two far apart in the text.
            const QString title = c == 0 ? firstTitle : c == channels - 1 ? lastTitle : u"Uudised"_s;
            const QByteArray id = "k" + QByteArray::number(c);
            chosen.push_back({QString::fromLatin1(id), QString::fromLatin1(id)});
            // No stop is written, so each programme lasts until the next hour's. The hour is
            // padded because the format needs two digits, "06" for 6.
            for (int hour = 6; hour < 22; ++hour)
                xml += "<programme start=\"20250115" + QByteArray::number(hour).rightJustified(2, '0') +
                       "0000 +0200\" channel=\"" + id + "\"><title>" + title.toHtmlEscaped().toUtf8() +
                       "</title><desc>" + description + "</desc></programme>";
        }
        xml += "</tv>";
        QBuffer buffer;
        buffer.setData(xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const XmltvListing listing = ReadXmltv(buffer, {});
        const DayTexts days(listing, chosen);
        const DayText day = days.Text(QDate(2025, 1, 15));
        QCOMPARE(day.width == ByteWidth::Single, single);

        std::string pieces;
        bool eachEndsALine = true;
        std::vector<QString> notes;
        // The result says whether the day could be written in single bytes, and the notes come
        // back through the last argument.
        const bool written = days.WriteSingleBytes(
            QDate(2025, 1, 15),
            [&](std::string_view piece) {
                // Gathered in a flag and verified afterwards, because a failing QVERIFY inside the
                // lambda would return from the lambda alone.
                eachEndsALine = eachEndsALine && !piece.empty() && piece.back() == '\n';
                pieces.append(piece);
            },
            notes);
        QCOMPARE(written, single);
        QVERIFY(eachEndsALine);
        // When the day needs UTF-8 the pieces are not compared, as the day text then has another
        // encoding.
        if (single) {
            QCOMPARE(pieces, day.bytes);
            QCOMPARE(notes, day.notes);
        }
    }

    // The nights the clocks change are not held to the minute, but the day
    // texts stay in order for the scans that trust it.
    void keepsTheOrderOnNightsTheClocksChange_data()
    {
        QTest::addColumn<QDate>("night");
        QTest::newRow("spring forward") << QDate(2025, 3, 30);
        QTest::newRow("fall back") << QDate(2025, 10, 26);
    }

    void keepsTheOrderOnNightsTheClocksChange()
    {
        QFETCH(QDate, night);
        QByteArray xml = "<tv>";
        // Every 20 minutes of UTC from the evening before to the morning after.
        const QDateTime from(night.addDays(-1), QTime(18, 0), QTimeZone::utc());
        for (int i = 0; i < 45; ++i) {
            const QDateTime start = from.addSecs(i * 1200);
            xml += "<programme start=\"" + start.toString(u"yyyyMMddHHmm").toUtf8() + "\" stop=\"" +
                   start.addSecs(1200).toString(u"yyyyMMddHHmm").toUtf8() + "\" channel=\"x\"><title>T" +
                   QByteArray::number(i) + "</title></programme>";
        }
        xml += "</tv>";
        QBuffer buffer;
        buffer.setData(xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const XmltvListing listing = ReadXmltv(buffer, {});
        const DayTexts days(listing, {{u"x"_s, u"x"_s}});
        QTemporaryDir dir;
        const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "day.ini";
        for (QDate date = days.First(); date <= days.Last(); date = date.addDays(1)) {
            ReplaceFileAtomically(file, StoredDayText(days.Text(date).bytes));
            // Starts over for each day, since the keys are compared within one day.
            int previous = 0;
            for (const ScheduleEntry& entry : ChannelSection(IniFile(file), "x").Entries(100)) {
                const int key = BroadcastTimeKey(entry.time);
                // The keys must strictly rise, so two entries with the same time fail too. On the
                // autumn night 00:00 and 01:00 UTC are both 03:00 in Tallinn, so entries placed by
                // the wall clock alone would repeat a time or step back. The key also has to put
                // times after midnight behind those of the evening.
                QVERIFY2(key > previous, entry.time.c_str());
                previous = key;
            }
        }
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(DayTextsTest)
#include "daytexts.moc"
