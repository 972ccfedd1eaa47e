#pragma once

// Counts the times a file name in a folder is replaced by a rename, as every
// store of the program replaces a file.

#include <filesystem>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace kavalo::testing {

class ReplacementCounter {
public:
    explicit ReplacementCounter(const std::filesystem::path& folder)
        // Creations are watched too: they keep two renames from being merged
        // into one event.
        : fd_(::inotify_init1(IN_NONBLOCK)), watch_(::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CREATE))
    {
    }
    ~ReplacementCounter() { ::close(fd_); }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    bool Ok() const { return fd_ >= 0 && watch_ >= 0; }

    // The replacements of the name since the counter was made.
    int Count(const std::string& name)
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return count_;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name)
                    ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    int watch_;
    int count_ = 0;
};

} // namespace kavalo::testing
