#pragma once

#include <QString>
#include <QStringList>

namespace kavalo {

// Cuts a programme description into balloon lines of about lineLength
// characters. A line cut at a space ends just before the first space at or
// after its lineLength-th character, so it may run a little longer; that
// space is dropped. A stretch without such a space is cut after lineLength
// characters and goes on in the next line, so only breaking spaces are lost.
// The list holds the trailing empty lines too (the balloon trims them); a
// line length of 0 or less leaves the description whole.
QStringList WrapDescription(const QString& description, int lineLength);

} // namespace kavalo
