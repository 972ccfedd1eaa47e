#pragma once

// The "Allikas" page apart from its widgets: where the listings come from as
// the page shows it, the writes of a store or why it cannot be stored, and
// the lines a trial of an XMLTV source leaves on the page.

#include "settings/settingsvalues.h"

#include <QString>
#include <variant>
#include <vector>

namespace kavalo {

class IniFile;
struct XmltvSource;
struct XmltvTrialResult;

// The page as its controls hold it.
struct SourceValues {
    bool xmltv = false;          // "XMLTV" chosen; else "Kavalo kavaserver"
    QString serverAddress;       // "serveraddress"; empty: the build's own address
    QString xmltvAddress;        // "xmltvaddress"
    bool serverKeyStored = false;   // data.ini held "serveraddress" when the page was loaded
    bool xmltvKeyStored = false;    // and "xmltvaddress"

    bool operator==(const SourceValues&) const = default;
};

// "XMLTV" is chosen when "xmltvaddress" holds more than blanks, or when
// nothing names a source in a build without a server. A missing
// "serveraddress", or one that holds the build's own address, shows empty.
SourceValues ReadSourceValues(const IniFile& settings);

enum class SourceField { ServerAddress, XmltvAddress };

struct RefusedSource {
    SourceField field;
    QString message;   // names the field, in Estonian

    bool operator==(const RefusedSource&) const = default;
};

// What a store of the page writes to [seaded], or the first field whose
// address the program would refuse. "Kavalo kavaserver" writes
// "xmltvaddress" empty. An empty server field leaves a missing key missing;
// a key that is there gets the build's own address, since a blank one is
// refused by the download. In a build without a server, two empty fields
// write nothing: there is still no source.
std::variant<std::vector<SettingWrite>, RefusedSource> SourceWrites(const SourceValues& values);

// Whether the program fetches from the same place with either: the same
// choice, and the same address for it.
bool SameSource(const SourceValues& a, const SourceValues& b);

// The source "Proovi" tries for the XMLTV field, or the page's line when
// there is nothing to try.
std::variant<XmltvSource, QString> SourceToTry(const QString& field);

// The page's line while a trial runs, and after it.
QString TrialRunningText();
QString TrialResultText(const XmltvTrialResult& result);

} // namespace kavalo
