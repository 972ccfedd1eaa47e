#include "update/xmltvupdate.h"

#include "data/atomicfile.h"
#include "data/channelnames.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/iniedit.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/inilines.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/temporaryfiles.h"
#include "update/documentreceiver.h"
#include "update/downloadstatus.h"
#include "xmltv/xmltvbounds.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

constexpr std::string_view StateSection = "xmltv";
constexpr std::string_view AddressKey = "aadress";
constexpr std::string_view EtagKey = "etag";
constexpr std::string_view ModifiedKey = "lastmodified";
constexpr std::string_view FetchedKey = "laaditud";   // the last successful fetch, local time
constexpr std::string_view SizeKey = "suurus";        // of a local file at its last conversion
constexpr std::string_view TimeKey = "muudetud";      // its modification time, nanoseconds
constexpr std::string_view FirstKey = "esimene";      // the first and last day written from it
constexpr std::string_view LastKey = "viimane";
constexpr std::string_view ChecksumKey = "kontrollsumma";   // of a downloaded document, with its size
constexpr std::string_view FailureKey = "viga";   // why the document named here was not converted
constexpr std::string_view DetailKey = "selgitus";   // and the reader's own words

// The most channels a first start shows.
constexpr int FirstChannels = 10;

struct State {
    std::string address;
    HttpValidators validators;
    QDateTime fetched;
    qint64 size = -1;
    qint64 time = -1;
    QDate first;
    QDate last;
    qint64 checksum = -1;
    std::string failure;
    std::string detail;
};

qint64 Number(const IniFile& ini, std::string_view key)
{
    bool ok = false;
    const qint64 value = QString::fromStdString(ini.ReadString(StateSection, key, "")).toLongLong(&ok);
    return ok ? value : -1;
}

// Why the document of the state was not converted when the program ended
// during its conversion.
QString NotFinishedReason() { return u"allika teisendamine jäi pooleli"_s; }

// The name a source is stored and compared under. The "file:" prefix marks a local path, and
// encoding it here lets a fresh name be compared directly with the bytes read back from the state
// file.
std::string SourceName(const XmltvSource& source)
{
    return EncodeText((source.kind == XmltvSource::Kind::File ? u"file:"_s : QString()) + source.address);
}

// The most channels whose names data/xmltv.ini keeps.
constexpr std::size_t MaxSourceNames = 2000;

// The source's names of its channels: the last section of data/xmltv.ini,
// from its heading on; empty when there is none.
std::string SourceNamesPart(const std::string& content)
{
    const std::string heading = "[" + std::string(ChannelNamesSection) + "]\r\n";
    if (content.starts_with(heading))
        return content;
    const std::size_t at = content.find("\r\n" + heading);
    return at == std::string::npos ? std::string() : content.substr(at + 2);
}

// The names the source gives its channels into data/xmltv.ini, each held to
// the limit, the section made anew. A name that is the code is left out.
void StoreSourceNames(const std::vector<XmltvChannel>& channels)
{
    const std::string content = ReadFileForRewrite(XmltvStateFile()).value_or(std::string());
    std::string text = content.substr(0, content.size() - SourceNamesPart(content).size());
    text += "[" + std::string(ChannelNamesSection) + "]\r\n";
    std::size_t kept = 0;
    for (const XmltvChannel& channel : channels) {
        const std::string code = EncodeText(channel.code);
        if (channel.name == channel.code || code.size() > IniValueLimit || kept == MaxSourceNames)
            continue;
        text += code + "=\"" + EncodeText(WithinChannelNameLimit(channel.name)) + "\"\r\n";
        ++kept;
    }
    if (text != content)
        ReplaceFileAtomically(XmltvStateFile(), text);
}

