#pragma once

// An XMLTV document turned into the program's day files, and the same work
// off the GUI thread.

#include "xmltv/listingdays.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace kavalo {

struct XmltvChannel {
    QString code;   // the day files' section, "kanalactive"'s value
    QString name;   // its display name, the code where it has none
};

struct XmltvConversion {
    // Why nothing was written, in Estonian ("allikas ei ole XMLTV-kava"),
    // with the reader's own words (line, column) in detail; empty when the
    // document was read.
    QString failure;
    QString detail;
    bool notStored = false;   // read, but a day file could not be written
    std::vector<XmltvChannel> channels;   // in document order
    std::vector<QDate> days;              // the day files written, ascending
    bool today = false;                   // a programme on air on `today`
    feed::SkippedProgrammes skipped;      // left out of the days
};

// The days written run from the day before to this many after today.
inline constexpr int XmltvDaysAhead = 14;

// Reads the document in `file` (plain or gzip, known by its first bytes)
// whole, times on the system's clock, texts and names in Estonian or else
// English as kavalo-feed chooses them; then writes the day text of every broadcast
// day it covers from `from` on, up to XmltvDaysAhead after `today`, into
// dayFile(date), replaced atomically, as
// the download stores a day (CR LF line ends). A document that does not read
// writes nothing. The days are written one after another, so the memory is
// the document's texts and one day.
XmltvConversion ConvertXmltvDocument(const std::filesystem::path& file, QDate from, QDate today,
                                     const std::function<std::filesystem::path(QDate)>& dayFile);

// Runs one piece of work at a time on a thread of its own and hands its
// result to `done` on the thread that made this object. Destroying it waits
// for the work to end and drops a result not yet handed over.
class BackgroundXmltvConversion {
public:
    BackgroundXmltvConversion() = default;
    ~BackgroundXmltvConversion();
    BackgroundXmltvConversion(const BackgroundXmltvConversion&) = delete;
    BackgroundXmltvConversion& operator=(const BackgroundXmltvConversion&) = delete;

    // From Start() until done has run.
    bool Busy() const { return busy_; }

    // Ignored while Busy(). Neither may raise: done runs from the event loop,
    // so a caller whose done can fail wraps it in its own reporting.
    void Start(std::function<XmltvConversion()> work, std::function<void(XmltvConversion)> done);

private:
    QObject context_;
    std::thread worker_;
    bool busy_ = false;
};

} // namespace kavalo
