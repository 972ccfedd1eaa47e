#pragma once

// The codes that name the channels in the day texts: sections of the day
// file, keys of the settings file's [kanalinimed], values of its
// [kanalactive]. The program matches them without regard to case.

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kavalo::feed {

// Why a code cannot name a channel, or nothing when it can: printable ASCII
// (so its bytes are the same in every day text), not empty, no blank at an
// end, none of [ ] = | ; " ', and not a name the files give a meaning of
// their own ("info", "0", "100", "Puudub").
std::optional<QString> ChannelCodeFault(const QString& code);

// Codes for XMLTV ids, in their order: the id in lower case, its letters
// without accents, anything but a-z, 0-9, "." and "-" turned into "-". Ids
// that give the same code (or a reserved one, or none) get "-" and four hex
// digits of the id's own hash instead, so a code depends on its id alone.
std::vector<QString> MakeChannelCodes(const QStringList& ids);

// Codes for channels with display names (names[i] of ids[i], empty where it
// has none): the name itself where it is a valid code that no other name or
// code shares without regard to case ("ETV", "ETV 2", "Life TV"), otherwise
// the code of the id as above. The same document gives the same codes.
std::vector<QString> MakeChannelCodes(const QStringList& ids, const QStringList& names);

struct ChosenChannel {
    QString id;     // the XMLTV id
    QString code;   // the day texts' code
};

// A --channels file that cannot be used; what() names the file's line.
class ChannelsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "XMLTV-id=code" a line (split at the last "=", as ids may hold one),
// blank lines and lines starting with "#" ignored. Raises ChannelsFileError
// for a line without "=", an unusable code, a code or id given twice.
std::vector<ChosenChannel> ReadChannelsFile(const std::string& bytes, const QString& fileName);

} // namespace kavalo::feed
