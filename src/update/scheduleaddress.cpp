/*
 * Decides which server folder the day texts are fetched from, weighing the settings file against
 * the address built in. The settings are read afresh at each call, and a server key that is
 * present is checked strictly before use, so a bad one raises an error instead of falling back to
 * the default. A looser test only asks whether some source is named at all.
 */
#include "update/scheduleaddress.h"

#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"

#include "scheduleaddress_config.h"

#include <QUrl>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kavalo {

namespace {

std::optional<std::string> addressForTests;

// A value no one writes by hand tells a missing key from an empty one.
constexpr std::string_view Missing = "\x01";

bool Blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

} // namespace

std::string_view ScheduleBaseAddress()
{
    // The view points into the override's own string while one is set, so it must not be kept past
    // that scope.
    return addressForTests ? std::string_view(*addressForTests) : std::string_view(KAVALO_SCHEDULE_BASE_ADDRESS);
}

ScopedScheduleBaseAddressForTests::ScopedScheduleBaseAddressForTests(std::string address)
    : address_(addressForTests, std::move(address))
{
}

bool IsScheduleFolderAddress(std::string_view address)
{
    if (address.empty() || address.back() != '/')
        return false;
    // Bytes a URL never holds as they are: blanks, controls, 8-bit text.
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Only printable ASCII passes, so the Latin-1 conversion below cannot change a byte.
        if (byte <= ' ' || byte >= 0x7f)
            return false;
    }
    const QUrl url(QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    const QString scheme = url.scheme();   // QUrl keeps it in lower case
    return scheme == u"http" || scheme == u"https";
}

std::string ScheduleFolderAddress(std::string_view buildDefault)
{
    const std::string value = IniFile(SettingsFile()).ReadString(SettingsSection, ServerAddressKey, Missing);
    // With a build address, a blank value goes on to the check below and raises; without one it
    // returns empty.
    if (value == Missing || (buildDefault.empty() && Blank(value)))
        return std::string(buildDefault);
    if (!IsScheduleFolderAddress(value))
        throw std::runtime_error("Faili " + SettingsFile().string() + " [seaded] serveraddress=\"" + value +
                                 "\" pole serveri kausta aadress: see peab algama http:// või https:// "
                                 "ja lõppema märgiga /");
    return value;
}

QString RefusedAddressReason() { return u"serveri aadress on vale"_s; }

bool HasScheduleSource(std::string_view buildDefault)
{
    const IniFile settings(SettingsFile());
    // Only blankness is tested here: a malformed address still counts as a source, so that the
    // download gets to refuse it with a reason.
    if (!Blank(settings.ReadString(SettingsSection, XmltvAddressKey, "")))
        return true;
    const std::string server = settings.ReadString(SettingsSection, ServerAddressKey, Missing);
    if (server != Missing && !Blank(server))
        return true;
    // A server key left blank reaches this too, so a build with an address answers true and
    // ScheduleFolderAddress() then reports the key.
    return !buildDefault.empty();
}

QString NoSourceText() { return u"Kava allikas on valimata"_s; }

} // namespace kavalo
