#pragma once

// Counts what happens to a file name in a folder: its replacements by a
// rename (as every store of the program replaces a file), or its creations.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include <sys/inotify.h>
#include <unistd.h>

namespace kavalo::testing {

class FileEventCounter {
public:
    enum Counted : std::uint32_t { Replacements = IN_MOVED_TO, Creations = IN_CREATE };

    explicit FileEventCounter(const std::filesystem::path& folder, Counted counted = Replacements)
        // Creations and removals are watched too: they keep two of the
        // counted events from being merged into one.
        : counted_(counted), fd_(::inotify_init1(IN_NONBLOCK)),
          watch_(::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CREATE | IN_DELETE))
    {
    }
    ~FileEventCounter() { ::close(fd_); }
    FileEventCounter(const FileEventCounter&) = delete;
    FileEventCounter& operator=(const FileEventCounter&) = delete;

    bool Ok() const { return fd_ >= 0 && watch_ >= 0; }

    // The counted events of the name since the counter was made.
    int Count(std::string_view name)
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return count_;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & counted_) && event->len > 0 && name == event->name)
                    ++count_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::uint32_t counted_;
    int fd_;
    int watch_;
    int count_ = 0;
};

} // namespace kavalo::testing
