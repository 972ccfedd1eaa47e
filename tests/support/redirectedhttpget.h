#pragma once

#include "update/curlhttpget.h"

#include <string>
#include <vector>

namespace kavalo::testing {

// The libcurl client, sending the program's addresses to a test's own server:
// the file name at the end of an address (the day's yyyy-mm-dd.txt) is asked
// of that server's folder. It keeps the addresses it was given to fetch.
class RedirectedHttpGet : public HttpGet {
public:
    explicit RedirectedHttpGet(std::string serverBaseAddress);

    void GetString() override;
    bool Busy() const override { return curl_.Busy(); }
    void Cancel() override { curl_.Cancel(); }

    const std::vector<std::string>& Addresses() const { return addresses_; }
    // Where the next transfers go: the network comes and goes.
    void SetServer(std::string serverBaseAddress) { serverBaseAddress_ = std::move(serverBaseAddress); }

private:
    std::string serverBaseAddress_;
    CurlHttpGet curl_;
    std::vector<std::string> addresses_;
};

} // namespace kavalo::testing