State ReadState()
{
    const IniFile ini(XmltvStateFile());
    State state;
    state.address = ini.ReadString(StateSection, AddressKey, "");
    state.validators = {ini.ReadString(StateSection, EtagKey, ""), ini.ReadString(StateSection, ModifiedKey, "")};
    state.fetched = QDateTime::fromString(QString::fromStdString(ini.ReadString(StateSection, FetchedKey, "")), Qt::ISODate);
    state.size = Number(ini, SizeKey);
    state.time = Number(ini, TimeKey);
    state.checksum = Number(ini, ChecksumKey);
    state.failure = ini.ReadString(StateSection, FailureKey, "");
    state.detail = ini.ReadString(StateSection, DetailKey, "");
    state.first = QDate::fromString(QString::fromStdString(ini.ReadString(StateSection, FirstKey, "")), Qt::ISODate);
    state.last = QDate::fromString(QString::fromStdString(ini.ReadString(StateSection, LastKey, "")), Qt::ISODate);
    return state;
}

void WriteState(const State& state)
{
    std::string text = "[xmltv]\r\n";
    const auto put = [&](std::string_view key, const std::string& value) {
        // One line each, whatever a server sent.
        std::string line = value;
        for (char& c : line)
            if (c == '\r' || c == '\n')
                c = ' ';
        // A validator longer than a read gives back is left out: sent back
        // cut it would be another, and the next fetch is a whole one.
        if (line.size() > IniValueLimit)
            line.clear();
        // Quoted, as a read drops one pair of quotes: an ETag keeps its own.
        text.append(key).append("=\"").append(line).append("\"\r\n");
    };
    put(AddressKey, state.address);
    put(EtagKey, state.validators.etag);
    put(ModifiedKey, state.validators.lastModified);
    put(FetchedKey, state.fetched.toString(Qt::ISODate).toStdString());
    put(SizeKey, std::to_string(state.size));
    put(TimeKey, std::to_string(state.time));
    put(FirstKey, state.first.toString(Qt::ISODate).toStdString());
    put(LastKey, state.last.toString(Qt::ISODate).toStdString());
    put(ChecksumKey, std::to_string(state.checksum));
    put(FailureKey, state.failure);
    put(DetailKey, state.detail);
    text += SourceNamesPart(ReadFileForRewrite(XmltvStateFile()).value_or(std::string()));
    ReplaceFileAtomically(XmltvStateFile(), text);
}

// The presence mark inside the day file decides, not the file's existence; without the mark the
// default 0 means absent.
bool DayPresent(QDate date) { return IniFile(DayFile(date)).ReadInteger(DayInfoSection, PresenceKey, 0) != 0; }

// The file's size and modification time, or false with the fault and the
// system's words for it.
bool Stat(const std::filesystem::path& file, qint64& size, qint64& time, feed::InputFault& fault, QString& why)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        fault = errno == ENOENT ? feed::InputFault::Missing : feed::InputFault::Unreadable;
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    size = static_cast<qint64>(info.st_size);
    time = static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return true;
}

