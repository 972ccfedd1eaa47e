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
    bool stopped = false;                 // asked to stop: the days written before stand
};

// The days written run from the day before to this many after today.
inline constexpr int XmltvDaysAhead = 14;

// Reads the document in `file` (plain or gzip, known by its first bytes)
// whole, times on the system's clock, texts and names in Estonian or else
// English as kavalo-feed chooses them; then writes the day text of every broadcast
// day it covers from `from` on, up to XmltvDaysAhead after `today`, into
// dayFile(date), replaced atomically, as
// the download stores a day (CR LF line ends). A document that does not read
// or is over a bound (xmltvbounds.h) writes nothing; a file that is no
// regular file is not opened. The days are written one after another, so
// the memory is the document's texts and one day. Once `stop` is set the
// reading ends within a piece of the document, the writing before the next
// day.
XmltvConversion ConvertXmltvDocument(const std::filesystem::path& file, QDate from, QDate today,
                                     const std::function<std::filesystem::path(QDate)>& dayFile,
                                     const std::atomic<bool>* stop = nullptr);

// Runs one piece of work at a time on a thread of its own and hands its
// result to `done` on the thread that made this object. The work is given a
// flag to watch: Stop() and destroying it set the flag and wait for the work
// to end, which the conversion does within a piece, and drop a result not
// yet handed over.
class BackgroundXmltvConversion {
public:
    BackgroundXmltvConversion() = default;
    ~BackgroundXmltvConversion();
    BackgroundXmltvConversion(const BackgroundXmltvConversion&) = delete;
    BackgroundXmltvConversion& operator=(const BackgroundXmltvConversion&) = delete;

    // From Start() until done has run.
    bool Busy() const { return busy_; }

    using Work = std::function<XmltvConversion(const std::atomic<bool>& stop)>;
    // Ignored while Busy(). Neither may raise: done runs from the event loop,
    // so a caller whose done can fail wraps it in its own reporting.
    void Start(Work work, std::function<void(XmltvConversion)> done);
    // Ends the running work without telling it: not Busy() after.
    void Stop();
    // Asks the work to end and returns at once; its result comes as ever.
    void RequestStop() { stop_ = true; }

private:
    // Made anew for each piece of work: a result posted before a Stop()
    // carries its generation and is dropped.
    QObject context_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    unsigned generation_ = 0;
    bool busy_ = false;
};

} // namespace kavalo
