#include "update/curlhttpget.h"

#include "ui/messages.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace kavalo {
namespace {

using Clock = std::chrono::steady_clock;
using Outcome = CurlHttpGet::Outcome;
using Kind = HttpFailureKind;

Outcome Failure(Kind kind, std::string detail, long status = 0)
{
    return {{}, HttpFailure{kind, status, std::move(detail)}};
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
        // Curl has only the connect limit; the others are ours.
        return connected ? Kind::TransferError : Kind::ConnectTimeout;
    case CURLE_FILESIZE_EXCEEDED:
        return Kind::BodyTooLarge;
    case CURLE_PARTIAL_FILE:
        return Kind::BodyCutShort;
    default:
        return Kind::TransferError;
    }
}

// What the callbacks of one transfer share; all of them run on the worker.
struct Receiving {
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool connected = false;
    Clock::time_point lastActivity = Clock::now();
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* receiving = static_cast<Receiving*>(user);
    const std::size_t bytes = size * count;
    receiving->lastActivity = Clock::now();
    if (bytes > receiving->maxBody - receiving->body.size()) {
        receiving->tooLarge = true;
        return 0;   // aborts the transfer
    }
    receiving->body.append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char*, std::size_t size, std::size_t count, void* user)
{
    static_cast<Receiving*>(user)->lastActivity = Clock::now();
    return size * count;
}

// Called once connected, right before the request goes out: from here on
// the idle limit counts.
int OnConnected(void* user, char*, char*, int, int)
{
    auto* receiving = static_cast<Receiving*>(user);
    receiving->connected = true;
    receiving->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

Outcome Transfer(const std::string& url, const HttpGetLimits& limits, CURLM* multi,
                 const std::atomic<bool>& cancel)
{
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return Failure(Kind::CannotStart, "curl_easy_init failed");

    // Curl sends Accept: */* of its own; stating it keeps it whatever curl's
    // defaults become. Pragma is for HTTP/1.0 caches, Cache-Control for newer.
    curl_slist* list = nullptr;
    for (const char* header : {"Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache"})
        list = curl_slist_append(list, header);
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(list);
    if (!headers)
        return Failure(Kind::CannotStart, "curl_slist_append failed");

    Receiving receiving;
    receiving.maxBody = limits.maxBodyBytes;
    char errors[CURL_ERROR_SIZE] = {};

    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "UtilMind HTTPGet");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &receiving);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &receiving);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &receiving);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errors);

    if (const CURLMcode code = curl_multi_add_handle(multi, e); code != CURLM_OK)
        return Failure(Kind::CannotStart, curl_multi_strerror(code));
    struct Removing {
        CURLM* multi;
        CURL* easy;
        ~Removing() { curl_multi_remove_handle(multi, easy); }
    } removing{multi, e};

    for (;;) {
        int running = 0;
        if (const CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK)
            return Failure(Kind::TransferError, curl_multi_strerror(code));
        if (running == 0)
            break;
        if (cancel)
            return Failure(Kind::Cancelled, "cancelled");
        // The multi handle waits for curl's own timers (the connect limit);
        // the idle limit is ours.
        int waitMs = 1000;
        if (receiving.connected) {
            const auto quiet = Clock::now() - receiving.lastActivity;
            if (quiet >= limits.idleTimeout)
                return Failure(Kind::IdleTimeout, "no data for " + std::to_string(limits.idleTimeout.count()) + " ms");
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(limits.idleTimeout - quiet);
            waitMs = static_cast<int>(std::clamp<long long>(left.count(), 1, 1000));
        }
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }

    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == e)
            result = message->data.result;

    if (receiving.tooLarge)   // curl saw only our refusal to take more
        return Failure(Kind::BodyTooLarge, "body over " + std::to_string(limits.maxBodyBytes) + " bytes");
    if (result != CURLE_OK)
        return Failure(KindOf(result, receiving.connected), errors[0] ? errors : curl_easy_strerror(result));
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return Failure(Kind::BadStatus, "HTTP status " + std::to_string(status), status);
    if (receiving.body.empty())
        return Failure(Kind::EmptyBody, "empty body");
    return {std::move(receiving.body), std::nullopt};
}

} // namespace

CurlHttpGet::CurlHttpGet(HttpGetLimits limits) : limits_(limits)
{
    // Global set-up is not safe once threads may be using curl; this runs on
    // the GUI thread before any worker starts.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlHttpGet::~CurlHttpGet()
{
    cancel_ = true;
    if (multi_)
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable())
        worker_.join();
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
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

    if (!multi_) {
        post(Failure(Kind::CannotStart, "curl_multi_init failed"));
        return;
    }
    try {
        worker_ = std::thread([this, post, url = URL()] {
            // Nothing may leave this thread by an exception.
            try {
                Outcome outcome;
                try {
                    outcome = Transfer(url, limits_, static_cast<CURLM*>(multi_), cancel_);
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
    if (outcome.failure)
        DeliverError(*outcome.failure);
    else
        DeliverDone(outcome.body);
}

} // namespace kavalo
