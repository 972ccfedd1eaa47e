// Whatever text a person types, the bytes the program writes for it read
// back as that text, and they stay Windows-1257 where those bytes read back
// so. The input makes three texts: each byte as its Windows-1257 character,
// the bytes read as UTF-8, and a mix of Windows-1257 characters and code
// points from all of Unicode.

#include "data/codepage.h"
#include "support/check.h"

#include <QByteArray>
#include <QString>

using namespace kavalo;

namespace {

QByteArray AsByteArray(std::string_view bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

std::string AsString(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

// A lone high byte is never UTF-8, so it reads as its Windows-1257 character.
QString Windows1257Character(unsigned char byte) { return DecodeText(std::string(1, static_cast<char>(byte))); }

void CheckReadsBack(const QString& text) { FUZZ_CHECK(DecodeText(EncodeText(text)) == text); }

void CheckWindows1257Text(std::string_view bytes)
{
    QString text;
    for (unsigned char byte : bytes)
        text += Windows1257Character(byte);
    CheckReadsBack(text);
    // Single bytes wherever they read back, UTF-8 only where they do not.
    const std::string encoded = EncodeText(text);
    if (DecodeText(bytes) == text)
        FUZZ_CHECK(encoded == bytes);
    else
        FUZZ_CHECK(encoded == AsString(text.toUtf8()));
}

// Qt's reading of UTF-8 agrees with ours on what is valid: valid bytes come
// back unchanged from Qt's decoding and encoding (which drops a leading byte
// order mark), anything else does not.
void CheckUtf8Text(std::string_view bytes)
{
    const QString text = QString::fromUtf8(AsByteArray(bytes));
    CheckReadsBack(text);
    QByteArray again = text.toUtf8();
    if (bytes.starts_with("\xEF\xBB\xBF"))
        again.prepend("\xEF\xBB\xBF");
    FUZZ_CHECK(IsValidUtf8(bytes) == (again == AsByteArray(bytes)));
    // And valid UTF-8 is read as UTF-8, to the last byte.
    if (IsValidUtf8(bytes))
        FUZZ_CHECK(DecodeText(bytes).toUtf8() == AsByteArray(bytes));
}

// A byte from F8 on takes the next three as a code point; the others stand
// for their Windows-1257 character.
void CheckMixedText(std::string_view bytes)
{
    QString text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0xF8 || i + 3 >= bytes.size()) {
            text += Windows1257Character(byte);
            continue;
        }
        char32_t code = 0;
        for (int k = 1; k <= 3; ++k)
            code = (code << 8) | static_cast<unsigned char>(bytes[i + k]);
        i += 3;
        code %= 0x110000;
        if (code >= 0xD800 && code <= 0xDFFF)   // halves of a pair are no characters
            continue;
        text += QString::fromUcs4(&code, 1);
    }
    CheckReadsBack(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::Bytes(data, size);
    CheckWindows1257Text(input);
    CheckUtf8Text(input);
    CheckMixedText(input);
    return 0;
}
