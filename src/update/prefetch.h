#pragma once

#include "update/httpget.h"
#include "update/scheduleaddress.h"

#include <QDate>
#include <memory>
#include <string>

namespace kavalo {

// How many days after the stored one are fetched ahead.
inline constexpr int DaysFetchedAhead = 6;

// Removes the copies fetched ahead of this day and of every day before it:
// the day's own file stands in for its copy from now on.
void DropAheadCopiesUpTo(QDate day);

// Whether the settings name an XMLTV source: then every day the document
// covers is a day file already, and nothing is fetched ahead. A key that
// names no source counts as one too: the person meant one.
bool XmltvSourceSet();

// The texts of the days after the stored one, fetched one after the other
// from the schedule server into data/ahead/, for viewing other days and
// searching. Quiet: no box, no status, no UpdateInProgress; the first answer
// that is not a day's text ends the run, and a failure is told nowhere. It
// has an HTTP client of its own, so the day's own download never waits for
// it. Everything runs on the GUI thread.
class DayPrefetch {
public:
    // baseAddress serves while data.ini has no [seaded] serveraddress key,
    // as for the day's own download.
    explicit DayPrefetch(std::unique_ptr<HttpGet> http,
                         std::string baseAddress = std::string(ScheduleBaseAddress()));
    DayPrefetch(const DayPrefetch&) = delete;
    DayPrefetch& operator=(const DayPrefetch&) = delete;

    // The day's own text has been stored: its copies go, and a new run
    // fetches the DaysFetchedAhead days after it.
    void DayStored(QDate day);
    // A download of the day's own begins: this run asks for nothing more,
    // and the answer under way is dropped.
    void Stop();

    // A run has days left or its transfer is under way.
    bool Running() const;

private:
    void RequestNext();
    void Done(std::string&& body);
    void Failed();

    std::unique_ptr<HttpGet> http_;
    std::string baseAddress_;
    std::string folder_;   // the server's folder for this run
    QDate next_;           // the next day to ask for; none once the run ends
    QDate last_;
    QDate fetching_;       // the day of the transfer under way; none when dropped
};

} // namespace kavalo