// A new user's first fetch shows the document's first channels; a choice
// already made stays, an empty one ("0=0") too. Display names go into the
// settings file for the channels shown where none is kept yet, so a name the
// user gave stays too; the source's names of all its channels go into its
// own file. One replacement of the settings file.
void TakeChannels(const std::vector<XmltvChannel>& channels)
{
    const std::filesystem::path file = SettingsFile();
    const IniFile ini(file);
    std::string content = ReadFileForRewrite(file).value_or(std::string());
    const std::string before = content;
    // No choice yet: no list, or one of absent channels only, as the
    // settings dialog saves when it is stored before the first fetch.
    const std::string listed = ini.ReadString(ChosenChannelsSection, CountKey, "");
    const int oldCount = std::clamp(ini.ReadInteger(ChosenChannelsSection, CountKey, 0), 0, 53);
    std::set<std::string> shown;
    for (int k = 1; k <= oldCount; ++k)
        shown.insert(ini.ReadString(ChosenChannelsSection, std::to_string(k), "Puudub"));
    bool none = listed.empty();
    if (!none && oldCount > 0) {
        none = true;
        for (const std::string& code : shown)
            none = none && QString::fromStdString(code).compare(u"Puudub"_s, Qt::CaseInsensitive) == 0;
    }
    // A code longer than a read gives back could not be found again.
    std::vector<const XmltvChannel*> usable;
    for (const XmltvChannel& channel : channels)
        if (EncodeText(channel.code).size() <= IniValueLimit)
            usable.push_back(&channel);
    if (none && !usable.empty()) {
        const int count = std::min<int>(FirstChannels, static_cast<int>(usable.size()));
        std::vector<std::pair<std::string, std::string>> chosen{{std::string(CountKey), std::to_string(count)}};
        shown.clear();
        for (int i = 0; i < count; ++i) {
            const std::string code = EncodeText(usable[static_cast<std::size_t>(i)]->code);
            chosen.push_back({std::to_string(i + 1), code});
            shown.insert(code);
        }
        for (int k = count + 1; k <= oldCount; ++k)
            chosen.push_back({std::to_string(k), std::string(UnusedSlotValue)});
        content = WithIniValues(std::move(content), ChosenChannelsSection, chosen);
    }
    std::vector<std::pair<std::string, std::string>> names;
    // The source's names an earlier version put there for every channel go,
    // but for those shown: a name a person gave differs from the source's.
    std::vector<std::string> unshown;
    for (const XmltvChannel* channel : usable) {
        const std::string code = EncodeText(channel->code);
        const std::string stored = ini.ReadString(ChannelNamesSection, code, "");
        const std::string given = EncodeText(channel->name);
        const std::string fitting = EncodeText(WithinChannelNameLimit(channel->name));
        // One longer than a read gives back reads as its start.
        const bool source = !stored.empty() && (stored == given || stored == fitting ||
                                                (given.size() > IniValueLimit && stored.size() + 4 > IniValueLimit &&
                                                 given.starts_with(stored)));
        if (!shown.count(code)) {
            if (source)
                unshown.push_back(code);
        } else if (channel->name != channel->code && (stored.empty() || (source && stored != fitting))) {
            names.push_back({code, fitting});
        }
    }
    if (!unshown.empty())
        content = WithoutIniKeys(content, ChannelNamesSection, unshown);
    if (!names.empty())
        content = WithIniValues(std::move(content), ChannelNamesSection, names);
    if (content != before)
        ReplaceFileAtomically(file, content);
    StoreSourceNames(channels);
}

} // namespace

std::filesystem::path XmltvStateFile() { return XmltvFile(); }

QString NoProgrammeTodayReason() { return u"Allikas ei sisalda tänase päeva kava"_s; }

XmltvUpdate::XmltvUpdate(HttpGet& http, std::function<void(const Outcome&)> done)
    : http_(http), done_(std::move(done))
{
}

XmltvUpdate::~XmltvUpdate()
{
    if (conversion_.Busy())
        StopConversion();
}

void XmltvUpdate::StopConversion()
{
    if (!conversion_.Busy())
        return;
    conversion_.Stop();
    // Stopped, not failed: the same document is converted at the next start.
    Unmark();
    busy_ = false;
    fetching_ = false;
}

// Cheap tests come first, and the state file is read only when they pass. A source fetched at
// 06:00 is due just after 18:00; one fetched at 14:00 has its 12 hours at 02:00 but waits for
// 05:00.
bool XmltvUpdate::RefetchDue(const XmltvSource& source, const QDateTime& now) const
{
    if (source.kind == XmltvSource::Kind::None || now.time().hour() < 5)
        return false;
    // Each Start() counts as a try, failed ones too. A start time later than now means the clock
    // was set back, and then the wait is dropped. The time lives in memory only, so a restart
    // forgets it.
    if (started_.isValid() && started_ <= now && started_.secsTo(now) < XmltvRetrySeconds)
        return false;
    const State state = ReadState();
    // A stored fetch time in the future also makes the source due; otherwise a clock set back
    // could hold off fetching until it caught up.
    return state.address != SourceName(source) || !state.fetched.isValid() ||
           state.fetched.secsTo(now) > XmltvRefetchSeconds || state.fetched > now;
}

