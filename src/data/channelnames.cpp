/*
 * Resolves a channel's shown name by falling from settings to source names to the bare code, and
 * shortens overlong names.
 */
#include "data/channelnames.h"

#include "data/inikeys.h"
#include "data/paths.h"

namespace kavalo {

using namespace Qt::StringLiterals;

std::filesystem::path XmltvFile() { return DataFolder() / "xmltv.ini"; }

std::string ChannelNameBytes(const IniFile& settings, const IniFile& sourceNames, const std::string& code)
{
    // A value no name holds tells a missing entry from an empty one.
    constexpr std::string_view Missing = "\x01";
    std::string name = settings.ReadString(ChannelNamesSection, code, Missing);
    if (name != Missing)
        return name;
    return sourceNames.ReadString(ChannelNamesSection, code, code);
}

QString WithinChannelNameLimit(const QString& name)
{
    if (name.size() <= ChannelNameLimit)
        return name;
    // With the limit 200 this keeps 199 UTF-16 units plus the ellipsis; a surrogate pair split
    // there loses its first half too, leaving 198.
    qsizetype cut = ChannelNameLimit - 1;
    if (name.at(cut - 1).isHighSurrogate())
        --cut;
    return name.left(cut) + u'…';
}

} // namespace kavalo
