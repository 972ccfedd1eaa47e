#pragma once

#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace kavalo {

// Where [seaded] "xmltvaddress" points: an XMLTV document on the web or in a
// local file. None keeps the schedule server's day texts.
struct XmltvSource {
    enum class Kind { None, Web, File };
    Kind kind = Kind::None;
    QString address;   // the http(s) address, or the absolute path of the file
};

// The key's text as a source: empty text is Kind::None; a text that names no
// http(s) address, absolute path or file: URL is refused (nullopt) with the
// reason, in Estonian, in *refusal.
std::optional<XmltvSource> ParseXmltvSource(const QString& text, QString* refusal = nullptr);

// The source that [seaded] "xmltvaddress" of the settings file names; a
// missing key is Kind::None. Read at each call.
std::optional<XmltvSource> ConfiguredXmltvSource(QString* refusal = nullptr);

// Why a download was not started for such a key: "XMLTV-allika aadress on vale".
QString RefusedXmltvSourceReason();

// What a trial of a source found.
struct XmltvTrialResult {
    bool ok = false;
    int channels = 0;
    int days = 0;      // the days the program would store
    QString failure;   // in Estonian, when not ok
    QString detail;    // the machine's own words on it (libcurl's, the reader's)
    QString skipped;   // the programmes left out, in one line, or empty
};

// Fetches and converts the source now into a folder of its own, off the GUI
// thread, touching none of the program's files. done runs on context's
// thread, and not at all once context is gone.
void TryXmltvSource(const XmltvSource& source, QObject* context,
                    std::function<void(const XmltvTrialResult&)> done);

} // namespace kavalo
