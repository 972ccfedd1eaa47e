// The texts of a listing as entries of a day text.
#include "xmltv/textclean.h"

#include "data/codepage.h"

#include <QTest>

using namespace kavalo;
using namespace kavalo::feed;
using namespace Qt::StringLiterals;

// Qt Test finds the private slots through the meta-object and runs a slot once for each row of its
// namesake ending in _data. The names and types in QFETCH have to match the columns, or the run
// stops there.
class TextCleanTest : public QObject {
    Q_OBJECT

private slots:
    void cleansTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("as it is") << u"Õnne 13"_s << u"Õnne 13"_s;
        QTest::newRow("line breaks") << u"Esimene rida\nteine\r\nkolmas\rneljas"_s << u"Esimene rida teine kolmas neljas"_s;
        QTest::newRow("runs of blanks and tabs") << u"a  \t  b"_s << u"a b"_s;
        QTest::newRow("ends") << u"\n   Blah Blah.\n  "_s << u"Blah Blah."_s;
        // U+00A0, U+2003 and U+2028 count as blanks, and two different ones side by side still
        // give a single blank.
        QTest::newRow("no-break and other spaces") << u"a\u00A0\u2003b\u2028c"_s << u"a b c"_s;
        // The bar separates the fields of an entry, so one inside a text would shift the fields
        // after it. It becomes a broken bar, one for one: two bars in a row stay two signs and are
        // not merged as blanks are.
        QTest::newRow("field separator") << u"Uudised | Ilm||Sport"_s << u"Uudised ¦ Ilm¦¦Sport"_s;
        // A control character turns into a blank instead of vanishing, so the words on both sides
        // of it stay apart.
        QTest::newRow("control characters") << u"a\u0001b\u0085c"_s << u"a b c"_s;
        QTest::newRow("only blanks") << u" \n\t "_s << QString();
        QTest::newRow("beyond the plane") << u"Noot 𝄞  ja"_s << u"Noot 𝄞 ja"_s;
    }

    void cleansTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(CleanText(text), clean);
        // In pieces, as a reader hands them over around an entity.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            // A cut between the two halves of a surrogate pair is left out, as neither piece would
            // then hold a whole character. The test against the size comes before the index, which
            // keeps the index in range.
            if (cut > 0 && cut < text.size() && text[cut].isLowSurrogate())
                continue;
            TextCleaner cleaner;
            cleaner.Feed(QStringView(text).first(cut));
            cleaner.Feed(QStringView(text).mid(cut));
            QCOMPARE(cleaner.Text(), clean);
            // Single speaks of the cleaned text, not of what was fed: U+2003 and U+2028 have
            // become blanks by then, so "a b c" takes 5 bytes for 5 characters and counts as
            // single.
            QCOMPARE(cleaner.Single(), EncodeText(clean).size() == std::size_t(clean.size()));
        }
    }

    void cutsLongEntries_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("width");   // ByteWidth
        QTest::addColumn<QString>("ends");   // how the cut entry ends, empty: not cut

        const QString words = u"Sõnad ja laused "_s.repeated(200);       // 3200 characters
        const QString cyrillic = u"Время новостей "_s.repeated(150);     // 2250 characters, 4050 bytes
        QTest::newRow("fits") << u"Uudised"_s << u"Lühike."_s << int(ByteWidth::Single) << QString();
        // The time, the title T and two bars take 8 bytes, so 2039 more reach the limit of 2047
        // exactly and nothing may be cut.
        QTest::newRow("just fits") << u"T"_s << u"x"_s.repeated(2047 - 8) << int(ByteWidth::Single) << QString();
        // 407 times 5 plus 5 is 2040, with the 8 bytes in front 2048. The dots leave room for 2044
        // bytes, which would keep one x of the last word; going back to the word end gives
        // "xxxx..." and not " x...".
        QTest::newRow("one byte over") << u"T"_s << u"xxxx "_s.repeated(407) + u"xxxxx"_s << int(ByteWidth::Single)
                                       << u"xxxx..."_s;
        QTest::newRow("at a word end") << u"Film"_s << words << int(ByteWidth::Single) << u"laused..."_s;
        QTest::newRow("Estonian letters in UTF-8") << u"Film"_s << u"Öö õõ ää üü šš žž "_s.repeated(150)
                                                   << int(ByteWidth::Utf8) << u"..."_s;
        QTest::newRow("Cyrillic in UTF-8") << u"Новости"_s << cyrillic << int(ByteWidth::Utf8) << u"новостей..."_s;
        // There is no blank to go back to, so the cut has to fall inside the word, yet between two
        // letters of two bytes each.
        QTest::newRow("one word without end") << u"T"_s << u"ž"_s.repeated(3000) << int(ByteWidth::Utf8) << u"ž..."_s;
        // Here the title is what gives way: the description is short and must come through whole
        // at the end of the entry.
        QTest::newRow("a long title") << u"Pealkiri "_s.repeated(300) << u"Kirjeldus."_s << int(ByteWidth::Single)
                                      << u"Kirjeldus."_s;
    }

    void cutsLongEntries()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(int, width);
        QFETCH(QString, ends);
        const auto byteWidth = static_cast<ByteWidth>(width);
        const QString entry = EntryText(u"21:30", title, description, byteWidth);
        const QByteArray bytes = byteWidth == ByteWidth::Utf8 ? entry.toUtf8() : QByteArray(EncodeText(entry).c_str());
        QVERIFY2(bytes.size() <= 2047, qPrintable(QString::number(bytes.size())));
        QVERIFY(entry.startsWith(u"21:30|"));
        // Just the two field separators may remain, also when the title itself was cut.
        QCOMPARE(entry.count(u'|'), 2);
        if (ends.isEmpty()) {
            QCOMPARE(entry, u"21:30|"_s + title + u'|' + description);
            // An entry that fits is compared whole. The checks below suit only cut entries, as a
            // short one would fail the lower limit on its size.
            return;
        }
        QVERIFY2(entry.endsWith(ends), qPrintable(entry.right(40)));
        // Whole characters: the text reads back as it was written.
        QVERIFY(!entry.back().isHighSurrogate());
        // DecodeText is given no width, so both forms have to be recovered from the bytes alone.
        QCOMPARE(DecodeText(std::string(bytes.constData(), std::size_t(bytes.size()))), entry);
        // Little room is wasted: no more than a word and the dots.
        QVERIFY2(bytes.size() > 2047 - 40, qPrintable(QString::number(bytes.size())));
    }

    void neverSplitsACharacter()
    {
        // Every alignment of a two-, three- and four-byte character against the limit.
        for (const QString& letter : {u"õ"_s, u"€"_s, u"𝄞"_s})
            for (int pad = 0; pad < 4; ++pad) {
                const QString text = u"a"_s.repeated(pad) + letter.repeated(1200);
                const QString cut = CutToBytes(text, 2040, ByteWidth::Utf8);
                QVERIFY(cut.toUtf8().size() <= 2040);
                QVERIFY(cut.endsWith(u"..."));
                // Half a surrogate pair cannot be written as UTF-8 and would come back as another
                // character, so the round trip finds a cut inside a pair.
                QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut);
                QVERIFY(!cut.contains(QChar::ReplacementCharacter));
            }
    }

    void writesEpisodeNumbers_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        // The xmltv_ns numbers count from zero and the shown ones from one: 1.4. is season 2,
        // episode 5. The empty third part adds nothing.
        QTest::newRow("xmltv_ns") << u"xmltv_ns"_s << u"1.4."_s << u"Hooaeg 2, osa 5"_s;
        // Only the number before the slash is raised by one; the total after it is a count
        // already, so 9/13 becomes 10/13. Blanks around the parts are ignored.
        QTest::newRow("with totals") << u"xmltv_ns"_s << u"2 . 9/13 . 0/2"_s << u"Hooaeg 3, osa 10/13, jagu 1/2"_s;
        // Part one of one tells a viewer nothing and is left out.
        QTest::newRow("one part of one") << u"xmltv_ns"_s << u"0.0.0/1"_s << u"Hooaeg 1, osa 1"_s;
        QTest::newRow("episode only") << u"xmltv_ns"_s << u".11."_s << u"Osa 12"_s;
        QTest::newRow("season only") << u"xmltv_ns"_s << u"0.."_s << u"Hooaeg 1"_s;
        // Without its two dots the number does not say whether 3 is a season or an episode, so the
        // result is empty.
        QTest::newRow("not three parts") << u"xmltv_ns"_s << u"3"_s << QString();
        QTest::newRow("onscreen") << u"onscreen"_s << u" S01E05 "_s << u"S01E05"_s;
        QTest::newRow("no system is onscreen") << QString() << u"Osa 1480"_s << u"Osa 1480"_s;
        QTest::newRow("a database id says nothing") << u"dd_progid"_s << u"EP012345.0001"_s << QString();
    }

    void writesEpisodeNumbers()
    {
        QFETCH(QString, system);
        QFETCH(QString, number);
        QFETCH(QString, text);
        QCOMPARE(EpisodeText(system, number), text);
    }

    void joinsTheFrontOfADescription_data()
    {
        QTest::addColumn<QString>("subTitle");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("joined");
        QTest::newRow("all three") << u"Kadunud ratas"_s << u"Hooaeg 2, osa 5"_s << u"Kusta otsib."_s
                                   << u"Kadunud ratas. Hooaeg 2, osa 5. Kusta otsib."_s;
        // The question mark already ends the sentence, so no full stop is added, and the empty
        // episode leaves no second blank.
        QTest::newRow("a sub-title that ends a sentence") << u"Kes tuli?"_s << QString() << u"Vaino."_s
                                                          << u"Kes tuli? Vaino."_s;
        // A full stop is put only between parts, so a part that stands alone stays as it was.
        QTest::newRow("no description") << QString() << u"Osa 3"_s << QString() << u"Osa 3"_s;
        QTest::newRow("nothing") << QString() << QString() << QString() << QString();
    }

    void joinsTheFrontOfADescription()
    {
        QFETCH(QString, subTitle);
        QFETCH(QString, episode);
        QFETCH(QString, description);
        QFETCH(QString, joined);
        QCOMPARE(JoinSentences({subTitle, episode, description}), joined);
    }
};

// A core application is enough for these tests, so they run without a display. The moc file
// included below is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TextCleanTest)
#include "textclean.moc"
