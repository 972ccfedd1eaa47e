/*
 * Checks the programme search from the folding of text to the reminder made of a result. Stored
 * days are written as files to a temporary folder, an index is built from them for a given moment,
 * and queries are put to it; what it finds are ids, which the index then turns into lines, rows,
 * descriptions or reminder forms. The days must be on disk before the index is built, and the
 * folder must stay while ids are looked up, since some answers come from the files as they are
 * then.
 */
#include "data/codepage.h"
#include "data/storeddays.h"
#include "reminders/reminderform.h"
#include "search/programmesearch.h"
#include "search/textfold.h"
#include "support/onairfiles.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;

// Lets the enum be a column of test data. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(BoundedQuery::Cut)

namespace {

// Thursday 29 October 2026, 20:30.
const QDateTime Evening(QDate(2026, 10, 29), QTime(20, 30));

// Days around the evening: the day before (gone), the day itself in data/
// with one channel in UTF-8 and one in Windows-1257, the next day fetched
// ahead.
void WriteDays(const kavalo::testing::TestProgramFolder& folder)
{
    // Only K2 gets a shown name; ETV has none, so its code stands in the expected lines.
    folder.WriteSettings(CrLf({"[kanalinimed]", "K2=Kanal 2"}));
    folder.WriteDay(QDate(2026, 10, 28), CrLf({"[info]", "0=1", "1=ETV", "[ETV]", "0=1", "1=21:00|Õnne 13|Vana osa"}));
    // An entry ends where the channel's next one starts: Uudised runs 19:00 to 20:05. The times
    // after 21:00 that begin again at 00:30 belong to the 30th by the calendar, though to the 29th
    // as broadcast day. The last literal is split because "\xDFe" would be read as one longer hex
    // escape.
    folder.WriteDay(QDate(2026, 10, 29),
                    CrLf({"[info]", "0=2", "1=ETV", "2=K2", "[ETV]", "0=5", "1=19:00|Uudised|Päevauudised Põltsamaalt",
                          "2=20:05|Pealtnägija|Rahvusvaheline saade", "3=21:00|Õnne 13|Sari",
                          "4=00:30|Ööuudised|Lühiuudised", "5=01:00|Öömuusika|", "[K2]", "0=2",
                          "1=20:05|\xD5nne 13|Kordus", "2=22:00|Film|P\xF5nevik Stra\xDF" "e"}));
    // The 30th is written as a copy fetched ahead and has no file of its own, so finding its
    // programme shows that such copies are indexed too.
    std::filesystem::create_directories(AheadFolder());
    ReplaceFileAtomically(AheadDayFile(QDate(2026, 10, 30)),
                          CrLf({"[info]", "0=1", "1=ETV", "[ETV]", "0=1", "1=21:00|Õnne 13|Uus osa"}));
}

// Keeps the order of the ids, so one comparison checks both which programmes were found and how
// they are sorted.
QStringList Lines(const ProgrammeIndex& index, const std::vector<ProgrammeIndex::Id>& found)
{
    QStringList lines;
    for (const ProgrammeIndex::Id id : found)
        lines << index.ResultLine(id);
    return lines;
}

} // namespace