void XmltvUpdate::Start(const XmltvSource& source, QDate today)
{
    if (busy_)
        return;
    busy_ = true;
    source_ = source;
    today_ = today;
    started_ = Now();
    whole_ = false;
    notice_.clear();
    validators_ = {};
    fileSize_ = fileTime_ = checksum_ = -1;
    const State state = ReadState();
    const bool same = state.address == SourceName(source);

    if (source.kind == XmltvSource::Kind::File) {
        const std::filesystem::path file = source.address.toStdString();
        // A named pipe would hold the conversion for ever: not opened at all.
        if (const auto fault = feed::NotARegularFile(file)) {
            Finish({false, feed::InputFaultReason(*fault), source.address + u": not a regular file"_s, false});
            return;
        }
        feed::InputFault fault{};
        QString why;
        if (!Stat(file, fileSize_, fileTime_, fault, why)) {
            Finish({false, feed::InputFaultReason(fault), source.address + u": "_s + why, false});
            return;
        }
        if (same && state.size == fileSize_ && state.time == fileTime_) {
            Unchanged();
            return;
        }
        Convert(file, {});
        return;
    }
    Fetch(same);
}

void XmltvUpdate::Fetch(bool withValidators)
{
    http_.SetRequestValidators(withValidators ? ReadState().validators : HttpValidators{});
    receiver_ = std::make_shared<DocumentReceiver>(DataFolder() / "xmltv-document.ini");
    http_.SetReceiver(receiver_);
    http_.SetURL(source_.address.toStdString());
    fetching_ = true;
    http_.GetString();
}

void XmltvUpdate::Received(std::string body)
{
    fetching_ = false;
    std::shared_ptr<DocumentReceiver> received = std::exchange(receiver_, nullptr);
    if (http_.AnswerNotModified()) {
        Unchanged();
        return;
    }
    validators_ = http_.AnswerValidators();
    if (!received || !received->Finished()) {
        // A client that took no receiver: the body came whole.
        Convert({}, std::move(body));
        return;
    }
    if (!received->WriteFailure().empty()) {
        Finish({false, NotStoredReason(), DecodeText(received->WriteFailure()), true});
        return;
    }
    fileSize_ = static_cast<qint64>(received->Bytes());
    checksum_ = received->Checksum();
    // The same document that failed before, from a server without validators.
    const State state = ReadState();
    if (!state.failure.empty() && state.address == SourceName(source_) && state.size == fileSize_ &&
        state.checksum == checksum_) {
        Finish({false, DecodeText(state.failure), DecodeText(state.detail), false});
        return;
    }
    const std::filesystem::path document = received->Path();
    Convert(document, {}, std::move(received));
}

void XmltvUpdate::TransferFailed()
{
    fetching_ = false;
    busy_ = false;
    receiver_.reset();
}

void XmltvUpdate::Unchanged()
{
    State state = ReadState();
    // It was not converted: it is not tried again until it changes.
    if (!state.failure.empty()) {
        Finish({false, DecodeText(state.failure), DecodeText(state.detail), false});
        return;
    }
    // Today's file came from it and is gone (removed by hand): the document
    // once more, whole.
    if (!DayPresent(today_) && !whole_ && state.first.isValid() && state.first <= today_ && today_ <= state.last) {
        whole_ = true;
        if (source_.kind == XmltvSource::Kind::File) {
            Convert(source_.address.toStdString(), {});
            return;
        }
        Fetch(false);
        return;
    }
    // The days stored from it stand; it was fetched all the same.
    try {
        state.fetched = Now();
        WriteState(state);
    } catch (const std::exception& error) {
        Finish({false, NotStoredReason(), DecodeText(error.what()), true});
        return;
    }
    if (DayPresent(today_))
        Finish({true, {}, {}, false});
    else
        Finish({false, NoProgrammeTodayReason(), {}, false});
}

// Before the conversion: should the program end during it however it ends,
// the next start finds this document marked and does not convert it again.
void XmltvUpdate::MarkConverting()
{
    try {
        stateBefore_ = ReadWholeFile(XmltvStateFile());
        State state = ReadState();
        state.address = SourceName(source_);
        state.validators = validators_;
        state.size = fileSize_;
        state.time = fileTime_;
        state.checksum = checksum_;
        state.failure = EncodeText(NotFinishedReason());
        state.detail.clear();
        WriteState(state);
        marked_ = true;
    } catch (const std::exception&) {
        // Unmarked it is converted again at the next start, as before.
    }
}

