/*
 * Checks how text and file bytes are turned into each other. DecodeText reads well-formed UTF-8 as
 * UTF-8 and other input, as a whole, as Windows-1257; EncodeText prefers Windows-1257 and changes
 * to UTF-8 where a character does not fit or the bytes would be read back wrongly. Fixed rows pin
 * the bytes of both directions, and generated rows try the high bytes as leads of seeming UTF-8.
 * The rule behind them is that decoding an encoded text gives the same text. The table itself is
 * compared with iconv's, byte by byte.
 */
#include "data/codepage.h"

#include <QTest>

#include <iconv.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using namespace kavalo;

namespace {

// Both directions pass the length along, so a NUL inside does not end the bytes.
std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
QByteArray Bytes(const std::string& bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// What glibc's CP1257 makes of one byte; nothing where it leaves the byte
// undefined.
std::optional<char32_t> Iconv1257(iconv_t cd, unsigned char byte)
{
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* inPtr = &in;
    // iconv writes plain bytes. As UTF-32LE they form the value of a char32_t directly on a
    // little-endian machine.
    char* outPtr = reinterpret_cast<char*>(&out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    // Puts the descriptor back into its initial state, so that a byte refused in an earlier call
    // has no effect on this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // iconv returns -1 as a size_t for a byte it cannot convert, which here means that the code
    // page leaves it undefined.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    return out;
}

} // namespace

class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void decodesBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QByteArray("") << u""_s;
        QTest::newRow("ASCII") << QByteArray("Tere | 20:05") << u"Tere | 20:05"_s;
        QTest::newRow("UTF-8") << QByteArray("\xC3\xB5\xC3\xA4\xC3\xB6\xC3\xBC\xC5\xA1\xC5\xBE") << u"õäöüšž"_s;
        QTest::newRow("UTF-8 capitals")
            << QByteArray("\xC3\x95\xC3\x84\xC3\x96\xC3\x9C\xC5\xA0\xC5\xBD") << u"ÕÄÖÜŠŽ"_s;
        QTest::newRow("Windows-1257") << QByteArray("\xF5\xE4\xF6\xFC\xF0\xFE") << u"õäöüšž"_s;
        QTest::newRow("Windows-1257 capitals") << QByteArray("\xD5\xC4\xD6\xDC\xD0\xDE") << u"ÕÄÖÜŠŽ"_s;
        QTest::newRow("Windows-1257 word") << QByteArray("J\xF5ulud \x80") << u"Jõulud €"_s;
        QTest::newRow("Windows-1257 that starts like UTF-8")
            << QByteArray("\xC4\xE4") << u"Ää"_s;   // C4 leads a UTF-8 pair, E4 is no continuation
        // C3 B5 alone would be "õ", but F5 can never stand in UTF-8. The choice is made for the
        // whole input, so C3 and B5 turn into "Ć" and "µ".
        QTest::newRow("one invalid sequence makes it all Windows-1257")
            << QByteArray("\xC3\xB5 \xF5") << u"Ćµ õ"_s;
        QTest::newRow("cut UTF-8 is Windows-1257") << QByteArray("a\xC3") << u"aĆ"_s;
        // The mark is not stripped: it stays in the text as U+FEFF, so that encoding the text
        // again gives the same bytes.
        QTest::newRow("UTF-8 keeps its leading byte order mark")
            << QByteArray("\xEF\xBB\xBFx\xC3\xB5") << u"\uFEFFxõ"_s;
    }

