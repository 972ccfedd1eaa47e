#include "update/scheduleupdate.h"

#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/daytext.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/iniparsecache.h"
#include "data/messages.h"
#include "data/paths.h"
#include "update/dayfilereceiver.h"
#include "update/prefetch.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace kavalo {

using namespace Qt::StringLiterals;

bool UpdateInProgress = false;

namespace {

void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

int UpdatePrompt() { return IniFile(SettingsFile()).ReadInteger(SettingsSection, UpdatePromptKey, 0); }

bool SameSource(const std::optional<XmltvSource>& configured, const XmltvSource& running)
{
    return configured && configured->kind == running.kind && configured->address == running.address;
}

} // namespace

std::string DownloadAddress(std::string_view baseAddress, QDate date)
{
    return std::string(baseAddress) + date.toString(u"yyyy-MM-dd").toStdString() + ".txt";
}

ScheduleUpdate::ScheduleUpdate(HttpGet& http, ScheduleUpdateHooks hooks, std::string baseAddress)
    : http_(http), hooks_(std::move(hooks)), baseAddress_(std::move(baseAddress)),
      xmltv_(http, [this](const XmltvUpdate::Outcome& outcome) { XmltvDone(outcome); })
{
}

ScheduleUpdate::~ScheduleUpdate()
{
    if (downloading_)
        UpdateInProgress = false;
}

void ScheduleUpdate::SetDownloading(bool downloading)
{
    UpdateInProgress = downloading;
    downloading_ = downloading;
}

void ScheduleUpdate::Failed(DownloadOrder order, const QString& shortText, const QString& text, const QString& details,
                            bool errorReport)
{
    if (order == DownloadOrder::ByCheck) {
        // Told once, in the main window and the tray, without a box: a check
        // that fails every minute must not take the focus every minute.
        status_.SetFailure(shortText, text);
    } else if (errorReport) {
        ShowErrorReport(text, details);
    } else {
        ShowMessage(text, details);
    }
}

void ScheduleUpdate::StartScheduleDownload(DownloadOrder order)
{
    if (!http_.Busy() && !xmltv_.Busy() && !HasSource()) {
        // Nothing to fetch from: the windows already say so; only a person's
        // "Uuenda" is answered, in a box.
        if (order == DownloadOrder::ByUser)
            ShowMessage(NoSourceText() + u": vali see seadetes, lehel „Allikas“"_s);
        return;
    }
    try {
        EnsureFolder(DataFolder());
    } catch (const std::exception& error) {
        // Nothing was started, so the flag stays as it was: clear when idle,
        // set when a transfer still runs.
        Failed(order, UpdateFailedLine(NotStoredReason()), UpdateFailedText(error), UpdateFailedDetails(error), true);
        return;
    }
    if (!http_.Busy() || RunningSourceReplaced())
        order_ = order;
    // The day's own text goes first: a run fetching ahead gives way.
    if (prefetch_)
        prefetch_->Stop();
    SetDownloading(true);
    Call(hooks_.StopMinuteCheck);
    RequestScheduleFile();
}

void ScheduleUpdate::RequestScheduleFile()
{
    // A new source: what is converted from the old one is of no use.
    if (xmltv_.Busy() && !xmltv_.Fetching() && !SameSource(ConfiguredXmltvSource(), xmltv_.Source()))
        xmltv_.StopConversion();
    // Nor is the old source's transfer: it ends soon, and its event starts
    // the new one (FetchReplacingSource) instead of telling a failure.
    if (!replacing_ && RunningSourceReplaced()) {
        replacing_ = true;
        http_.Cancel();
    }
    if (http_.Busy() || xmltv_.Busy())
        return;   // the running transfer keeps its date and brings its own event
    if (RequestXmltvSource())
        return;
    std::string folder;
    try {
        folder = ScheduleFolderAddress(baseAddress_);
    } catch (const std::exception& error) {
        // Refused before anything goes out: nothing is fetched.
        SetDownloading(false);
        Failed(order_, UpdateFailedLine(RefusedAddressReason()),
               UpdateFailedText(RefusedAddressReason(), DecodeText(error.what())), {}, true);
        return;
    }
    requested_ = BroadcastDate(ScheduleCutoffHour);
    folder_ = folder;
    receiver_ = std::make_shared<DayFileReceiver>(DayFile(requested_));
    http_.SetReceiver(receiver_);
    http_.SetURL(DownloadAddress(folder, requested_));
    http_.GetString();
}

bool ScheduleUpdate::RunningSourceReplaced() const
{
    if (!http_.Busy())
        return false;
    const auto source = ConfiguredXmltvSource();
    if (xmltv_.Fetching())
        return !SameSource(source, xmltv_.Source());
    if (!source || source->kind != XmltvSource::Kind::None)
        return true;
    try {
        return ScheduleFolderAddress(baseAddress_) != folder_;
    } catch (const std::exception&) {
        return true;   // refused: the request after the cancel says why
    }
}

void ScheduleUpdate::FetchReplacingSource()
{
    replacing_ = false;
    if (xmltv_.Fetching())
        xmltv_.TransferFailed();
    requested_ = QDate();
    receiver_.reset();   // and with it what it wrote
    if (!HasSource()) {
        // The source was cleared: nothing to fetch, and nothing failed.
        SetDownloading(false);
        Call(hooks_.BuildOnAirRows);
        return;
    }
    RequestScheduleFile();
}