void XmltvUpdate::Unmark()
{
    if (!marked_)
        return;
    marked_ = false;
    try {
        if (stateBefore_)
            ReplaceFileAtomically(XmltvStateFile(), *stateBefore_);
        else
            std::filesystem::remove(XmltvStateFile());
    } catch (const std::exception&) {
    }
}

void XmltvUpdate::Convert(std::filesystem::path document, std::string body, std::shared_ptr<DocumentReceiver> received)
{
    const QDate today = today_;
    // Paths are made here: the worker reads none of the program's settings.
    const std::filesystem::path folder = DataFolder();
    MarkConverting();
    conversion_.Start(
        [document, folder, today, body = std::make_shared<std::string>(std::move(body)),
         received = std::move(received)](const std::atomic<bool>& stop) mutable {
            // The downloaded document's temporary goes when this ends.
            const std::shared_ptr<DocumentReceiver> held = std::move(received);
            // A downloaded document goes to a file beside the days, held
            // while it is read, so the conversion holds its texts and not
            // the document too.
            std::string temporary;
            int fd = -1;
            struct Removing {
                int& fd;
                std::string& path;
                ~Removing()
                {
                    if (fd >= 0) {
                        ::unlink(path.c_str());
                        ::close(fd);
                    }
                }
            } removing{fd, temporary};
            if (document.empty()) {
                fd = CreateHeldTemporary(folder / "xmltv-document.ini", temporary);
                const auto failed = [&] {
                    XmltvConversion result;
                    result.notStored = true;
                    result.failure = NotStoredReason();
                    result.detail = QString::fromStdString((folder / "xmltv-document.ini").string()) + u": "_s +
                                    QString::fromLocal8Bit(std::strerror(errno));
                    return result;
                };
                if (fd < 0)
                    return failed();
                for (std::size_t at = 0; at < body->size();) {
                    const ssize_t written = ::write(fd, body->data() + at, body->size() - at);
                    if (written < 0 && errno == EINTR)
                        continue;
                    if (written <= 0)
                        return failed();
                    at += static_cast<std::size_t>(written);
                }
                std::string().swap(*body);
                document = temporary;
            }
            return ConvertXmltvDocument(
                document, today.addDays(-1), today,
                [&folder](QDate date) { return folder / (date.toString(u"yyyy-MM-dd").toStdString() + ".ini"); },
                &stop);
        },
        // Not through Reporting(handler): clang cannot tell the one argument
        // from none there.
        [this](XmltvConversion conversion) { ReportingErrors([&] { Converted(conversion); }); });
}

void XmltvUpdate::Converted(const XmltvConversion& conversion)
{
    if (conversion.notStored || conversion.stopped) {
        // Not the document's fault: tried again.
        Unmark();
        Finish({false, NotStoredReason(), conversion.detail, true});
        return;
    }
    if (!conversion.failure.isEmpty()) {
        // Recorded with its validators: the same document is not read again.
        // The detail short enough to read back whole, so it is told alike.
        const QString detail = conversion.detail.left(500);
        marked_ = false;
        try {
            State state = ReadState();
            state.failure = EncodeText(conversion.failure);
            state.detail = EncodeText(detail);
            WriteState(state);
        } catch (const std::exception&) {
        }
        Finish({false, conversion.failure, detail, false});
        return;
    }
    marked_ = false;
    notice_ = feed::SkippedProgrammesText(conversion.skipped);
    try {
        State state;
        state.address = SourceName(source_);
        state.validators = validators_;
        state.fetched = Now();
        state.size = fileSize_;
        state.time = fileTime_;
        state.checksum = checksum_;
        if (!conversion.days.empty()) {
            state.first = conversion.days.front();
            state.last = conversion.days.back();
        }
        WriteState(state);
        TakeChannels(conversion.channels);
    } catch (const std::exception& error) {
        Finish({false, NotStoredReason(), DecodeText(error.what()), true});
        return;
    }
    if (conversion.today)
        Finish({true, {}, {}, false});
    else
        Finish({false, NoProgrammeTodayReason(), {}, false});
}

// The flags are cleared first so that done_ may call Start() again at once.
void XmltvUpdate::Finish(Outcome outcome)
{
    busy_ = false;
    fetching_ = false;
    if (done_)
        done_(outcome);
}

} // namespace kavalo
