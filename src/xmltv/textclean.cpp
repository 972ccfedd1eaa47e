/*
 * Turns raw listing text into one-line fields, measures and cuts them to a byte budget, and
 * converts between UTF-16, Windows-1257 and UTF-8. TextCleaner holds the cleaning state across
 * pieces: it stores bytes until a character has none, then moves to UTF-16, and CleanText runs a
 * single piece through it. EntryText relies on ByteLength and CutToBytes to share an entry's room
 * between title and description. The conversions and the cleaner read one set of lookup tables,
 * built on first use from the program's own decoder.
 */
#include "xmltv/textclean.h"

#include "data/codepage.h"

#include <QList>
#include <array>
#include <vector>

namespace kavalo::feed {
namespace {

// Blanks beyond ASCII: the C1 controls, the no-break space and Unicode's
// other spaces and line separators, without a table lookup for the letters.
bool IsWideBlank(char16_t u)
{
    // Callers settle ASCII before they come here, so in practice this range is 0x80 to 0xA0.
    if (u <= 0xA0)
        return true;
    if (u < 0x1680)
        return false;
    return u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
           u == 0x205F || u == 0x3000;
}

bool IsBlank(char16_t u) { return u < 0x80 ? (u <= 0x20 || u == 0x7F) : IsWideBlank(u); }

// Bytes of the character at i in UTF-8, and how many UTF-16 units it takes.
qsizetype Utf8Bytes(QStringView text, qsizetype i, qsizetype& units)
{
    const char16_t c = text[i].unicode();
    units = 1;
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    // A surrogate pair takes two units and four bytes. An unpaired half falls through to three
    // bytes for one unit, so the caller still moves on by one and does not step past the end.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        units = 2;
        return 4;
    }
    return 3;
}

bool TrailsACut(QChar c)
{
    return c == u' ' || c == u',' || c == u';' || c == u':' || c == u'.' || c == u'-' || c == u'\u2013' ||
           c == u'\u2014';
}

bool EndsASentence(QStringView text)
{
    // back() needs a non-empty text, which JoinSentences makes sure of before it asks.
    const QChar c = text.back();
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026' || c == u':';
}

} // namespace

QString CleanText(QStringView text)
{
    TextCleaner cleaner;
    cleaner.Feed(text);
    return cleaner.Text();
}

qsizetype ByteLength(QStringView text, ByteWidth width)
{
    if (width == ByteWidth::Single)
        return text.size();
    qsizetype bytes = 0;
    // Utf8Bytes fills `units` before the step uses it, so a surrogate pair is counted once as four
    // bytes, not twice.
    for (qsizetype i = 0, units = 1; i < text.size(); i += units)
        bytes += Utf8Bytes(text, i, units);
    return bytes;
}

QString CutToBytes(const QString& text, qsizetype maxBytes, ByteWidth width)
{
    if (ByteLength(text, width) <= maxBytes)
        return text;
    const QString ellipsis = QStringLiteral("...");
    const qsizetype room = std::max<qsizetype>(0, maxBytes - ellipsis.size());

    // The longest start of whole characters that leaves room for "...".
    qsizetype end = 0;
    // "Tartu maja elanikud" cut to 16 single bytes leaves room for 13, which ends inside
    // "elanikud". The last space before that is at 10, past half of 13, so the result is "Tartu
    // maja...".
    qsizetype bytes = 0;
    for (qsizetype units = 1; end < text.size(); end += units) {
        const qsizetype next = width == ByteWidth::Single ? (units = 1) : Utf8Bytes(text, end, units);
        if (bytes + next > room)
            break;
        bytes += next;
    }
    // Back to a word end, unless that loses more than half.
    if (end < text.size() && text[end] != u' ') {
        const qsizetype space = text.lastIndexOf(u' ', end - 1);
        if (space >= end / 2 && space > 0)
            end = space;
    }
    // Punctuation before the cut goes too, so that the text reads "ratas..." and not "ratas,...".
    while (end > 0 && TrailsACut(text[end - 1]))
        --end;
    return text.first(end) + ellipsis;
}