    void decodesBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeText(Bytes(bytes)), text);
    }

    void encodesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("ASCII") << u"Tere"_s << QByteArray("Tere");
        QTest::newRow("Estonian letters in Windows-1257") << u"õäöüšž ÕÄÖÜŠŽ"_s
                                                         << QByteArray("\xF5\xE4\xF6\xFC\xF0\xFE \xD5\xC4\xD6\xDC\xD0\xDE");
        // The bytes 80, 84 and 93 are UTF-8 continuation bytes, but none follows a lead here, so
        // the result cannot be taken for UTF-8 and may stay Windows-1257.
        QTest::newRow("euro and quotes") << u"€ „x“"_s << QByteArray("\x80 \x84x\x93");
        QTest::newRow("Cyrillic as UTF-8") << u"Дом"_s << QByteArray("\xD0\x94\xD0\xBE\xD0\xBC");
        // "õ" would fit into one byte, but "Д" does not, and one file cannot mix the two
        // encodings.
        QTest::newRow("one outsider makes it all UTF-8") << u"õ Д"_s << QByteArray("\xC3\xB5 \xD0\x94");
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("\xF0\x9F\x93\xBA") << QByteArray("\xF0\x9F\x93\xBA");
        // Their Windows-1257 bytes 54 DC 94 and E4 BB BB are valid UTF-8.
        QTest::newRow("Windows-1257 that reads as UTF-8 goes as UTF-8")
            << u"TÜ”"_s << QByteArray("T\xC3\x9C\xE2\x80\x9D");
        QTest::newRow("Windows-1257 that reads as a CJK character goes as UTF-8")
            << u"ä»»"_s << QByteArray("\xC3\xA4\xC2\xBB\xC2\xBB");
        // DC leads a two-byte sequence, but a blank follows it, not a continuation byte. The 94
        // after the x has no lead either, so these bytes decode as Windows-1257.
        QTest::newRow("a lead letter without its follower stays Windows-1257") << u"Ü x”"_s << QByteArray("\xDC x\x94");
        // U+FEFF has no byte in Windows-1257, so a text that holds it goes as UTF-8.
        QTest::newRow("byte order mark first") << u"\uFEFFõ"_s << QByteArray("\xEF\xBB\xBF\xC3\xB5");
    }

    void encodesText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Bytes(EncodeText(text)), bytes);
        QCOMPARE(DecodeText(EncodeText(text)), text);
    }

    // Whatever the person types comes back from the file as typed. Every
    // Windows-1257 character leads once, followed by as many "”" (94, a
    // UTF-8 continuation byte) as a UTF-8 sequence with its byte as lead
    // would need.
    void decodingTheEncodingGivesTheText_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << u""_s;
        QTest::newRow("ASCII") << u"Tere | 20:05 [x] = y;"_s;
        QTest::newRow("TÜ”") << u"TÜ”"_s;
        QTest::newRow("ä»»") << u"ä»»"_s;
        // In Windows-1257 these would be the bytes F0 90 80 80, which is the UTF-8 form of
        // U+10000, so the text has to go as UTF-8.
        QTest::newRow("four bytes that read as U+10000") << u"š\u0090€€"_s;
        QTest::newRow("Estonian") << u"Õhtune uudistesaade „Aktuaalne kaamera“ – 21:30"_s;
        QTest::newRow("Latvian and Lithuanian") << u"Ķēķis ģērbj ļaunu ņuru; Ąžuolų čiaupas ėjo į šilą"_s;
        QTest::newRow("mixed scripts") << u"õ Дом 任 ΑΩ שלום 📺"_s;
        QTest::newRow("Windows-1257 letters and a CJK one") << u"ä»» 任"_s;
        QTest::newRow("byte order mark first") << u"\uFEFFõ"_s;
        QTest::newRow("byte order mark alone") << u"\uFEFF"_s;
        QTest::newRow("undefined bytes as controls") << u"\u0081\u0083\u0088"_s;
        QTest::newRow("null character") << QString(QChar(u'\0')) + u"ä"_s;

        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QString letter = DecodeText(std::string(1, static_cast<char>(byte)));
            // The length that the lead byte announces. E4 gets two followers, and E4 94 94 is
            // valid UTF-8, so that text needs UTF-8. E0 94 94 is overlong and F4 94 94 94 lies
            // above U+10FFFF, so they are no UTF-8 and are read back as Windows-1257.
            const int followers = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
            QTest::addRow("%02X then %d x 94", byte, followers)
                << letter + QString(followers, u'\u201D');
        }
    }

    void decodingTheEncodingGivesTheText()
    {
        QFETCH(QString, text);
        QCOMPARE(DecodeText(EncodeText(text)), text);
    }

    // Unlike EncodeText this never changes to UTF-8: a character outside the code page becomes "?"
    // and is lost.
    void encodingWindows1257MarksOutsiders() { QCOMPARE(Bytes(EncodeWindows1257(u"õ Дx"_s)), QByteArray("\xF5 ?x")); }

    // Well-formed UTF-8 only: what decodes as UTF-8 and what is cut by
    // characters, not bytes, in an over-long INI value.
    void checksUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");

        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("ASCII") << QByteArray("Tere") << true;
        QTest::newRow("two-byte") << QByteArray("\xC3\xB5") << true;
        QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC") << true;
        QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x93\xBA") << true;
        QTest::newRow("highest character") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFx") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        // The first two of the three bytes of "€".
        QTest::newRow("cut short") << QByteArray("a\xE2\x82") << false;
        QTest::newRow("lead without continuation") << QByteArray("\xC3x") << false;
        // C0 AF would be "/" (2F) spread over two bytes; UTF-8 allows the shortest form only.
        QTest::newRow("overlong two-byte") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF") << false;
        // ED A0 80 would be U+D800, half of a UTF-16 pair and no character by itself.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        // F4 8F BF BF above is U+10FFFF, the last character; F4 90 80 80 would be the number after
        // it.
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80") << false;
        QTest::newRow("Windows-1257 letters") << QByteArray("\xF5\xE4") << false;
    }

    void checksUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(IsValidUtf8(Bytes(bytes)), valid);
    }

    // The table against glibc's, byte by byte. Bytes the code page leaves
    // undefined decode as the character of the same number, so every byte
    // comes back unchanged.
    void tableMatchesIconv()
    {
        // The byte order is named because glibc puts a byte order mark before plain "UTF-32", and
        // the four bytes of room in Iconv1257 hold one character.
        const iconv_t cd = iconv_open("UTF-32LE", "CP1257");
        if (cd == reinterpret_cast<iconv_t>(-1))
            QSKIP("iconv has no CP1257 here");
        int defined = 0;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const std::string one(1, static_cast<char>(byte));   // a lone high byte is never UTF-8
            const QString decoded = DecodeText(one);
            // Checked before at(0) is used below, which needs at least one character.
            QCOMPARE(decoded.size(), 1);
            const std::optional<char32_t> expected = Iconv1257(cd, static_cast<unsigned char>(byte));
            if (expected) {
                ++defined;
                QVERIFY2(decoded.at(0).unicode() == *expected, qPrintable(QString::number(byte, 16)));
            } else {
                QVERIFY2(decoded.at(0).unicode() == byte, qPrintable(QString::number(byte, 16)));
            }
            // Going back must give the one byte again, also for the undefined ones, which decode
            // to control characters.
            QCOMPARE(Bytes(EncodeText(decoded)), Bytes(one));
        }
        iconv_close(cd);
        // 128 high bytes less twelve. The count also guards the loop: if iconv refused bytes that
        // it should know, they would go to the other branch and be missing here.
        QCOMPARE(defined, 116);   // glibc leaves twelve bytes undefined
    }
};

QTEST_GUILESS_MAIN(CodePageTest)
#include "codepage.moc"