class ProgrammeSearchTest : public QObject {
    Q_OBJECT

private slots:
    void foldsMarksAndCase_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("folded");
        QTest::newRow("Estonian, UTF-8") << "Õnne 13 Põltsamaa ÄÖÜ ŠŽ"_ba << "onne 13 poltsamaa aou sz"_ba;
        // The same expected text as the row above: the encoding is not passed in, so the folding
        // has to tell it from the bytes.
        QTest::newRow("Estonian, Windows-1257") << "\xD5nne 13 P\xF5ltsamaa \xC4\xD6\xDC \xD0\xDE"_ba
                                                 << "onne 13 poltsamaa aou sz"_ba;
        QTest::newRow("Latvian and Lithuanian, Windows-1257") << "\xC0\xE0 \xCB\xEB \xE2\xE7"_ba << "aa ee ae"_ba;
        // One letter may fold to two: ß gives "ss", so folded text can be longer than its source.
        QTest::newRow("German") << "Straße ÜBER"_ba << "strasse uber"_ba;
        QTest::newRow("French and Spanish") << "Café crème, Niño"_ba << "cafe creme nino"_ba;
        // Ø, Ł and Æ have no Unicode decomposition into a letter and a mark, so stripping marks
        // alone would not pass this row.
        QTest::newRow("Nordic and Polish") << "Ærø Øst Łódź"_ba << "aero ost lodz"_ba;
        QTest::newRow("other letters in lower case") << "НОВОСТИ Ελλάδα"_ba << "новости ελλαδα"_ba;
        // A run of signs leaves a single space: "»..." between "Jah" and "1" does not make empty
        // words.
        QTest::newRow("signs part words") << "Kes-Mida? «Jah»...1/2"_ba << "kes mida jah 1 2"_ba;
        QTest::newRow("a byte order mark is no letter") << "\xEF\xBB\xBFÕhtu"_ba << "ohtu"_ba;
    }
    void foldsMarksAndCase()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, folded);
        // Trimmed, so these rows say nothing of spaces at either end of the folded text.
        QCOMPARE(QByteArray::fromStdString(FoldBytes(bytes.toStdString())).trimmed(), folded);
    }

    void typedTextFoldsAsFileTextDoes()
    {
        // Compared untrimmed: leading, doubled and trailing spaces must make no difference. 0xD5
        // before "n" is not valid UTF-8, so the file side is read as Windows-1257.
        QCOMPARE(FoldText(u"  ÕNNE  13 "_s), FoldBytes("\xD5nne 13"));
        QCOMPARE(FoldText(u"põltsamaa"_s), FoldBytes("POLTSAMAA"));
    }

    void findsByWordsInTimeOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("lines");
        // Yesterday's "Õnne 13" is missing because it has ended; the one on Kanal 2 began at 20:05
        // but runs until 22:00, so it still counts at 20:30.
        const QStringList onne{u"N 29.10 20:05 Kanal 2 Õnne 13"_s, u"N 29.10 21:00 ETV Õnne 13"_s,
                               u"R 30.10 21:00 ETV Õnne 13"_s};
        QTest::newRow("without its mark") << u"onne"_s << onne;
        QTest::newRow("in capitals") << u"ÕNNE"_s << onne;
        QTest::newRow("part of a word") << u"nne"_s << onne;
        QTest::newRow("words in any order") << u"13 onne"_s << onne;
        QTest::newRow("a title word and a description word")
            << u"pealtnagija rahvusvaheline"_s << QStringList{u"N 29.10 20:05 ETV Pealtnägija"_s};
        // Both words are in the stored days, but in different programmes; one programme must hold
        // them all.
        QTest::newRow("words of two programmes") << u"pealtnägija kordus"_s << QStringList();
        QTest::newRow("a mark typed, Windows-1257 in the file")
            << u"põnevik strasse"_s << QStringList{u"N 29.10 22:00 Kanal 2 Film"_s};
        // The 19:00 news ended at 20:05; the one after midnight is on the
        // next calendar date.
        QTest::newRow("ended ones passed over")
            << u"uudised"_s << QStringList{u"R 30.10 00:30 ETV Ööuudised"_s};
        // No later entry gives this one an end, and it must still be found.
        QTest::newRow("the day's last entry") << u"muusika"_s << QStringList{u"R 30.10 01:00 ETV Öömuusika"_s};
        // With no words, "holds every word" would be true of each programme; this row and the next
        // require an empty result instead.
        QTest::newRow("nothing typed") << QString() << QStringList();
        QTest::newRow("signs only") << u" – ?"_s << QStringList();
        QTest::newRow("not there") << u"jalgpall"_s << QStringList();
    }
    void findsByWordsInTimeOrder()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, lines);
        kavalo::testing::TestProgramFolder folder;
        QVERIFY(folder.IsValid());
        WriteDays(folder);
        const ProgrammeIndex index = ProgrammeIndex::OfStoredDays(Evening);
        QCOMPARE(Lines(index, index.Find(query, Evening)), lines);

        // A piece at a time, each slice's time gone before it starts: the
        // same programmes in the same order once it ends.
        ProgrammeIndex::Search search(index, FoldText(query), Evening);
        std::vector<ProgrammeIndex::Id> found;
        int slices = 1;
        // Each call must get some work done even with its time gone, or this loop would never end.
        // The last call returns true, which is why the count starts at 1.
        while (!search.Continue(std::chrono::steady_clock::time_point(), found))
            ++slices;
        QVERIFY(search.Ended());
        QCOMPARE(Lines(index, found), lines);
        // Rows that find nothing are left out, as they have nothing to list.
        if (!lines.isEmpty())
            QVERIFY2(slices > 2, "marking and listing in pieces");
    }

    void cutsAQueryToItsLimits_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("bounded");
        QTest::addColumn<BoundedQuery::Cut>("cut");
        using enum BoundedQuery::Cut;
        // Sixteen one-letter words and fifteen spaces, 31 characters: at the word limit, far below
        // the 200 characters.
        const QString sixteen = u"a b c d e f g h i j k l m n o p"_s;
        QTest::newRow("within both") << u"Õnne 13"_s << u"Õnne 13"_s << None;
        QTest::newRow("200 characters") << QString(200, u'õ') << QString(200, u'õ') << None;
        QTest::newRow("201 characters") << QString(201, u'õ') << QString(200, u'õ') << Characters;
        QTest::newRow("16 words and signs after") << sixteen + u" – ?"_s << sixteen + u" – ?"_s << None;
        // The cut falls right before the word too many, so the space ahead of it stays: 32
        // characters.
        QTest::newRow("a 17th word") << sixteen + u" q"_s << sixteen + u" "_s << Words;
        QTest::newRow("words parted by signs") << u"a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-q"_s
                                               << u"a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-"_s << Words;
        QString paste;
        while (paste.size() < 32766)
            paste += u"a "_s;
        // Over both limits, but the seventeenth word starts after 32 characters, long before the
        // 200th, so the words are named as the cause.
        QTest::newRow("a pasted page") << paste << paste.left(32) << Words;
        // A letter outside the first plane is two halves: never one of them.
        const QString far = QString(199, u'x') + QString::fromUcs4(U"\U0001D49C") + u'y';
        // QString counts UTF-16 units: 199 + 2 + 1 = 202. A cut at 200 would keep the first half
        // of the pair, so the text ends at 199.
        QTest::newRow("half a character at the limit") << far << QString(199, u'x') << Characters;
    }
    void cutsAQueryToItsLimits()
    {
        QFETCH(QString, query);
        QFETCH(QString, bounded);
        QFETCH(BoundedQuery::Cut, cut);
        const BoundedQuery within = WithinQueryLimits(query);
        QCOMPARE(within.text, bounded);
        QCOMPARE(within.cut, cut);
    }

    // Words past the sixteenth count for nothing, however the query came.
    void looksForSixteenWordsAtMost()
    {
        kavalo::testing::TestProgramFolder folder;
        QVERIFY(folder.IsValid());
        WriteDays(folder);
        const ProgrammeIndex index = ProgrammeIndex::OfStoredDays(Evening);
        QString query;
        // Repeats count as words of their own, so these fill the limit. Were "jalgpall" looked for
        // as well, nothing would be found, as no programme has it.
        for (int w = 0; w < QueryWordLimit; ++w)
            query += u"kordus "_s;
        QCOMPARE(Lines(index, index.Find(query + u"jalgpall"_s, Evening)),
                 QStringList{u"N 29.10 20:05 Kanal 2 Õnne 13"_s});
    }

    // The index made at 20:30 answers as the clock goes on.
    void followsTheClock_data()
    {
        QTest::addColumn<QTime>("later");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("the on-air one in its last minute")
            << QTime(21, 59) << QStringList{u"N 29.10 20:05 Kanal 2 Õnne 13"_s, u"N 29.10 21:00 ETV Õnne 13"_s,
                                            u"R 30.10 21:00 ETV Õnne 13"_s};
        // The end is exclusive: at 22:00 Film starts on Kanal 2, and the programme before it is
        // gone.
        QTest::newRow("ended at 22:00") << QTime(22, 0)
                                        << QStringList{u"N 29.10 21:00 ETV Õnne 13"_s, u"R 30.10 21:00 ETV Õnne 13"_s};
    }
    void followsTheClock()
    {
        QFETCH(QTime, later);
        QFETCH(QStringList, lines);
        kavalo::testing::TestProgramFolder folder;
        QVERIFY(folder.IsValid());
        WriteDays(folder);
        const ProgrammeIndex index = ProgrammeIndex::OfStoredDays(Evening);
        // The index is not built again; only the moment given to Find moves on.
        QCOMPARE(Lines(index, index.Find(u"onne"_s, QDateTime(Evening.date(), later))), lines);
    }

    void opensTheRowTheDayScheduleShows()
    {
        kavalo::testing::TestProgramFolder folder;
        QVERIFY(folder.IsValid());
        // The second entry has no time or title, yet the count in "0=3" includes it.
        folder.WriteDay(QDate(2026, 10, 29), CrLf({"[info]", "0=1", "1=ETV", "[ETV]", "0=3", "1=20:00|Esimene|",
                                                   "2=katki", "3=21:00|Kolmas|Kirjeldus"}));
        const ProgrammeIndex index = ProgrammeIndex::OfStoredDays(Evening);
        const std::vector<ProgrammeIndex::Id> found = index.Find(u"kolmas"_s, Evening);
        QCOMPARE(found.size(), std::size_t(1));
        // Rows count from 1 and only over entries that can be read: entry 3 is row 2.
        QCOMPARE(index.Row(found.front()), 2);   // the malformed entry has no row
        QCOMPARE(index.ChannelCode(found.front()), std::string("ETV"));
        QCOMPARE(index.BroadcastDay(found.front()), QDate(2026, 10, 29));
        QCOMPARE(index.Description(found.front()), std::string("Kirjeldus"));
    }

    // Tomorrow's copy fetched ahead gives way to the day's own file when the
    // day comes; the programme is still found there.
    void readsTheDayWhereItIsNow()
    {
        kavalo::testing::TestProgramFolder folder;
        QVERIFY(folder.IsValid());
        WriteDays(folder);
        const ProgrammeIndex index = ProgrammeIndex::OfStoredDays(Evening);
        // "uus" is only in the description of the 30th, so the one result comes from the copy
        // fetched ahead.
        const std::vector<ProgrammeIndex::Id> found = index.Find(u"uus osa"_s, Evening);
        QCOMPARE(Lines(index, found), QStringList{u"R 30.10 21:00 ETV Õnne 13"_s});
        // The new file puts another programme first, so a row remembered from the copy, 1, would
        // now open the wrong one.
        folder.WriteDay(QDate(2026, 10, 30), CrLf({"[ETV]", "0=2", "1=20:00|Enne|", "2=21:00|Õnne 13|Uus osa"}));
        // With the copy gone, the description and row below can only come from the day's own file.
        std::filesystem::remove(AheadDayFile(QDate(2026, 10, 30)));
        QCOMPARE(index.Description(found.front()), EncodeText(u"Uus osa"_s));
        QCOMPARE(index.Row(found.front()), 2);   // one came before it there
    }

    // After midnight the reminder is of the next calendar date, and it goes
    // through the check a typed reminder goes through.
    void remindsOfAProgrammeAfterMidnight_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QDateTime>("now");
        // The entry as it would be stored: hour, minute, day, month and year, then title,
        // description and channel. Empty means the reminder is refused.
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("after midnight")
            << u"ööuudised"_s << Evening
            << QByteArray::fromStdString(EncodeText(u"00:30:30:10:2026|Ööuudised|Lühiuudised|ETV"_s));
        // The description is Windows-1257 in the day file, while the row above comes from UTF-8
        // text; both must end up in the encoding EncodeText gives.
        QTest::newRow("before midnight, the channel's shown name")
            << u"film"_s << Evening << QByteArray::fromStdString("22:00:29:10:2026|Film|" + EncodeText(u"Põnevik Straße"_s) + "|Kanal 2");
        QTest::newRow("on air: its start has gone") << u"pealtnägija"_s << Evening << QByteArray();
    }
    void remindsOfAProgrammeAfterMidnight()
    {
        QFETCH(QString, query);
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, entry);
        kavalo::testing::TestProgramFolder folder;
        QVERIFY(folder.IsValid());
        WriteDays(folder);
        const ProgrammeIndex index = ProgrammeIndex::OfStoredDays(now);
        const std::vector<ProgrammeIndex::Id> found = index.Find(query, now);
        QVERIFY(!found.empty());
        const auto checked = CheckNewReminder(index.ReminderFormOf(found.front()), now);
        if (entry.isEmpty()) {
            // std::get throws if the check gave the other outcome, so an accepted reminder cannot
            // pass here unnoticed.
            QCOMPARE(std::get<RefusedReminder>(checked).message, u"See aeg on juba möödas"_s);
        } else {
            QCOMPARE(QByteArray::fromStdString(std::get<AcceptedReminder>(checked).entry), entry);
        }
    }
};

// Runs without a GUI application, so no display is needed. The class has Q_OBJECT in a .cpp file,
// so its moc output is included after it.
QTEST_GUILESS_MAIN(ProgrammeSearchTest)
#include "programmesearch.moc"