void ScheduleUpdate::DownloadDone(std::string result)
{
    if (replacing_) {
        // It ended before the cancel reached it: the old source's all the same.
        FetchReplacingSource();
        return;
    }
    if (xmltv_.Fetching()) {
        xmltv_.Received(std::move(result));
        return;
    }
    std::shared_ptr<DayFileReceiver> received = std::exchange(receiver_, nullptr);
    if (received && !received->Finished())
        received.reset();   // the body came as it was
    std::string stored;
    if (!received) {
        stored = std::move(result);
        MakeStoredDayText(stored);
    }
    if (received ? !received->IsDaySchedule() : !IsDaySchedule(stored)) {
        // A network's login page or noise, answered with a 200: the update
        // failed, and the day file keeps what it had.
        DownloadFailed({HttpFailureKind::NotADaySchedule, 0, {}});
        return;
    }
    const QDate date = requested_.isValid() ? requested_ : BroadcastDate(ScheduleCutoffHour);
    requested_ = QDate();
    try {
        EnsureFolder(DataFolder());
        if (received) {
            received->Store();
        } else {
            const std::filesystem::path file = DayFile(date);
            ReplaceFileAtomically(file, stored);
            // The rebuild that follows reads the day from these bytes, not
            // from the disk, and they are the cache's own from here on.
            SharedParseCache().Remember(file, std::move(stored));
        }
    } catch (const std::exception& error) {
        SetDownloading(false);
        Failed(order_, UpdateFailedLine(NotStoredReason()), UpdateFailedText(error), UpdateFailedDetails(error), true);
        return;
    }
    SetDownloading(false);
    status_.Clear();
    if (prefetch_)
        prefetch_->DayStored(date);
    Call(hooks_.BuildOnAirRows);
}

void ScheduleUpdate::DownloadFailed(const HttpFailure& failure)
{
    if (replacing_) {
        FetchReplacingSource();
        return;
    }
    if (xmltv_.Fetching())
        xmltv_.TransferFailed();
    requested_ = QDate();
    receiver_.reset();   // and with it what it wrote
    SetDownloading(false);
    Failed(order_, UpdateFailedLine(HttpFailureReason(failure)), UpdateFailedText(failure),
           UpdateFailedDetails(failure), false);
}

bool ScheduleUpdate::RequestXmltvSource()
{
    QString refusal;
    const auto source = ConfiguredXmltvSource(&refusal);
    if (!source) {
        // Refused before anything goes out: nothing is fetched.
        SetDownloading(false);
        Failed(order_, UpdateFailedLine(RefusedXmltvSourceReason()),
               UpdateFailedText(RefusedXmltvSourceReason(), refusal), {}, true);
        return true;
    }
    if (source->kind == XmltvSource::Kind::None)
        return false;
    requested_ = QDate();
    xmltv_.Start(*source, BroadcastDate(ScheduleCutoffHour));
    return true;
}

void ScheduleUpdate::XmltvDone(const XmltvUpdate::Outcome& outcome)
{
    SetDownloading(false);
    if (outcome.ok) {
        status_.Clear();
        if (!xmltv_.Notice().isEmpty())
            status_.SetNotice(xmltv_.Notice());
    } else {
        Failed(order_, UpdateFailedLine(outcome.reason), UpdateFailedText(outcome.reason), outcome.detail,
               outcome.errorReport);
    }
    // The days it did store are shown either way.
    Call(hooks_.BuildOnAirRows);
}

void ScheduleUpdate::CheckScheduleAtStartup()
{
    if (!HasSource()) {
        Call(hooks_.BuildOnAirRows);
        return;
    }
    const QDate date = BroadcastDate(ScheduleCutoffHour);
    const int prompt = UpdatePrompt();
    if (IniFile(DayFile(date)).ReadInteger(DayInfoSection, PresenceKey, 0) == 0)
        OfferScheduleDownload(prompt);
    else if (!downloading_)
        status_.ClearFailure();   // the day is there: nothing failed stands
    Call(hooks_.BuildOnAirRows);
}

void ScheduleUpdate::CheckScheduleEveryMinute()
{
    // The calendar date, not the broadcast date: before 05:00 nothing is
    // fetched, and from then on the two are the same.
    if (!HasSource()) {
        Call(hooks_.BuildOnAirRows);
        return;
    }
    const QDateTime now = Now();
    const int prompt = UpdatePrompt();
    const bool present = IniFile(DayFile(now.date())).ReadString(DayInfoSection, PresenceKey, "x") != "x";
    if (!present && now.time().hour() > 4) {
        OfferScheduleDownload(prompt);
    } else if (present && !downloading_) {
        status_.ClearFailure();   // the day is there: nothing failed stands
        // A source covers many days, so a changed schedule would never be
        // fetched: it is fetched again twice a day, quietly.
        if (const auto source = ConfiguredXmltvSource(); source && xmltv_.RefetchDue(*source, now)) {
            StartScheduleDownload(DownloadOrder::ByCheck);
            Call(hooks_.StartMinuteCheck);
        }
    }
    Call(hooks_.BuildOnAirRows);
}

void ScheduleUpdate::OfferScheduleDownload(int updatePrompt)
{
    // The minute check runs again whatever happens below.
    struct Restarting {
        const std::function<void()>& start;
        ~Restarting() { Call(start); }
    } restarting{hooks_.StartMinuteCheck};

    if (updatePrompt == 1) {
        // No second question may stack up behind an open one.
        Call(hooks_.StopMinuteCheck);
        if (!AskYesNo(QStringLiteral("Andmed on vananenud Kas uuendame internetist?")))
            return;
        // Asked for just now: its failure is answered in a box too.
        StartScheduleDownload(DownloadOrder::ByUser);
        return;
    }
    StartScheduleDownload(DownloadOrder::ByCheck);
}

void ScheduleUpdate::DownloadOnRequest()
{
    if (UpdateInProgress) {
        ShowMessage(QStringLiteral("Uuendamine juba käib"));
        return;
    }
    StartScheduleDownload(DownloadOrder::ByUser);
    Call(hooks_.StartMinuteCheck);
}

} // namespace kavalo
