#include "update/curlhttpget.h"

#include "data/messages.h"

#include "update/curlapi.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

namespace kavalo {
namespace {

using Clock = std::chrono::steady_clock;
using Outcome = CurlHttpGet::Outcome;
using Kind = HttpFailureKind;

// The table, once a transfer has loaded it.
const CurlApi& Curl()
{
    std::string error;
    return *LoadedCurl(error);
}

Outcome Failure(Kind kind, std::string detail, long status = 0)
{
    Outcome outcome;
    outcome.failure = HttpFailure{kind, status, std::move(detail)};
    return outcome;
}

// The kind of failure of a transfer that curl ended with an error.
Kind KindOf(CURLcode result, bool connected)
{
    switch (result) {
    case CURLE_FAILED_INIT:
        return Kind::CannotStart;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return Kind::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        // Curl has only the connect limit; the others are ours, so that each
        // has a kind of its own.
        return connected ? Kind::TransferError : Kind::ConnectTimeout;
    case CURLE_FILESIZE_EXCEEDED:
        return Kind::BodyTooLarge;
    case CURLE_PARTIAL_FILE:
        return Kind::BodyCutShort;
    default:
        return Kind::TransferError;
    }
}

// The bytes that arrived within the last window, kept in slots of a 64th of
// it, so that a drip of single bytes keeps the record small.
class RecentBytes {
public:
    explicit RecentBytes(Clock::duration window) : window_(window), slot_(std::max(window / 64, Clock::duration(1)))
    {
    }

    void Add(std::size_t bytes, Clock::time_point now)
    {
        if (slots_.empty() || now - slots_.back().first >= slot_)
            slots_.push_back({now, now, 0});
        slots_.back().last = now;
        slots_.back().bytes += bytes;
        total_ += bytes;
    }

    // Bytes of the window that ends now. A slot counts while its last byte
    // is in the window.
    std::size_t InWindow(Clock::time_point now)
    {
        while (!slots_.empty() && slots_.front().last <= now - window_) {
            total_ -= slots_.front().bytes;
            slots_.pop_front();
        }
        return total_;
    }

    // When the window next loses bytes; none when it holds none.
    std::optional<Clock::time_point> NextLoss() const
    {
        if (slots_.empty())
            return std::nullopt;
        return slots_.front().last + window_;
    }

private:
    struct Slot {
        Clock::time_point first, last;
        std::size_t bytes;
    };
    Clock::duration window_;
    Clock::duration slot_;
    std::deque<Slot> slots_;
    std::size_t total_ = 0;
};

// ASCII letters without regard to case.
bool SameNoCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

// The value of a header line named `name`, or nothing.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !SameNoCase(Trimmed(line.substr(0, colon)), name))
        return std::nullopt;
    return Trimmed(line.substr(colon + 1));
}

// A Content-Encoding header line that names any coding but identity: we
// asked for none, and bodies are handed on as they came.
bool NamesAnotherEncoding(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !SameNoCase(Trimmed(line.substr(0, colon)), "Content-Encoding"))
        return false;
    std::string_view codings = line.substr(colon + 1);
    while (!codings.empty()) {
        const std::size_t comma = codings.find(',');
        const std::string_view coding = Trimmed(codings.substr(0, comma));
        if (!coding.empty() && !SameNoCase(coding, "identity"))
            return true;
        codings = comma == std::string_view::npos ? std::string_view() : codings.substr(comma + 1);
    }
    return false;
}

// What the callbacks of one transfer share; all of them run on the worker.
struct Receiving {
    explicit Receiving(const HttpGetLimits& limits) : maxBody(limits.maxBodyBytes), recent(limits.slowWindow) {}

    void Arrived(std::size_t bytes)
    {
        lastActivity = Clock::now();
        recent.Add(bytes, lastActivity);
    }

