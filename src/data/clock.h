#pragma once

#include "data/scopedoverride.h"

#include <QDateTime>

namespace kavalo {

// The only place that reads the local time.
QDateTime Now();

// Freezes Now() at the given time while in scope.
class ScopedClockForTests {
public:
    explicit ScopedClockForTests(QDateTime frozen);

    // Moves the frozen time; handy for stepping through minutes.
    void Set(QDateTime frozen) { frozen_.Set(std::move(frozen)); }

private:
    ScopedOverride<QDateTime> frozen_;
};

} // namespace kavalo
