#pragma once

#include "update/httpget.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kavalo {

// Where a transfer gives up. Tests shorten the times.
struct HttpGetLimits {
    std::chrono::milliseconds connectTimeout{20'000};   // until connected
    std::chrono::milliseconds idleTimeout{60'000};      // without a byte once connected
    // Once connected, fewer than minBytesPerSecond over any slowWindow is a
    // failure, so a server that drips a byte now and then holds no download
    // (and the commands that wait for it) for ever.
    std::size_t minBytesPerSecond = 100;
    std::chrono::milliseconds slowWindow{60'000};
    std::chrono::milliseconds totalTimeout{600'000};    // from the start to the last byte
    std::size_t maxBodyBytes = std::size_t{64} << 20;
};

// HttpGet over libcurl, which the first transfer loads (curlapi.h): an
// HTTP/1.0 GET on a worker thread of its own per transfer, announcing itself as "UtilMind HTTPGet" and asking every cache on
// the way to answer afresh. Proxies come from the usual environment variables
// (http_proxy, https_proxy, all_proxy, no_proxy). It asks for the body as it
// is (Accept-Encoding: identity) and never unpacks one. A failure is anything
// but a complete, non-empty, unencoded body with a 2xx status other than 206.
class CurlHttpGet : public HttpGet {
public:
    explicit CurlHttpGet(HttpGetLimits limits = {});
    ~CurlHttpGet() override;
    CurlHttpGet(const CurlHttpGet&) = delete;
    CurlHttpGet& operator=(const CurlHttpGet&) = delete;

    void GetString() override;
    bool Busy() const override { return busy_; }
    void Cancel() override;

    struct Outcome {
        std::string body;                     // when done
        std::optional<HttpFailure> failure;   // when not
        HttpValidators validators;            // the answer's, when done
        bool notModified = false;             // a 304 to the validators sent
    };

private:
    void Finish(Outcome outcome);
    void* Multi(std::string& error);

    HttpGetLimits limits_;
    // Lives on the GUI thread; the worker posts its outcome to it. Destroying
    // it drops an outcome that has not been delivered yet.
    QObject context_;
    // CURLM, made by the first transfer and reused by the next; the mutex
    // keeps the wake-up of a cancel from missing one being made.
    std::mutex multiMutex_;
    void* multi_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    bool busy_ = false;
};

} // namespace kavalo