    // At the answer's first body byte. Room for the whole body as soon as
    // its length is known, and then some for the CRs the stored day text
    // adds (daytext.h), so it is neither copied while it grows nor when it
    // is converted. A receiver is told the length instead, and takes only
    // the body of a status that can succeed: an error page is no day.
    void Reserve(CURL* easy)
    {
        sized = true;
        curl_off_t length = -1;
        std::size_t bytes = 0;
        if (Curl().easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0 &&
            static_cast<unsigned long long>(length) <= maxBody)
            bytes = static_cast<std::size_t>(length);
        if (receiver) {
            long status = 0;
            Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            feeding = status >= 200 && status <= 299 && status != 206;
            if (feeding)
                receiver->Begin(bytes);
            return;
        }
        if (bytes > 0)
            body.reserve(bytes + bytes / 16 + 2);
    }

    CURL* easy = nullptr;
    bool sized = false;   // Reserve has run for this answer
    std::string body;     // without a stated length it grows as std::string does, by doubling
    std::shared_ptr<BodyReceiver> receiver;   // takes the body in place of `body`
    bool feeding = false;                     // the receiver takes this answer's body
    std::size_t received = 0;                 // body bytes of this answer
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool encoded = false;   // the answer came in a coding we did not ask for
    bool connected = false;
    HttpValidators validators;   // of the last answer
    Clock::time_point connectedAt{};
    Clock::time_point lastActivity = Clock::now();
    RecentBytes recent;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* receiving = static_cast<Receiving*>(user);
    const std::size_t bytes = size * count;
    receiving->Arrived(bytes);
    if (receiving->encoded)
        return 0;   // aborts the transfer: nothing of it will be used
    if (bytes > receiving->maxBody - receiving->received) {
        receiving->tooLarge = true;
        return 0;
    }
    if (!receiving->sized)
        receiving->Reserve(receiving->easy);
    receiving->received += bytes;
    if (!receiving->receiver)
        receiving->body.append(data, bytes);
    else if (receiving->feeding)
        receiving->receiver->Take(std::string_view(data, bytes));
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* receiving = static_cast<Receiving*>(user);
    const std::size_t bytes = size * count;
    receiving->Arrived(bytes);
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        receiving->encoded = false;   // a new answer, after a redirect
        receiving->sized = false;
        receiving->feeding = false;
        receiving->received = 0;
        receiving->validators = {};
    }
    else if (NamesAnotherEncoding(line))
        receiving->encoded = true;
    else if (const auto etag = HeaderValue(line, "ETag"))
        receiving->validators.etag = *etag;
    else if (const auto modified = HeaderValue(line, "Last-Modified"))
        receiving->validators.lastModified = *modified;
    return bytes;
}

