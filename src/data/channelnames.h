#pragma once

// Channels' names as shown. data.ini keeps what a person chose: the names of
// the channels shown and of those renamed. The names an XMLTV source gives
// its other channels are kept in data/xmltv.ini, so a listing of thousands
// of channels does not grow the settings file.

#include "data/inifile.h"

#include <QString>
#include <filesystem>
#include <string>

namespace kavalo {

// The longest name a channel keeps, in characters.
inline constexpr qsizetype ChannelNameLimit = 200;

std::filesystem::path XmltvFile();   // data/xmltv.ini

// The name as file bytes: the settings' [kanalinimed] entry, else the
// source's in `sourceNames` (data/xmltv.ini), else the code itself. The
// source's file is read only for a code the settings name not.
std::string ChannelNameBytes(const IniFile& settings, const IniFile& sourceNames, const std::string& code);

// A name a source gives, held to the limit: longer, its first 199
// characters and "…".
QString WithinChannelNameLimit(const QString& name);

} // namespace kavalo