QString EntryText(QStringView time, const QString& title, const QString& description, ByteWidth width)
{
    // The 2 is for the two separators: a time of five characters leaves 2047 - 5 - 2 = 2040.
    const qsizetype room = MaxEntryBytes - ByteLength(time, width) - 2;
    QString shownTitle = title;
    QString shownDescription = description;
    const qsizetype titleBytes = ByteLength(title, width);
    // With room 2040, a title of 1500 and a description of 1000 give the title max(1020, 1040) =
    // 1040, and the description stays whole. If the description has 3000, the title gets 1020 and
    // the description what is left. A title of 300 is kept, and that description is cut to 1740.
    if (titleBytes + ByteLength(description, width) > room) {
        // A title takes at most half, or what the description leaves.
        if (titleBytes > room / 2)
            shownTitle = CutToBytes(title, std::max(room / 2, room - ByteLength(description, width)), width);
        // Nothing but "..." says nothing: then no description.
        const qsizetype left = room - ByteLength(shownTitle, width);
        shownDescription = left > 3 ? CutToBytes(description, left, width) : QString();
        if (shownDescription == u"...")
            shownDescription.clear();
    }
    QString entry;
    entry.reserve(time.size() + shownTitle.size() + shownDescription.size() + 2);
    entry.append(time).append(u'|').append(shownTitle).append(u'|').append(shownDescription);
    return entry;
}

QString JoinSentences(std::initializer_list<QStringView> pieces)
{
    QString joined;
    for (QStringView piece : pieces) {
        if (piece.isEmpty())
            continue;
        // "Kadunud ratas" gets ". " before the next piece, "Kus on ratas?" only a space. The first
        // non-empty piece gets nothing in front.
        if (!joined.isEmpty())
            joined.append(EndsASentence(joined) ? QStringLiteral(" ") : QStringLiteral(". "));
        joined.append(piece);
    }
    return joined;
}

namespace {

// One part of an xmltv_ns number: "4/12" is the fifth of twelve.
struct Counted {
    int number = -1;   // from 1; -1 when not given
    int total = -1;
};

// An empty or unreadable part leaves -1, so "/12" yields a total without a number, and Words then
// returns nothing for it. Blanks around either number are trimmed.
Counted ReadCounted(QStringView part)
{
    Counted counted;
    const qsizetype slash = part.indexOf(u'/');
    bool ok = false;
    const int number = (slash < 0 ? part : part.first(slash)).trimmed().toInt(&ok);
    if (ok && number >= 0)
        counted.number = number + 1;
    if (slash >= 0) {
        const int total = part.mid(slash + 1).trimmed().toInt(&ok);
        if (ok && total > 0)
            counted.total = total;
    }
    return counted;
}

QString Words(const char16_t* word, Counted counted)
{
    if (counted.number < 0)
        return QString();
    QString text = QString::fromUtf16(word) + u' ' + QString::number(counted.number);
    if (counted.total > 0)
        text += u'/' + QString::number(counted.total);
    return text;
}

} // namespace

