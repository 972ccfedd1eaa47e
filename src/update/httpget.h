#pragma once

#include <functional>
#include <string>

namespace kavalo {

// Fetches one address over HTTP. The outcome is reported once per transfer,
// on the GUI thread: OnDoneString with the body, or OnError with a reason
// (for diagnosis; the user is told only that the update failed).
class HttpGet {
public:
    using DoneHandler = std::function<void(const std::string& body)>;
    using ErrorHandler = std::function<void(const std::string& reason)>;

    virtual ~HttpGet() = default;

    void SetURL(std::string url) { url_ = std::move(url); }
    const std::string& URL() const { return url_; }

    void SetOnDoneString(DoneHandler handler) { onDoneString_ = std::move(handler); }
    void SetOnError(ErrorHandler handler) { onError_ = std::move(handler); }

    // Starts fetching URL() and returns at once. Ignored while a transfer
    // runs: no second request is made and no second event comes.
    virtual void GetString() = 0;

    // From GetString() until the transfer's event has been delivered.
    virtual bool Busy() const = 0;

protected:
    void DeliverDone(const std::string& body) const
    {
        if (onDoneString_)
            onDoneString_(body);
    }
    void DeliverError(const std::string& reason) const
    {
        if (onError_)
            onError_(reason);
    }

private:
    std::string url_;
    DoneHandler onDoneString_;
    ErrorHandler onError_;
};

} // namespace kavalo
