/*
 * Turns bytes or a QString into a search key of unmarked lower-case letters and digits, words
 * parted by single blanks. The entry points meet in AppendFolded, which sends the whole input
 * either through the byte table or through the UTF-8 decoder. Both hand their folded characters to
 * Put, which turns word breaks into blanks. The tables are filled once by FoldCharacter and only
 * read afterwards; characters beyond them are folded on the spot.
 */
#include "search/textfold.h"

#include "data/codepage.h"

#include <QChar>
#include <array>

namespace kavalo {
namespace {

constexpr char Blank = ' ';

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte takes the bits above the low six: U+0436 gives 0xD0, then 0xB6.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Latin letters whose plain form no decomposition gives.
std::string_view SpecialFold(char32_t c)
{
    switch (c) {
    case 0x00DF: case 0x1E9E: return "ss";
    case 0x00C6: case 0x00E6: return "ae";
    case 0x0152: case 0x0153: return "oe";
    case 0x00D8: case 0x00F8: return "o";
    case 0x0110: case 0x0111: case 0x00D0: case 0x00F0: return "d";
    case 0x0141: case 0x0142: return "l";
    case 0x0126: case 0x0127: return "h";
    case 0x0166: case 0x0167: return "t";
    case 0x0131: return "i";
    case 0x00DE: case 0x00FE: return "th";
    default: return {};
    }
}

// The folded form of one character; empty for one that parts words.
std::string FoldCharacter(char32_t c)
{
    if (c < 0x80) {
        const char a = static_cast<char>(c);
        if (a >= 'A' && a <= 'Z')
            return std::string(1, static_cast<char>(a - 'A' + 'a'));
        if ((a >= 'a' && a <= 'z') || (a >= '0' && a <= '9'))
            return std::string(1, a);
        // An empty result is the mark of a word break, which Put turns into a blank.
        return {};
    }
    // This comes before the decomposition, which leaves such letters whole: "ø" would stay itself
    // and not match "o".
    if (const std::string_view special = SpecialFold(c); !special.empty())
        return std::string(special);
    if (!QChar::isLetterOrNumber(c))
        return {};
    // A letter with marks decomposes into its base letter first.
    char32_t base = c;
    // "Õ" decomposes to "O" and a tilde, so the base becomes "O" and the call below lowers it to
    // "o".
    for (int depth = 0; depth < 4 && base >= 0x80; ++depth) {
        const QString parts = QChar::decomposition(base);
        if (parts.isEmpty())
            break;
        // A base above U+FFFF fills two QString units, which have to be joined again.
        base = parts.at(0).isHighSurrogate() && parts.size() > 1 ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                                                : parts.at(0).unicode();
    }
    if (base < 0x80)
        return FoldCharacter(base);
    std::string folded;
    AppendUtf8(QChar::toLower(base), folded);
    return folded;
}

// Folded forms of the characters most text holds, made once.
struct FoldTables {
    std::array<std::string, 0x250> latin;        // U+0000 to U+024F
    std::array<std::string, 256> windows1257;    // by byte
    FoldTables()
    {
        // The byte table below copies from this one, so this one is filled first.
        for (char32_t c = 0; c < latin.size(); ++c)
            latin[c] = FoldCharacter(c);
        for (int b = 0; b < 256; ++b) {
            const QString decoded = DecodeText(std::string(1, static_cast<char>(b)));
            // A byte that decodes to nothing counts as U+0000, which folds to a word break.
            const char32_t c = decoded.isEmpty() ? 0 : decoded.at(0).unicode();
            windows1257[static_cast<std::size_t>(b)] = c < latin.size() ? latin[c] : FoldCharacter(c);
        }
    }
};

const FoldTables& Tables()
{
    static const FoldTables tables;
    return tables;
}

// In "Õnn - rõõm" the blank, the dash and the second blank each fold to nothing, yet only the
// first adds a blank: "onn room". Breaks at the very start add none.
void Put(std::string_view folded, std::string& out)
{
    if (folded.empty()) {
        if (!out.empty() && out.back() != Blank)
            out += Blank;
    } else {
        out += folded;
    }
}

bool HasHighBytes(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return true;
    return false;
}

void AppendFoldedUtf8(std::string_view bytes, std::string& out)
{
    const FoldTables& tables = Tables();
    // Well-formed UTF-8, so every sequence is whole.
    std::size_t i = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lengths are trusted without a bounds check, so the caller must have validated the
        // bytes. 0xC3 0x95 is two long and gives (0x03 << 6) | 0x15 = 0xD5, "Õ".
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (c < tables.latin.size())
            Put(tables.latin[c], out);
        else
            Put(FoldCharacter(c), out);
    }
}

} // namespace

void AppendFolded(std::string_view bytes, std::string& out)
{
    const FoldTables& tables = Tables();
    if (!out.empty() && out.back() != Blank)
        out += Blank;
    if (!HasHighBytes(bytes) || !IsValidUtf8(bytes)) {
        for (unsigned char b : bytes)
            Put(tables.windows1257[b], out);
    } else {
        AppendFoldedUtf8(bytes, out);
    }
    // Removes the blank left by a closing word break, or the one added above when the bytes fold
    // to nothing.
    if (!out.empty() && out.back() == Blank)
        out.pop_back();
}

std::string FoldBytes(std::string_view bytes)
{
    std::string out;
    AppendFolded(bytes, out);
    return out;
}

std::string FoldText(const QString& text)
{
    // The view points into this array, so it must live until FoldBytes returns.
    const QByteArray utf8 = text.toUtf8();
    return FoldBytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace kavalo
