#pragma once

#include <utility>

namespace kavalo {

// Gives a value of the program another one while in scope, then the one it
// had before: how tests freeze the clock, move the program folder or catch
// the message boxes, and how a caller points the balloons for a while.
template <typename T>
class ScopedOverride {
public:
    ScopedOverride(T& value, T overriding) : value_(value), before_(std::exchange(value, std::move(overriding))) {}
    ~ScopedOverride() { value_ = std::move(before_); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

    // Another value while still in scope; the end gives back the first one.
    void Set(T overriding) { value_ = std::move(overriding); }

private:
    T& value_;
    T before_;
};

} // namespace kavalo
