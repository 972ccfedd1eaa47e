/*
 * Turns raw listing text into one-line entries of the form time|title|description that keep to a
 * byte limit. CleanText comes first: it replaces the "|" that EntryText later puts between fields
 * without looking for more. EpisodeText cleans its own input, and JoinSentences puts cleaned
 * pieces together. EntryText shares out the room and leaves the shortening to CutToBytes, which
 * measures as ByteLength does. The functions keep no state between calls.
 */
#include "textclean.h"

#include <QList>

namespace kavalo::feed {
namespace {

// Control characters such as U+0007 count as blank, so CleanText folds them into a space instead
// of passing them on.
bool IsBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029';
}

// Bytes of the character at i in UTF-8, and how many UTF-16 units it takes.
qsizetype Utf8Bytes(QStringView text, qsizetype i, qsizetype& units)
{
    const char16_t c = text[i].unicode();
    units = 1;
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        units = 2;
        return 4;
    }
    // A lone surrogate also ends here, as one unit of 3 bytes, so a loop over broken text still
    // moves on.
    return 3;
}

// Dropped before the dots, so a cut after "Uudised," gives "Uudised..." and not "Uudised,...".
bool TrailsACut(QChar c)
{
    return c == u' ' || c == u',' || c == u';' || c == u':' || c == u'.' || c == u'-' || c == u'\u2013' ||
           c == u'\u2014';
}

// The text must not be empty, since back() needs a character. A colon counts as an end, to avoid
// ":." in joined text.
bool EndsASentence(QStringView text)
{
    const QChar c = text.back();
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026' || c == u':';
}

} // namespace

// A run of blanks is only remembered, and written as one space when the next visible character
// comes. So blanks at either end vanish: "  a \n b " becomes "a b".
QString CleanText(QStringView text)
{
    QString clean;
    clean.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (IsBlank(c)) {
            blank = !clean.isEmpty();
            continue;
        }
        if (blank)
            clean.append(u' ');
        blank = false;
        clean.append(c == u'|' ? QChar(FieldSeparatorStandIn) : c);
    }
    return clean;
}

// In Single width each UTF-16 unit counts as one byte. Otherwise Utf8Bytes sets units before the
// loop adds it to i, so a surrogate pair is counted once, as 4 bytes.
qsizetype ByteLength(QStringView text, ByteWidth width)
{
    if (width == ByteWidth::Single)
        return text.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0, units = 1; i < text.size(); i += units)
        bytes += Utf8Bytes(text, i, units);
    return bytes;
}

QString CutToBytes(const QString& text, qsizetype maxBytes, ByteWidth width)
{
    if (ByteLength(text, width) <= maxBytes)
        return text;
    const QString ellipsis = QStringLiteral("...");
    // The dots are ASCII, so their length is also their byte count in either width.
    const qsizetype room = std::max<qsizetype>(0, maxBytes - ellipsis.size());

    // The longest start of whole characters that leaves room for "...".
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype units = 1; end < text.size(); end += units) {
        const qsizetype next = width == ByteWidth::Single ? (units = 1) : Utf8Bytes(text, end, units);
        if (bytes + next > room)
            break;
        bytes += next;
    }
    // Back to a word end, unless that loses more than half.
    if (end < text.size() && text[end] != u' ') {
        // With end at 9, a space at 4 is taken (4 >= 9 / 2). With end at 10 it is not, and the cut
        // stays inside the word.
        const qsizetype space = text.lastIndexOf(u' ', end - 1);
        if (space >= end / 2 && space > 0)
            end = space;
    }
    while (end > 0 && TrailsACut(text[end - 1]))
        --end;
    return text.first(end) + ellipsis;
}

QString EntryText(QStringView time, const QString& title, const QString& description, ByteWidth width)
{
    // The 2 is for the two "|" separators.
    const qsizetype room = MaxEntryBytes - ByteLength(time, width) - 2;
    QString shownTitle = title;
    QString shownDescription = description;
    const qsizetype titleBytes = ByteLength(title, width);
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

// Empty pieces leave no stray separator: "Ilm!", "", "Osa 3", "Homme" gives "Ilm! Osa 3. Homme".
QString JoinSentences(std::initializer_list<QStringView> pieces)
{
    QString joined;
    for (QStringView piece : pieces) {
        if (piece.isEmpty())
            continue;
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

// The number counts from 0 in the input, hence the + 1. The two halves are read apart, so "/3"
// gives a total of 3 and leaves the number at -1.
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

// A total without a number gives no text. A number of 5 and a total of 12 give "osa 5/12".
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

// For xmltv_ns, "1.4/12.0/1" becomes "Hooaeg 2, osa 5/12". An onscreen number, or one without a
// system, is shown as cleaned, and other systems give an empty string.
QString EpisodeText(QStringView system, QStringView number)
{
    const QString clean = CleanText(number);
    if (system.compare(u"xmltv_ns", Qt::CaseInsensitive) != 0)
        return system.isEmpty() || system.compare(u"onscreen", Qt::CaseInsensitive) == 0 ? clean : QString();
    // The parts are views into clean, which must live unchanged until the words are made.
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
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace kavalo::feed
