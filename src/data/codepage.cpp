/*
 * Turns file bytes into text and text into file bytes, choosing between Windows-1257 and UTF-8 by
 * looking at the bytes themselves, since nothing in them marks the encoding. Reading tries plain
 * ASCII, then strict UTF-8, and falls back on the code page, in which any byte has a character.
 * Writing prefers the code page and runs the same two tests on its result, so the writer foresees
 * which way the reader will go. A change to either test therefore affects both directions.
 */
#include "data/codepage.h"

#include <QString>
#include <QStringDecoder>
#include <array>
#include <optional>

namespace kavalo {
namespace {

// Windows-1257 bytes 0x80 to 0xFF. The few bytes the code page leaves
// undefined map to the control character of the same number, so every byte
// survives a round trip.
constexpr std::array<char16_t, 128> HighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x008A, 0x2039, 0x008C, 0x00A8, 0x02C7, 0x00B8,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x009A, 0x203A, 0x009C, 0x00AF, 0x02DB, 0x009F,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00D8, 0x00A9, 0x0156, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00C6,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00F8, 0x00B9, 0x0157, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00E6,
    0x0104, 0x012E, 0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112,
    0x010C, 0x00C9, 0x0179, 0x0116, 0x0122, 0x0136, 0x012A, 0x013B,
    0x0160, 0x0143, 0x0145, 0x00D3, 0x014C, 0x00D5, 0x00D6, 0x00D7,
    0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF,
    0x0105, 0x012F, 0x0101, 0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113,
    0x010D, 0x00E9, 0x017A, 0x0117, 0x0123, 0x0137, 0x012B, 0x013C,
    0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7,
    0x0173, 0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9,
};

// Searches the table that decoding indexes, so the two directions cannot drift apart: U+00D5
// stands at index 0x55 and gives byte 0xD5. Nothing means the code page lacks the character.
std::optional<char> ToWindows1257(char16_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    for (std::size_t i = 0; i < HighHalf.size(); ++i)
        if (HighHalf[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

bool IsAscii(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return false;
    return true;
}

QString DecodeWindows1257(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes)
        text.append(QChar(c < 0x80 ? char16_t(c) : HighHalf[c - 0x80]));
    return text;
}

// Valid UTF-8 as text. A byte order mark at the start is a character of the
// text like any other: QString::fromUtf8 drops it, and a typed text that
// starts with one would come back without it.
QString DecodeUtf8(std::string_view bytes)
{
    // Stateless, because each call gets the whole text and nothing may carry over to a next one.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string Utf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length;
        char32_t code;
        if (lead < 0x80) {
            ++i;
            // C0 and C1 could only start overlong two-byte forms, so leaving them out here spares
            // two-byte sequences the overlong test below. 80 to BF cannot lead, and F5 upwards
            // would lie past U+10FFFF; both end in the last branch.
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the loop, which reads the continuation bytes without looking at the end
        // of the text.
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 95 gives 0x03, then 0x03 * 64 + 0x15 =
            // 0xD5, "Õ".
            code = (code << 6) | (c & 0x3F);
        }
        // Judged on the finished code: E0 80 80 gives 0, which needs no three bytes, ED A0 80
        // gives the surrogate D800, and F4 90 80 80 gives 0x110000, too high.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

QString DecodeText(std::string_view bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (IsValidUtf8(bytes))
        return DecodeUtf8(bytes);
    return DecodeWindows1257(bytes);
}

std::string EncodeText(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const auto byte = ToWindows1257(c.unicode());
        // One character that does not fit turns the whole text into UTF-8, as DecodeText reads all
        // bytes in one encoding. A character beyond U+FFFF comes as two surrogates, neither of
        // them in the table, and so ends here too.
        if (!byte)
            return Utf8(text);
        bytes.push_back(*byte);
    }
    // Windows-1257 letters can spell valid UTF-8 ("Ü”" is DC 94), which
    // would read back as other characters.
    if (!IsAscii(bytes) && IsValidUtf8(bytes))
        return Utf8(text);
    return bytes;
}

std::string EncodeWindows1257(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes.push_back(ToWindows1257(c.unicode()).value_or('?'));
    return bytes;
}

} // namespace kavalo
