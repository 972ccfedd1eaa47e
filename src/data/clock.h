#pragma once

#include <QDateTime>

namespace kavalo {

// The only place that reads the local time.
QDateTime Now();

// Freezes Now() at the given time while in scope.
class ScopedClockForTests {
public:
    explicit ScopedClockForTests(QDateTime frozen);
    ~ScopedClockForTests();
    ScopedClockForTests(const ScopedClockForTests&) = delete;
    ScopedClockForTests& operator=(const ScopedClockForTests&) = delete;

    // Moves the frozen time; handy for stepping through minutes.
    void Set(QDateTime frozen);

private:
    QDateTime previous_;
};

} // namespace kavalo