// "1 . 4/12 . 0/2" becomes "Hooaeg 2, osa 5/12, jagu 1/2". Parts without a number are skipped, and
// an xmltv_ns text needs exactly two dots, else the result is empty.
QString EpisodeText(QStringView system, QStringView number)
{
    const QString clean = CleanText(number);
    // A missing system name is handled like "onscreen" and gives the cleaned text; a name other
    // than these gives an empty result.
    if (system.compare(u"xmltv_ns", Qt::CaseInsensitive) != 0)
        return system.isEmpty() || system.compare(u"onscreen", Qt::CaseInsensitive) == 0 ? clean : QString();
    const QList<QStringView> parts = QStringView(clean).split(u'.');
    if (parts.size() != 3)
        return QString();
    QStringList words;
    for (const QString& word : {Words(u"hooaeg", ReadCounted(parts[0])), Words(u"osa", ReadCounted(parts[1])),
                                Words(u"jagu", ReadCounted(parts[2]))})
        if (!word.isEmpty())
            words << word;
    // A one-part programme says nothing in "jagu 1/1".
    if (!words.isEmpty() && words.back() == u"jagu 1/1")
        words.removeLast();
    QString text = words.join(QStringLiteral(", "));
    // "..0/1" loses its only word above, so the text can be empty here and has no first character
    // to capitalise.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

namespace {

struct SingleByteTables {
    std::array<char16_t, 256> text{};        // byte -> character
    std::vector<unsigned char> byte;         // character -> byte, 0 where none
    std::array<std::string, 128> utf8;       // byte 0x80 + i -> UTF-8
};

// Built once, on first use; a function-local static is initialised by one thread while others
// wait. In `byte` a 0 means that the character has no byte, which is why byte 0 itself is not
// entered and callers deal with ASCII before they look up.
const SingleByteTables& Tables()
{
    static const SingleByteTables tables = [] {
        SingleByteTables t;
        t.byte.assign(0x10000, 0);
        for (int b = 0; b < 256; ++b) {
            // One byte of 0x80 or more is never UTF-8, so it reads as Windows-1257.
            const QString one = DecodeText(std::string(1, static_cast<char>(b)));
            t.text[static_cast<std::size_t>(b)] = one.at(0).unicode();
            if (b > 0)
                t.byte[one.at(0).unicode()] = static_cast<unsigned char>(b);
            if (b >= 0x80) {
                const QByteArray utf8 = one.toUtf8();
                t.utf8[static_cast<std::size_t>(b - 0x80)] = std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            }
        }
        return t;
    }();
    return tables;
}

} // namespace

bool AppendSingleBytes(QStringView text, std::string& out)
{
    const SingleByteTables& tables = Tables();
    const std::size_t at = out.size();
    // Room for one byte per UTF-16 unit is made at once and written in place. On false `out` keeps
    // the enlarged size, with zero bytes after the part written, so a caller that goes on must
    // first cut it back to its old length.
    out.resize(at + static_cast<std::size_t>(text.size()));
    char* write = out.data() + at;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *write++ = static_cast<char>(u);
            continue;
        }
        const unsigned char byte = tables.byte[u];
        if (byte == 0)
            return false;
        *write++ = static_cast<char>(byte);
    }
    return true;
}

void AppendUtf8OfSingleBytes(std::string_view bytes, std::string& out)
{
    const SingleByteTables& tables = Tables();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            out += tables.utf8[b - 0x80];
    }
}

// Counts what AppendUtf8OfSingleBytes would append, without building it.
qsizetype Utf8LengthOfSingleBytes(std::string_view bytes)
{
    const SingleByteTables& tables = Tables();
    qsizetype length = 0;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        length += b < 0x80 ? 1 : static_cast<qsizetype>(tables.utf8[b - 0x80].size());
    }
    return length;
}

QString TextOfSingleBytes(std::string_view bytes)
{
    const SingleByteTables& tables = Tables();
    // The loop writes every position, one character per byte, so filling the string first would be
    // wasted work.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes)
        *out++ = QChar(tables.text[static_cast<unsigned char>(c)]);
    return text;
}

// Makes the cleaner ready for another text. `blank_` stands for a blank read but not yet written,
// `any_` for having seen something other than a blank; left set, they would put a space in front
// of the next text or make Empty() wrong for it.
void TextCleaner::Clear()
{
    bytes_.clear();
    wide_.clear();
    single_ = true;
    blank_ = false;
    any_ = false;
}

// The move to UTF-16 lasts until Clear(). `bytes_` keeps its old contents after it, so Bytes() may
// be read only while Single(). U+0000 would look here like a character without a byte, but Feed
// takes it for a blank and does not pass it on.
void TextCleaner::Put(char16_t c)
{
    if (single_) {
        const unsigned char byte = c < 0x80 ? static_cast<unsigned char>(c) : Tables().byte[c];
        if (byte != 0) {
            bytes_.push_back(static_cast<char>(byte));
            return;
        }
        single_ = false;
        wide_ = TextOfSingleBytes(bytes_);
    }
    wide_.append(QChar(c));
}

