#pragma once

#include "update/downloadstatus.h"
#include "update/httpget.h"
#include "update/scheduleaddress.h"
#include "update/xmltvupdate.h"

#include <QDate>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kavalo {

class DayFileReceiver;
class DayPrefetch;

// Set from the start of a download until its outcome has been handled; the
// settings dialog and "Uuenda" refuse to run meanwhile. GUI thread only.
extern bool UpdateInProgress;

std::string DownloadAddress(std::string_view baseAddress, QDate date);

// What the update needs of the main window.
struct ScheduleUpdateHooks {
    std::function<void()> BuildOnAirRows;
    std::function<void()> StopMinuteCheck;
    std::function<void()> StartMinuteCheck;
};

// Who started a download: one the user ordered ("Uuenda") reports its
// failure in a box; one a check started only sets the quiet status.
enum class DownloadOrder { ByUser, ByCheck };

// Fetching the day file and deciding when to. The main window owns one,
// forwards its timer ticks, the "Uuenda" command and the download client's events to
// it. Everything runs on the GUI thread.
class ScheduleUpdate {
public:
    // baseAddress serves while data.ini has no [seaded] serveraddress key.
    ScheduleUpdate(HttpGet& http, ScheduleUpdateHooks hooks,
                   std::string baseAddress = std::string(ScheduleBaseAddress()));
    // A download that goes with its owner is no longer under way.
    ~ScheduleUpdate();
    ScheduleUpdate(const ScheduleUpdate&) = delete;
    ScheduleUpdate& operator=(const ScheduleUpdate&) = delete;

    // The download. Its callers start the minute check again right after
    // StartScheduleDownload returns. A start while a transfer runs keeps
    // that transfer and its order; one of a source changed since stops it,
    // without a word, and fetches the new source in this order.
    void StartScheduleDownload(DownloadOrder order = DownloadOrder::ByUser);
    void RequestScheduleFile();
    // Takes the body to keep: it becomes the stored day where it lies. A
    // client that took the day's receiver has made the day already.
    void DownloadDone(std::string result);
    void DownloadFailed(const HttpFailure& failure = {});

    // Fetches the days after each stored one; stopped by every download.
    void SetPrefetch(DayPrefetch* prefetch) { prefetch_ = prefetch; }

    // The failure of the checks' downloads while it stands.
    DownloadStatus& Status() { return status_; }

    // Whether there is anywhere to fetch from (HasScheduleSource). Without
    // a source the checks fetch nothing and ask nothing, and "Uuenda" says so.
    bool HasSource() const { return HasScheduleSource(baseAddress_); }

    // The checks.
    void CheckScheduleAtStartup();   // once, two seconds after start
    void CheckScheduleEveryMinute();              // every minute
    void OfferScheduleDownload(int updatePrompt);
    void DownloadOnRequest();

private:
    void SetDownloading(bool downloading);
    // Tells the failure the way its order asks for.
    void Failed(DownloadOrder order, const QString& shortText, const QString& text, const QString& details,
                bool errorReport);
    // With [seaded] "xmltvaddress" set, the download is its document's: true
    // when that took over (started, or refused and told).
    bool RequestXmltvSource();
    void XmltvDone(const XmltvUpdate::Outcome& outcome);
    // Whether the running transfer fetches another source than the one now
    // chosen in the settings.
    bool RunningSourceReplaced() const;
    // The event of a transfer cancelled for a new source: dropped, and the
    // new source asked at once.
    void FetchReplacingSource();

    HttpGet& http_;
    ScheduleUpdateHooks hooks_;
    std::string baseAddress_;
    // The day the running transfer fetches: its text is stored under this
    // date even when the answer comes after 04:00.
    QDate requested_;
    // Makes the running transfer's day file while it arrives.
    std::shared_ptr<DayFileReceiver> receiver_;
    bool downloading_ = false;   // this one set UpdateInProgress
    DownloadOrder order_ = DownloadOrder::ByUser;   // of the running transfer
    std::string folder_;   // the server folder the running day transfer asks
    bool replacing_ = false;   // the running transfer is cancelled for a new source
    DownloadStatus status_;
    DayPrefetch* prefetch_ = nullptr;
    XmltvUpdate xmltv_;
};

} // namespace kavalo
