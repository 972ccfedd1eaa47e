#pragma once

namespace kavalo {

// A loopback port whose backlog is full: a new connection never completes,
// so a client waits until its connect limit.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    int Port() const { return port_; }

private:
    int listener_ = -1;
    int fillers_[3] = {-1, -1, -1};
    int port_ = 0;
};

} // namespace kavalo