// Feed("Tere ") and then Feed(" maailm") give "Tere maailm": the blank stays pending across the
// pieces and is written only before the next character. So a blank at the very end is never
// written, and pieces with no blank between them join into one word.
void TextCleaner::Feed(QStringView piece)
{
    qsizetype i = 0;
    if (single_) {
        // The usual case in one tight loop: a space is written only for a
        // blank read, so the piece and one space left pending are room enough.
        const unsigned char* const table = Tables().byte.data();
        const std::size_t had = bytes_.size();
        bytes_.resize(had + static_cast<std::size_t>(piece.size()) + 1);
        char* const begin = bytes_.data();
        char* out = begin + had;
        // The flags in locals: a store through `out` could alias the members,
        // and they would go to memory with every character.
        bool blank = blank_;
        bool any = any_;
        const char16_t* const text = piece.utf16();
        const qsizetype size = piece.size();
        for (; i < size; ++i) {
            const char16_t u = text[i];
            unsigned char byte;
            if (u < 0x80) {
                if (u <= 0x20 || u == 0x7F) {
                    // Before the first real character `any` is false, so leading blanks leave
                    // nothing pending.
                    blank = any;
                    continue;
                }
                byte = u == u'|' ? 0xA6 : static_cast<unsigned char>(u);
            } else {
                // Letters such as "õ" come between the two ranges of blanks.
                if (u <= 0xA0 || (u >= 0x1680 && IsWideBlank(u))) {
                    blank = any;
                    continue;
                }
                byte = table[u];
                if (byte == 0)
                    break;   // not Windows-1257: on as text
            }
            if (blank)
                *out++ = ' ';
            blank = false;
            any = true;
            *out++ = static_cast<char>(byte);
        }
        // Flags and length go back before the loop below: Put appends to `bytes_` and may convert
        // it whole, so the unused bytes of the resize must be gone by then.
        blank_ = blank;
        any_ = any;
        bytes_.resize(static_cast<std::size_t>(out - begin));
    }
    // Runs for a text already in UTF-16 and for the rest after the break. The character that broke
    // the loop was not consumed, so it is read again here, and a blank pending before it is put
    // first.
    for (; i < piece.size(); ++i) {
        const char16_t u = piece[i].unicode();
        if (IsBlank(u)) {
            blank_ = any_;
            continue;
        }
        if (blank_)
            Put(u' ');
        blank_ = false;
        any_ = true;
        Put(u == u'|' ? FieldSeparatorStandIn : u);
    }
}

QString TextCleaner::Text() const { return single_ ? TextOfSingleBytes(bytes_) : wide_; }

qsizetype TextCleaner::SizeAtMost() const
{
    return single_ ? static_cast<qsizetype>(bytes_.size()) : wide_.size() * 3;
}

// To be called after the last piece, as later pieces would follow the "…". What is measured is the
// form kept, so a text limited in Windows-1257 may take more bytes once it is written as UTF-8.
void TextCleaner::Limit(qsizetype maxBytes)
{
    constexpr char Ellipsis = '\x85';   // "…" in Windows-1257
    if (single_) {
        if (static_cast<qsizetype>(bytes_.size()) <= maxBytes)
            return;
        bytes_.resize(static_cast<std::size_t>(std::max<qsizetype>(0, maxBytes - 1)));
        while (!bytes_.empty() && bytes_.back() == ' ')
            bytes_.pop_back();
        bytes_.push_back(Ellipsis);
        return;
    }
    if (ByteLength(wide_, ByteWidth::Utf8) <= maxBytes)
        return;
    const qsizetype room = std::max<qsizetype>(0, maxBytes - 3);   // "…" takes three
    qsizetype end = 0;
    // The character that crosses the room is left out whole: with room 5 and characters of two
    // bytes the sum goes 2, 4, 6 and `end` stays at 2. A surrogate pair is one step, so it is not
    // split.
    for (qsizetype bytes = 0, units = 1; end < wide_.size(); end += units) {
        bytes += Utf8Bytes(wide_, end, units);
        if (bytes > room)
            break;
    }
    wide_.truncate(end);
    while (!wide_.isEmpty() && wide_.back() == u' ')
        wide_.chop(1);
    wide_.append(u'\u2026');
}

} // namespace kavalo::feed
