#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kavalo {

// What went wrong with a transfer, in our own terms. A new limit or check
// gets a kind of its own here.
enum class HttpFailureKind {
    CannotStart,      // no transfer could be set up
    CannotConnect,    // the host (or proxy) not found, or the connection refused
    ConnectTimeout,   // no connection within the connect limit
    IdleTimeout,      // connected, then no byte for the idle limit
    TooSlow,          // connected, then under the rate floor for its whole window
    TotalTimeout,     // not done within the overall limit
    BadStatus,        // an HTTP status other than 2xx, or a 206 (part of a body)
    UnaskedEncoding,  // a Content-Encoding other than the identity we asked for
    BodyTooLarge,     // over the size limit
    EmptyBody,
    BodyCutShort,     // fewer bytes than the response stated
    NotADaySchedule,  // a body, but no day's schedule: a login page, noise
    Cancelled,
    TransferError,    // any other fault on the way; stays last (the reasons count on it)
};

// What an answer said of its body's version (ETag, Last-Modified), and what
// a request sends back to ask for the body only when it changed
// (If-None-Match, If-Modified-Since). Empty parts are not sent.
struct HttpValidators {
    std::string etag;
    std::string lastModified;
    bool empty() const { return etag.empty() && lastModified.empty(); }
};

struct HttpFailure {
    HttpFailureKind kind = HttpFailureKind::TransferError;
    long status = 0;      // the HTTP status of a BadStatus
    std::string detail;   // the client's own wording, for diagnosis only
};

// Takes a body while it arrives, on the transfer's own thread, in place of
// the client gathering it into one string: a large day is converted and
// written out as it comes, so nothing waits for the whole of it at the end.
class BodyReceiver {
public:
    virtual ~BodyReceiver() = default;
    // The body of a successful status begins: its stated length, 0 when
    // none is stated or it is over the size limit.
    virtual void Begin(std::size_t statedLength) = 0;
    virtual void Take(std::string_view piece) = 0;
    // After the last byte, once the transfer has passed every check; what
    // it returns is the body OnDoneString gets. Never called for a failure.
    virtual std::string Finish() = 0;
    // The most bytes it takes, in place of the client's limit; 0 keeps that.
    virtual std::size_t MaxBytes() const { return 0; }
};

// Fetches one address over HTTP. The outcome is reported once per transfer,
// on the GUI thread: OnDoneString with the body, or OnError with the failure
// (the user is told only that the update failed). The body is handed over to
// keep: a day can be tens of megabytes, and a handler that stores it moves it
// on instead of copying it.
class HttpGet {
public:
    using DoneHandler = std::function<void(std::string&& body)>;
    using ErrorHandler = std::function<void(const HttpFailure& failure)>;

    virtual ~HttpGet() = default;

    void SetURL(std::string url) { url_ = std::move(url); }
    const std::string& URL() const { return url_; }

    void SetOnDoneString(DoneHandler handler) { onDoneString_ = std::move(handler); }
    void SetOnError(ErrorHandler handler) { onError_ = std::move(handler); }
    // Serves the next transfer only. A client that takes none (one of the
    // tests) gathers the body and OnDoneString gets it as it came.
    void SetReceiver(std::shared_ptr<BodyReceiver> receiver) { receiver_ = std::move(receiver); }

    // Starts fetching URL() and returns at once. Ignored while a transfer
    // runs: no second request is made and no second event comes.
    virtual void GetString() = 0;

    // From GetString() until the transfer's event has been delivered.
    virtual bool Busy() const = 0;

    // Ends the running transfer soon, without waiting for it: its event is
    // then a Cancelled failure (or the outcome it had reached already).
    virtual void Cancel() = 0;

    // Sent with the next GetString() only; a 304 then is a success with an
    // empty body and AnswerNotModified(). Without them a 304 is a failure.
    void SetRequestValidators(HttpValidators validators) { requestValidators_ = std::move(validators); }
    // Of the answer of the transfer whose done event is being delivered or
    // was delivered last.
    const HttpValidators& AnswerValidators() const { return answerValidators_; }
    bool AnswerNotModified() const { return answerNotModified_; }

protected:
    std::shared_ptr<BodyReceiver> TakeReceiver() { return std::exchange(receiver_, nullptr); }
    // What GetString() sends: the validators set for it, cleared for the next.
    HttpValidators TakeRequestValidators() { return std::exchange(requestValidators_, {}); }
    void SetAnswer(HttpValidators validators, bool notModified)
    {
        answerValidators_ = std::move(validators);
        answerNotModified_ = notModified;
    }

    void DeliverDone(std::string&& body) const
    {
        if (onDoneString_)
            onDoneString_(std::move(body));
    }
    void DeliverError(const HttpFailure& failure) const
    {
        if (onError_)
            onError_(failure);
    }

private:
    std::string url_;
    DoneHandler onDoneString_;
    ErrorHandler onError_;
    std::shared_ptr<BodyReceiver> receiver_;
    HttpValidators requestValidators_;
    HttpValidators answerValidators_;
    bool answerNotModified_ = false;
};

} // namespace kavalo