// Called once connected, right before the request goes out: from here on
// the idle limit and the rate floor count.
int OnConnected(void* user, char*, char*, int, int)
{
    auto* receiving = static_cast<Receiving*>(user);
    receiving->connected = true;
    receiving->connectedAt = receiving->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// "60 s", or "1500 ms" where the time is no whole number of seconds.
std::string Duration(std::chrono::milliseconds time)
{
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
}

// The failure of a running transfer at `now` by one of our limits, if any,
// and otherwise when to look again.
struct Verdict {
    std::optional<Outcome> failure;
    Clock::time_point next;
};

Verdict Judge(Receiving& receiving, const HttpGetLimits& limits, Clock::time_point start, Clock::time_point now)
{
    Clock::time_point next = start + limits.totalTimeout;
    if (now >= next)
        return {Failure(Kind::TotalTimeout, "ei lõppenud " + Duration(limits.totalTimeout) + " jooksul"), now};
    if (!receiving.connected)
        return {std::nullopt, next};   // curl keeps the connect limit

    const Clock::time_point idleEnd = receiving.lastActivity + limits.idleTimeout;
    if (now >= idleEnd)
        return {Failure(Kind::IdleTimeout, Duration(limits.idleTimeout) + " ei tulnud ühtki baiti"), now};
    next = std::min(next, idleEnd);

    if (limits.slowWindow.count() > 0 && limits.minBytesPerSecond > 0) {
        const Clock::time_point firstJudged = receiving.connectedAt + limits.slowWindow;
        if (now < firstJudged) {
            next = std::min(next, firstJudged);
        } else {
            const std::size_t bytes = receiving.recent.InWindow(now);
            // bytes / window < rate, in whole numbers
            if (static_cast<unsigned long long>(bytes) * 1000 <
                static_cast<unsigned long long>(limits.minBytesPerSecond) *
                    static_cast<unsigned long long>(limits.slowWindow.count()))
                return {Failure(Kind::TooSlow, Duration(limits.slowWindow) + " jooksul tuli " + std::to_string(bytes) + " baiti"),
                        now};
            if (const auto loss = receiving.recent.NextLoss())
                next = std::min(next, *loss);
        }
    }
    return {std::nullopt, next};
}

struct EasyDeleter {
    void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};

Outcome Transfer(const std::string& url, const HttpValidators& validators, const HttpGetLimits& limits,
                 CURLM* multi, const std::atomic<bool>& cancel, std::shared_ptr<BodyReceiver> receiver)
{
    std::unique_ptr<CURL, EasyDeleter> easy(Curl().easy_init());
    if (!easy)
        return Failure(Kind::CannotStart, "curl_easy_init failed");

    // Curl sends Accept: */* of its own; stating it keeps it whatever curl's
    // defaults become. Pragma is for HTTP/1.0 caches, Cache-Control for newer.
    // Without Accept-Encoding a server may pick any coding it likes.
    curl_slist* list = nullptr;
    for (const char* header :
         {"Accept: */*", "Accept-Encoding: identity", "Pragma: no-cache", "Cache-Control: no-cache"})
        list = Curl().slist_append(list, header);
    // Header values come from an earlier answer: no line break gets through.
    const auto oneLine = [](const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; };
    bool conditional = false;   // a 304 answers a version we named
    if (list && !validators.etag.empty() && oneLine(validators.etag)) {
        list = Curl().slist_append(list, ("If-None-Match: " + validators.etag).c_str());
        conditional = true;
    }
    if (list && !validators.lastModified.empty() && oneLine(validators.lastModified)) {
        list = Curl().slist_append(list, ("If-Modified-Since: " + validators.lastModified).c_str());
        conditional = true;
    }
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(list);
    if (!headers)
        return Failure(Kind::CannotStart, "curl_slist_append failed");

    // A receiver that stores the body elsewhere than in memory may take more.
    HttpGetLimits bounded = limits;
    if (receiver && receiver->MaxBytes() > 0)
        bounded.maxBodyBytes = receiver->MaxBytes();
    const Clock::time_point start = Clock::now();
    Receiving receiving(bounded);
    receiving.easy = easy.get();
    receiving.receiver = std::move(receiver);
    char errors[CURL_ERROR_SIZE] = {};

    CURL* e = easy.get();
    Curl().easy_setopt(e, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    Curl().easy_setopt(e, CURLOPT_USERAGENT, "UtilMind HTTPGet");
    Curl().easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bounded.maxBodyBytes));
    Curl().easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);   // an encoded body is refused, not unpacked
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, &receiving);
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, &receiving);
    Curl().easy_setopt(e, CURLOPT_PREREQFUNCTION, OnConnected);
    Curl().easy_setopt(e, CURLOPT_PREREQDATA, &receiving);
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, errors);
    // Large reads: fewer rounds of the loop and the callbacks for a big day.
    Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);

    if (const CURLMcode code = Curl().multi_add_handle(multi, e); code != CURLM_OK)
        return Failure(Kind::CannotStart, Curl().multi_strerror(code));
    struct Removing {
        CURLM* multi;
        CURL* easy;
        ~Removing() { Curl().multi_remove_handle(multi, easy); }
    } removing{multi, e};

    for (;;) {
        int running = 0;
        if (const CURLMcode code = Curl().multi_perform(multi, &running); code != CURLM_OK)
            return Failure(Kind::TransferError, Curl().multi_strerror(code));
        if (running == 0)
            break;
        if (cancel)
            return Failure(Kind::Cancelled, "");
        // The multi handle waits for curl's own timers (the connect limit);
        // the other limits are ours.
        const Clock::time_point now = Clock::now();
        Verdict verdict = Judge(receiving, limits, start, now);
        if (verdict.failure)
            return std::move(*verdict.failure);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(verdict.next - now);
        const int waitMs = static_cast<int>(std::clamp<long long>(left.count(), 1, 1000));
        Curl().multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }

    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == e)
            result = message->data.result;

    // Curl saw only our refusal to take more of these.
    if (receiving.tooLarge)
        return Failure(Kind::BodyTooLarge, "üle " + std::to_string(bounded.maxBodyBytes) + " baidi");
    if (receiving.encoded)
        return Failure(Kind::UnaskedEncoding, "Content-Encoding ei ole identity");
    if (result != CURLE_OK)
        return Failure(KindOf(result, receiving.connected), errors[0] ? errors : Curl().easy_strerror(result));
    long status = 0;
    Curl().easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    // Not modified since the version we named: the copy we have stands.
    if (status == 304 && conditional)
        return {{}, std::nullopt, std::move(receiving.validators), true};
    // A 206 is a piece of a file we asked for whole.
    if (status < 200 || status > 299 || status == 206)
        return Failure(Kind::BadStatus, "", status);
    if (receiving.received == 0)
        return Failure(Kind::EmptyBody, "");
    if (receiving.receiver)
        return {receiving.receiver->Finish(), std::nullopt, std::move(receiving.validators), false};
    return {std::move(receiving.body), std::nullopt, std::move(receiving.validators), false};
}

} // namespace

