#include "update/prefetch.h"

#include "data/atomicfile.h"
#include "data/codepage.h"
#include "data/daytext.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "data/storeddays.h"
#include "update/scheduleupdate.h"
#include "update/xmltvsource.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace kavalo {

namespace {

bool Exists(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error);
}

} // namespace

void DropAheadCopiesUpTo(QDate day)
{
    std::error_code error;
    std::filesystem::directory_iterator it(AheadFolder(), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const QString name = QString::fromStdString(it->path().filename().string());
        const QDate date = QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
        // Only the program's own names; a copy that will not go is left for
        // the next stored day.
        if (date.isValid() && date <= day && it->path() == AheadDayFile(date)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

bool XmltvSourceSet()
{
    const std::string key = IniFile(SettingsFile()).ReadString(SettingsSection, XmltvAddressKey, "");
    const std::optional<XmltvSource> source = ParseXmltvSource(DecodeText(key));
    return !source || source->kind != XmltvSource::Kind::None;
}

DayPrefetch::DayPrefetch(std::unique_ptr<HttpGet> http, std::string baseAddress)
    : http_(std::move(http)), baseAddress_(std::move(baseAddress))
{
    // Nothing of a run may unwind into the client's delivery: each ends the
    // run where it fails.
    http_->SetOnDoneString([this](std::string&& body) {
        try {
            Done(std::move(body));
        } catch (const std::exception&) {
            Stop();   // the copy could not be stored: nor could the next
        }
    });
    http_->SetOnError([this](const HttpFailure&) { Failed(); });
}

void DayPrefetch::DayStored(QDate day)
{
    DropAheadCopiesUpTo(day);
    Stop();
    try {
        if (!day.isValid() || XmltvSourceSet())
            return;
        // The same server as the day's own text; a key that names none is
        // the download's to tell.
        folder_ = ScheduleFolderAddress(baseAddress_);
    } catch (const std::exception&) {
        return;
    }
    next_ = day.addDays(1);
    last_ = day.addDays(DaysFetchedAhead);
    // A dropped transfer still under way brings its event first; the run
    // goes on from there.
    if (!http_->Busy())
        RequestNext();
}

void DayPrefetch::Stop()
{
    next_ = QDate();
    fetching_ = QDate();
}

bool DayPrefetch::Running() const { return next_.isValid() || fetching_.isValid(); }

void DayPrefetch::RequestNext()
{
    // A day whose own file is there already needs no copy.
    while (next_.isValid() && next_ <= last_ && Exists(DayFile(next_)))
        next_ = next_.addDays(1);
    if (!next_.isValid() || next_ > last_) {
        next_ = QDate();
        return;
    }
    fetching_ = next_;
    next_ = next_.addDays(1);
    http_->SetURL(DownloadAddress(folder_, fetching_));
    http_->GetString();
}

void DayPrefetch::Done(std::string&& body)
{
    const QDate day = fetching_;
    fetching_ = QDate();
    if (!day.isValid()) {
        RequestNext();   // the answer of a stopped run: a new one may wait
        return;
    }
    std::string stored = std::move(body);
    MakeStoredDayText(stored);
    if (!IsDaySchedule(stored)) {
        next_ = QDate();
        return;
    }
    // The day's own file may have come while this one was on its way.
    if (!Exists(DayFile(day))) {
        std::filesystem::create_directories(AheadFolder());
        ReplaceFileAtomically(AheadDayFile(day), stored);
    }
    RequestNext();
}

void DayPrefetch::Failed()
{
    const bool stopped = !fetching_.isValid();
    fetching_ = QDate();
    if (stopped)
        RequestNext();
    else
        next_ = QDate();
}

} // namespace kavalo
