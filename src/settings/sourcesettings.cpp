/*
 * Converts between the stored source keys, the values the page holds and the writes of a store,
 * and words the messages for refused addresses and trials. No key records which source is chosen:
 * a filled XMLTV address means XMLTV, so choosing the server is stored by emptying that address.
 * SourceWrites gives either the whole list of writes or the first refusal, never a part of both,
 * and leaves the writing to its caller.
 */
#include "settings/sourcesettings.h"

#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/inilines.h"
#include "update/scheduleaddress.h"
#include "update/xmltvsource.h"

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

// A value no one writes by hand tells a missing key from an empty one.
constexpr std::string_view MissingKey = "\x01";

// Only 1 takes the singular: 1 gives "1 kanal", while 0 and 3 give "0 kanalit" and "3 kanalit".
QString Count(int n, const QString& one, const QString& many)
{
    return (n == 1 ? one : many).arg(n);
}

QString EmptyXmltvText() { return u"Kirjuta XMLTV allika aadress või vali fail"_s; }

// Longer would be read back cut, as another address. The XMLTV state file
// keeps a file's address with "file:" before it.
constexpr std::size_t XmltvAddressLimit = IniValueLimit - 5;

QString TooLongText(const QString& what, std::size_t bytes, std::size_t limit)
{
    // The figures are encoded bytes, not characters, as that is what the limit on a stored value
    // is compared with.
    return u"%1 on liiga pikk: %2 baiti, lubatud kuni %3"_s.arg(what).arg(bytes).arg(limit);
}

} // namespace

SourceValues ReadSourceValues(const IniFile& settings)
{
    SourceValues values;
    const std::string xmltv = settings.ReadString(SettingsSection, XmltvAddressKey, MissingKey);
    // Recorded separately because a missing key and an empty one look alike in the field, yet
    // SourceWrites treats them differently.
    values.xmltvKeyStored = xmltv != MissingKey;
    if (values.xmltvKeyStored)
        values.xmltvAddress = DecodeText(xmltv);
    // A filled XMLTV address wins even when a server address is stored too; an address of blanks
    // counts as none.
    values.xmltv = !values.xmltvAddress.trimmed().isEmpty();
    const std::string server = settings.ReadString(SettingsSection, ServerAddressKey, MissingKey);
    // A stored address equal to the build's own still counts as stored, but its field stays empty
    // and the placeholder shows it.
    values.serverKeyStored = server != MissingKey;
    if (values.serverKeyStored && server != ScheduleBaseAddress())
        values.serverAddress = DecodeText(server);
    // Nothing chosen in a build without a server: XMLTV is what there is to choose.
    if (!values.xmltv && values.serverAddress.trimmed().isEmpty() && ScheduleBaseAddress().empty())
        values.xmltv = true;
    return values;
}

std::variant<std::vector<SettingWrite>, RefusedSource> SourceWrites(const SourceValues& values)
{
    std::vector<SettingWrite> writes;
    // Still no source: nothing to refuse, and the main window keeps saying so.
    if (ScheduleBaseAddress().empty() && values.serverAddress.trimmed().isEmpty() &&
        values.xmltvAddress.trimmed().isEmpty())
        return writes;

    // The server address is checked and stored under either choice, so a bad one stops the store
    // even while XMLTV is chosen.
    const QString server = values.serverAddress.trimmed();
    if (!server.isEmpty()) {
        const std::string bytes = EncodeText(server);
        if (bytes.size() > IniValueLimit)
            return RefusedSource{SourceField::ServerAddress, TooLongText(u"Serveri aadress"_s, bytes.size(), IniValueLimit)};
        if (!IsScheduleFolderAddress(bytes)) {
            // While XMLTV is chosen the refused field is disabled, so the message adds under which
            // choice to find it.
            QString message = u"Serveri aadress on vale: see peab algama http:// või https:// ja lõppema märgiga /"_s;
            if (values.xmltv)
                message += u" (valiku „Kavalo kavaserver“ all)"_s;
            return RefusedSource{SourceField::ServerAddress, message};
        }
        writes.push_back({SettingsSection, std::string(ServerAddressKey), bytes});
    } else if (values.serverKeyStored) {
        // An emptied field goes back to the build's own address, but only where the key exists;
        // otherwise no key is added.
        writes.push_back({SettingsSection, std::string(ServerAddressKey), std::string(ScheduleBaseAddress())});
    }

    // Stays empty when the server is chosen. Writing that empty value below is what makes the next
    // ReadSourceValues pick the server.
    std::string xmltv;
    if (values.xmltv) {
        const QString text = values.xmltvAddress.trimmed();
        if (text.isEmpty())
            return RefusedSource{SourceField::XmltvAddress, EmptyXmltvText()};
        xmltv = EncodeText(text);
        if (xmltv.size() > XmltvAddressLimit)
            return RefusedSource{SourceField::XmltvAddress,
                                 TooLongText(u"XMLTV allika aadress"_s, xmltv.size(), XmltvAddressLimit)};
        QString refusal;
        if (!ParseXmltvSource(text, &refusal))
            return RefusedSource{SourceField::XmltvAddress, u"XMLTV allika aadress on vale: %1"_s.arg(refusal)};
    } else if (!values.xmltvKeyStored) {
        // With the server chosen and no XMLTV key in the file there is nothing to empty, so only
        // the server's write, if any, is returned.
        return writes;
    }
    writes.push_back({SettingsSection, std::string(XmltvAddressKey), xmltv});
    return writes;
}

bool SameSource(const SourceValues& a, const SourceValues& b)
{
    if (a.xmltv != b.xmltv)
        return false;
    // Only the address of the chosen source counts. Two values that both choose XMLTV with the
    // same address are the same source, even if their server addresses differ.
    return a.xmltv ? a.xmltvAddress.trimmed() == b.xmltvAddress.trimmed()
                   : a.serverAddress.trimmed() == b.serverAddress.trimmed();
}

std::variant<XmltvSource, QString> SourceToTry(const QString& field)
{
    // Trimmed as in SourceWrites, so both judge the same text. The length limit is not applied, as
    // nothing is stored here.
    const QString text = field.trimmed();
    if (text.isEmpty())
        return EmptyXmltvText();
    QString refusal;
    const std::optional<XmltvSource> source = ParseXmltvSource(text, &refusal);
    if (!source)
        return u"Proovimine ebaõnnestus: %1"_s.arg(refusal);
    return *source;
}

QString TrialRunningText() { return u"Proovin allikat…"_s; }

QString TrialResultText(const XmltvTrialResult& result)
{
    if (!result.ok) {
        // A blank reason gets the sentence without a colon, so the message does not end in an
        // empty explanation.
        const QString reason = result.failure.trimmed();
        return reason.isEmpty() ? u"Proovimine ebaõnnestus"_s : u"Proovimine ebaõnnestus: %1"_s.arg(reason);
    }
    // 12 channels and 1 day give "Allikas sobib: 12 kanalit, 1 päev"; a text about what was
    // skipped follows on a second line.
    const QString fits = u"Allikas sobib: %1, %2"_s.arg(Count(result.channels, u"%1 kanal"_s, u"%1 kanalit"_s),
                                                        Count(result.days, u"%1 päev"_s, u"%1 päeva"_s));
    return result.skipped.isEmpty() ? fits : fits + u'\n' + result.skipped;
}

} // namespace kavalo
