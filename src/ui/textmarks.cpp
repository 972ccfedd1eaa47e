#include "ui/textmarks.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

const QString CapitalsWithMarks = u"ÅÄÖÕÜŠŽ"_s;

} // namespace

int MarkAscent(const QFontMetrics& metrics)
{
    // The rounded rectangle of the ink, so a mark that ends part way into a
    // pixel still gets that pixel.
    return std::max(metrics.ascent(), -metrics.boundingRect(CapitalsWithMarks).top());
}

int WholeLineHeight(const QFontMetrics& metrics) { return MarkAscent(metrics) + metrics.descent(); }

int DescenderSlack(const QFontMetrics& metrics)
{
    const int reach = metrics.tightBoundingRect(u"gjpqy"_s).bottom() + 1;
    return std::max(0, reach - metrics.descent());
}

QMargins RoomForMarks(const QFont& font)
{
    const QFontMetrics metrics(font);
    int left = 0;
    for (const QChar letter : CapitalsWithMarks)
        left = std::max(left, -metrics.tightBoundingRect(letter).left());
    return QMargins(left, MarkAscent(metrics) - metrics.ascent(), 0, 0);
}

} // namespace kavalo