CurlHttpGet::CurlHttpGet(HttpGetLimits limits) : limits_(limits) {}

CurlHttpGet::~CurlHttpGet()
{
    {
        std::lock_guard lock(multiMutex_);
        cancel_ = true;
        if (multi_)
            Curl().multi_wakeup(static_cast<CURLM*>(multi_));
    }
    if (worker_.joinable())
        worker_.join();
    if (multi_)
        Curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpGet::Cancel()
{
    std::lock_guard lock(multiMutex_);
    if (!busy_)
        return;
    cancel_ = true;
    if (multi_)
        Curl().multi_wakeup(static_cast<CURLM*>(multi_));
}

// On the worker: the library is loaded at the first transfer, so a program
// that never downloads never maps it, and the GUI thread never waits for it.
void* CurlHttpGet::Multi(std::string& error)
{
    if (!LoadedCurl(error))
        return nullptr;
    std::lock_guard lock(multiMutex_);
    if (!multi_) {
        multi_ = Curl().multi_init();
        if (!multi_)
            error = "curl_multi_init failed";
    }
    return multi_;
}

void CurlHttpGet::GetString()
{
    if (busy_)
        return;
    busy_ = true;
    cancel_ = false;

    auto post = [this](Outcome outcome) {
        QMetaObject::invokeMethod(
            &context_,
            [this, outcome = std::move(outcome)]() mutable {
                // The owner's handlers run here, inside Qt's event delivery.
                ReportingErrors([&] { Finish(std::move(outcome)); });
            },
            Qt::QueuedConnection);
    };

    try {
        worker_ = std::thread([this, post, url = URL(), validators = TakeRequestValidators(),
                               receiver = TakeReceiver()]() mutable {
            // Nothing may leave this thread by an exception.
            try {
                Outcome outcome;
                try {
                    std::string error;
                    if (void* multi = Multi(error))
                        outcome = Transfer(url, validators, limits_, static_cast<CURLM*>(multi), cancel_,
                                           std::move(receiver));
                    else
                        outcome = Failure(Kind::CannotStart, std::move(error));
                } catch (const std::exception& error) {
                    outcome = Failure(Kind::TransferError, error.what());
                }
                post(std::move(outcome));
            } catch (...) {
            }
        });
    } catch (const std::system_error& error) {
        post(Failure(Kind::CannotStart, error.what()));
    }
}

void CurlHttpGet::Finish(Outcome outcome)
{
    if (worker_.joinable())
        worker_.join();   // it has posted this and is ending
    busy_ = false;
    SetAnswer(std::move(outcome.validators), outcome.notModified);
    if (outcome.failure)
        DeliverError(*outcome.failure);
    else
        DeliverDone(std::move(outcome.body));
}

} // namespace kavalo
