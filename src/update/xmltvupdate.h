#pragma once

// The download when [seaded] "xmltvaddress" names an XMLTV source: the
// document in place of the day's text, converted off the GUI thread into
// the day files of every day it covers from yesterday on.

#include "update/httpget.h"
#include "update/xmltvsource.h"
#include "xmltv/xmltvconversion.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kavalo {

class DocumentReceiver;

// What was last fetched and converted, kept beside the day files so that
// the next fetch asks for the document only when it changed.
std::filesystem::path XmltvStateFile();   // data/xmltv.ini

// The source fetched again from this often, from 05:00 on; a fetch again
// that failed is tried again after a while, not every minute.
inline constexpr qint64 XmltvRefetchSeconds = 12 * 60 * 60;
inline constexpr qint64 XmltvRetrySeconds = 30 * 60;

// Why a download failed: the document has nothing on the day to be shown.
QString NoProgrammeTodayReason();   // "Allikas ei sisalda tänase päeva kava"

class XmltvUpdate {
public:
    struct Outcome {
        bool ok = false;
        QString reason;   // short, in Estonian, when not ok
        QString detail;   // the system's or the reader's own words
        bool errorReport = false;   // a failure to store: the error report tells it
    };

    // done runs on the GUI thread once a Start() has an outcome; not after
    // this object is gone.
    XmltvUpdate(HttpGet& http, std::function<void(const Outcome&)> done);
    // A conversion under way is stopped (Stop()).
    ~XmltvUpdate();
    XmltvUpdate(const XmltvUpdate&) = delete;
    XmltvUpdate& operator=(const XmltvUpdate&) = delete;

    // From Start() until done has run.
    bool Busy() const { return busy_; }
    // What the last document converted left out, in one line, or empty.
    const QString& Notice() const { return notice_; }
    // The client's running transfer is this one's: its events come here.
    bool Fetching() const { return fetching_; }
    // The source of the last Start().
    const XmltvSource& Source() const { return source_; }

    // Stops a conversion under way, within a piece of the document: the days
    // it wrote stand, nothing else is left of it, done does not run, and the
    // next start converts the same document again. Not Busy() after. A
    // transfer under way is left to end (its limits bound it).
    void StopConversion();

    // Fetches or reads the source for the broadcast day `today`. Ignored
    // while Busy().
    void Start(const XmltvSource& source, QDate today);
    // The events of the client's transfer while Fetching().
    void Received(std::string body);
    void TransferFailed();

    // Whether the minute check fetches the source again though the day is
    // there: from 05:00 on, when its last successful fetch is over 12 hours
    // old or was of another source, and this one has not tried for half an
    // hour.
    bool RefetchDue(const XmltvSource& source, const QDateTime& now) const;

private:
    void Unchanged();
    void Convert(std::filesystem::path document, std::string body, std::shared_ptr<DocumentReceiver> received = {});
    void Converted(const XmltvConversion& conversion);
    void Finish(Outcome outcome);
    void Fetch(bool withValidators);
    void MarkConverting();
    void Unmark();

    HttpGet& http_;
    std::function<void(const Outcome&)> done_;
    XmltvSource source_;
    QDate today_;
    QDateTime started_;   // of the last Start()
    bool busy_ = false;
    bool fetching_ = false;
    QString notice_;
    bool whole_ = false;   // fetched again without validators, a day being gone
    // Of the document being converted, kept once it is stored.
    HttpValidators validators_;
    qint64 fileSize_ = -1;
    qint64 fileTime_ = -1;
    qint64 checksum_ = -1;   // of a downloaded document, with fileSize_ its size
    // Writes the running transfer's document to a temporary beside the days.
    std::shared_ptr<DocumentReceiver> receiver_;
    // While a conversion runs, the state file says so (a conversion killed
    // is not tried again on the same document); what it held before is put
    // back when the conversion is stopped or cannot store.
    bool marked_ = false;
    std::optional<std::string> stateBefore_;   // nothing: there was no file
    BackgroundXmltvConversion conversion_;
};

} // namespace kavalo
