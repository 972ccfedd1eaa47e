/*
 * Gives the local time from one shared override while that is valid, else from the system clock; a
 * scope saves the override it replaces, so nested scopes unwind in order.
 */
#include "data/clock.h"

namespace kavalo {
namespace {

QDateTime& Frozen()
{
    static QDateTime frozen;   // invalid: the real clock
    return frozen;
}

} // namespace

QDateTime Now()
{
    return Frozen().isValid() ? Frozen() : QDateTime::currentDateTime();
}

ScopedClockForTests::ScopedClockForTests(QDateTime frozen) : previous_(Frozen())
{
    Frozen() = std::move(frozen);
}

ScopedClockForTests::~ScopedClockForTests() { Frozen() = previous_; }

void ScopedClockForTests::Set(QDateTime frozen) { Frozen() = std::move(frozen); }

} // namespace kavalo
