#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kavalo {

// What the server does with one connection once the request has arrived:
// send `first`, then, when held, wait until Release() (or the server's end),
// send `then` and close. A dripped `then` goes out dripBytes at a time, a
// piece every dripEvery, until it is all out or the client has gone.
struct ScriptedReply {
    std::string first;
    bool held = false;
    std::string then;
    std::size_t dripBytes = 0;   // 0: `then` at once
    std::chrono::milliseconds dripEvery{0};
};

// `first` at once, then `then` in pieces of `bytes`, one every `every`.
inline ScriptedReply Dripping(std::string first, std::string then, std::size_t bytes,
                              std::chrono::milliseconds every)
{
    return {std::move(first), false, std::move(then), bytes, every};
}

// An HTTP server on 127.0.0.1 for tests, running on threads of its own. It
// keeps the raw bytes of every request and answers with exactly the bytes it
// is given, so it can also stall, cut a body short or speak broken HTTP.
class ScriptedHttpServer {
public:
    ScriptedHttpServer();   // listens on a free port at once
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int Port() const { return port_; }
    std::string BaseAddress() const;   // http://127.0.0.1:port/

    // Replies for the coming connections in order; the last one repeats.
    void Answer(std::vector<ScriptedReply> replies);
    void Answer(ScriptedReply reply) { Answer(std::vector<ScriptedReply>{std::move(reply)}); }
    // Lets every held reply, now and later, go on.
    void Release();

    std::vector<std::string> Requests() const;   // raw bytes, one per connection
    std::size_t RequestCount() const;

    // A complete response: status line, Content-Length, the body.
    static std::string Response(int status, std::string_view body,
                                std::string_view extraHeaders = {});

private:
    void AcceptLoop();
    void Serve(int connection);
    ScriptedReply NextReply();

    int listener_ = -1;
    int wake_[2] = {-1, -1};   // readable once the server ends
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ScriptedReply> replies_;
    std::vector<std::string> requests_;
    bool released_ = false;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A loopback port on which nothing listens: connecting is refused.
int RefusingPort();

} // namespace kavalo
