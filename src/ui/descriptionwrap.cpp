#include "ui/descriptionwrap.h"

namespace kavalo {
namespace {

// Where a line without a breaking space is cut: after lineLength characters,
// but never between the halves of a surrogate pair.
qsizetype HardCut(const QString& rest, qsizetype lineLength)
{
    qsizetype cut = std::min(lineLength, rest.size());
    if (cut < rest.size() && rest[cut - 1].isHighSurrogate() && rest[cut].isLowSurrogate())
        cut += cut > 1 ? -1 : 1;
    return cut;
}

} // namespace

QStringList WrapDescription(const QString& description, int lineLength)
{
    if (lineLength <= 0)
        return {description};

    const qsizetype length = description.size();
    const qsizetype planned = length / lineLength + 2;
    QStringList lines;
    lines.reserve(planned);
    if (lineLength >= length) {
        lines.append(description);
        while (lines.size() < planned)
            lines.append(QString());
        return lines;
    }

    QString rest = description;
    while (lines.size() < planned || !rest.isEmpty()) {
        if (rest.isEmpty()) {
            lines.append(QString());
            continue;
        }
        const qsizetype n = rest.size();
        // The first space at a position from lineLength to n - 1, counted
        // from 1; the last character is not looked at.
        const qsizetype space = rest.indexOf(u' ', lineLength - 1);
        if (space != -1 && space <= n - 2) {
            lines.append(rest.left(space));
            rest = rest.mid(space + 1);
        } else if (n <= lineLength - 2) {
            lines.append(rest);
            rest.clear();
        } else {
            const qsizetype cut = HardCut(rest, lineLength);
            lines.append(rest.left(cut));
            rest = rest.mid(cut);
        }
    }
    return lines;
}

} // namespace kavalo
