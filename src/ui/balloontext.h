#pragma once

#include <QString>
#include <QStringList>

namespace kavalo {

// What a balloon shows of its lines: each followed by a line break, then
// blanks, tabs and line breaks trimmed from both ends, so trailing empty
// lines vanish.
QString BalloonText(const QStringList& lines);

} // namespace kavalo
