/*
 * Turns XMLTV channel ids and display names into codes that can stand in the day and settings
 * files, and reads a list of ids with codes chosen by hand. An id is first cleaned to a plain
 * code, given a hash where that code is shared or unusable, and last numbered if it is still
 * taken. Display names, where given, claim their codes before the ids do. Codes are compared in
 * lower case throughout, and one check of what a code may be serves both the generated and the
 * hand-written ones.
 */
#include "xmltv/channelcodes.h"

#include "data/codepage.h"

#include <QCryptographicHash>
#include <QSet>

namespace kavalo::feed {
namespace {

// Entries must be in lower case: the check folds the code before looking it up, so "INFO" is
// caught too.
const QStringList& ReservedCodes()
{
    // [info] is the day file's own section; "0" marks a free slot of
    // [kanalactive]; "100" and "Puudub" are what readers take for a missing
    // code.
    static const QStringList reserved = {QStringLiteral("info"), QStringLiteral("0"), QStringLiteral("100"),
                                         QStringLiteral("puudub")};
    return reserved;
}

QString Folded(const QString& code) { return code.toLower(); }

QString Cleaned(const QString& id)
{
    QString code;
    bool dash = false;
    // Decomposing splits an accented letter into its base and a mark, and the mark is skipped: "Õ"
    // becomes "o".
    for (QChar c : id.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t lower = c.toLower().unicode();
        if ((lower >= u'a' && lower <= u'z') || (lower >= u'0' && lower <= u'9') || lower == u'.') {
            // A run of other characters gives one dash, written only when a kept character
            // follows, so none comes from the start or end of the id: " ETV  2!" becomes "etv-2".
            if (dash && !code.isEmpty())
                code.append(u'-');
            dash = false;
            code.append(QChar(lower));
        } else {
            dash = true;
        }
    }
    while (code.endsWith(u'.'))
        code.chop(1);
    while (code.startsWith(u'.'))
        code.remove(0, 1);
    return code;
}

QString Hashed(const QString& cleaned, const QString& id)
{
    // The hash is of the raw id, so ids that clean to the same code, such as "ETV 2" and "etv-2",
    // still get endings of their own.
    const QByteArray hash = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex();
    return (cleaned.isEmpty() ? QStringLiteral("kanal") : cleaned) + u'-' + QString::fromLatin1(hash.left(4));
}

// Takes the code, numbered ("-2", "-3", ...) while another has it: hashes
// alike are rare enough that numbering them will do.
void Take(QString& code, QSet<QString>& taken)
{
    // Numbers go on the first form, so a third claimant gets "x-3" and not "x-2-3".
    const QString base = code;
    for (int n = 2; taken.contains(Folded(code)); ++n)
        code = base + u'-' + QString::number(n);
    taken.insert(Folded(code));
}

} // namespace

std::optional<QString> ChannelCodeFault(const QString& code)
{
    if (code.isEmpty())
        return QStringLiteral("it is empty");
    if (code.front() == u' ' || code.back() == u' ')
        return QStringLiteral("it starts or ends with a blank");
    for (QChar c : code) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return QStringLiteral("it holds a character other than printable ASCII");
        if (QStringView(u"[]=|;\"'").contains(c))
            return QStringLiteral("it holds '") + c + QStringLiteral("'");
    }
    if (ReservedCodes().contains(Folded(code)))
        return QStringLiteral("the day and settings files give \"") + code + QStringLiteral("\" a meaning of their own");
    return std::nullopt;
}

std::vector<QString> MakeChannelCodes(const QStringList& ids)
{
    // Uses are counted before any code is given out, so that every id of a clashing group is
    // hashed, not just the later ones, and their order does not matter.
    std::vector<QString> codes;
    QHash<QString, int> uses;
    for (const QString& id : ids) {
        codes.push_back(Cleaned(id));
        ++uses[Folded(codes.back())];
    }
    QSet<QString> taken;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QString& code = codes[static_cast<std::size_t>(i)];
        if (code.isEmpty() || uses.value(Folded(code)) > 1 || ChannelCodeFault(code))
            code = Hashed(code, ids[i]);
        // Still needed after hashing: an id listed twice has the same hash both times, and the
        // second gets "-2".
        Take(code, taken);
    }
    return codes;
}

std::vector<QString> MakeChannelCodes(const QStringList& ids, const QStringList& names)
{
    const std::vector<QString> byId = MakeChannelCodes(ids);
    QHash<QString, int> nameUses;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (const QString name = names.value(i); !name.isEmpty())
            ++nameUses[Folded(name)];
    // names may be shorter than ids: value() gives an empty name past its end, and that channel
    // falls back to its id.
    const auto byName = [&](qsizetype i) {
        const QString name = names.value(i);
        return !name.isEmpty() && nameUses.value(Folded(name)) == 1 && !ChannelCodeFault(name);
    };

    std::vector<QString> codes(static_cast<std::size_t>(ids.size()));
    QSet<QString> taken;
    // Names go first, in a pass of their own, so an id's code earlier in the list cannot take one.
    // They need no numbering, as each was counted as used once.
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (byName(i)) {
            codes[static_cast<std::size_t>(i)] = names[i];
            taken.insert(Folded(names[i]));
        }
    // An id's code may happen to be another channel's name.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QString& code = codes[static_cast<std::size_t>(i)];
        if (!code.isEmpty())
            continue;
        code = byId[static_cast<std::size_t>(i)];
        if (taken.contains(Folded(code)))
            code = Hashed(code, ids[i]);
        Take(code, taken);
    }
    return codes;
}

std::vector<ChosenChannel> ReadChannelsFile(const std::string& bytes, const QString& fileName)
{
    const QString text = DecodeText(bytes);
    std::vector<ChosenChannel> channels;
    QSet<QString> ids;
    QSet<QString> codes;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also drops the "\r" of Windows line ends.
        const QStringView line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Builds the error for the caller to throw; the line number counts blank and comment lines
        // too.
        const auto fail = [&](const QString& why) {
            return ChannelsFileError((fileName + QStringLiteral(": line ") + QString::number(n + 1) + QStringLiteral(": ") + why).toStdString());
        };
        // A code cannot hold "=", so the last one is the separator: "a=b=etv" is id "a=b" with
        // code "etv".
        const qsizetype equals = line.lastIndexOf(u'=');
        if (equals < 0)
            throw fail(QStringLiteral("expected XMLTV-id=code"));
        ChosenChannel channel{line.first(equals).trimmed().toString(), line.mid(equals + 1).trimmed().toString()};
        if (channel.id.isEmpty())
            throw fail(QStringLiteral("the XMLTV id is missing"));
        if (const auto fault = ChannelCodeFault(channel.code))
            throw fail(u'"' + channel.code + QStringLiteral("\" cannot be a channel code: ") + *fault);
        // Ids are compared exactly, unlike codes: "ETV.ee" and "etv.ee" are two channels.
        if (ids.contains(channel.id))
            throw fail(u'"' + channel.id + QStringLiteral("\" is given twice"));
        if (codes.contains(Folded(channel.code)))
            throw fail(QStringLiteral("the code \"") + channel.code +
                       QStringLiteral("\" is given twice (codes are the same in upper and lower case)"));
        // Both sets are filled before the move below empties the channel's strings.
        ids.insert(channel.id);
        codes.insert(Folded(channel.code));
        channels.push_back(std::move(channel));
    }
    return channels;
}

} // namespace kavalo::feed
