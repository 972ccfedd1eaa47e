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

ScopedClockForTests::ScopedClockForTests(QDateTime frozen) : frozen_(Frozen(), std::move(frozen)) {}

} // namespace kavalo
