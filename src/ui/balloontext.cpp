/*
 * Joins a balloon's lines and trims the result with two indexes that stop where they meet, so
 * lines of nothing but blanks give an empty text.
 */
#include "ui/balloontext.h"

namespace kavalo {
namespace {

bool IsTrimmed(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

} // namespace

QString BalloonText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace kavalo
