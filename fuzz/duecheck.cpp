// The due stamp of any time, "hh:nn:dd:mm:yyyy", names that time's minute
// on the local clock: the stamp of a reminder is what the check compares.
// The input is milliseconds since the epoch, brought into the years 1 to
// 9999.

#include "data/fields.h"
#include "reminders/duecheck.h"
#include "support/check.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstring>
#include <string>

using namespace kavalo;

namespace {

// A whole number of exactly `width` decimal digits.
int Field(const std::string& text, std::size_t width)
{
    FUZZ_CHECK(text.size() == width && text.find_first_not_of("0123456789") == std::string::npos);
    return std::stoi(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t raw = 0;
    if (size > 0)
        std::memcpy(&raw, data, std::min(size, sizeof raw));
    const QTimeZone utc = QTimeZone::utc();
    const qint64 first = QDateTime(QDate(1, 1, 2), QTime(0, 0), utc).toMSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(9999, 12, 30), QTime(0, 0), utc).toMSecsSinceEpoch();
    const QDateTime time =
        QDateTime::fromMSecsSinceEpoch(first + static_cast<qint64>(raw % static_cast<std::uint64_t>(last - first)));

    const std::vector<std::string> fields = SplitFields(DueStamp(time), ':');
    FUZZ_CHECK(fields.size() == 5);
    FUZZ_CHECK(Field(fields[0], 2) == time.time().hour());
    FUZZ_CHECK(Field(fields[1], 2) == time.time().minute());
    FUZZ_CHECK(Field(fields[2], 2) == time.date().day());
    FUZZ_CHECK(Field(fields[3], 2) == time.date().month());
    FUZZ_CHECK(Field(fields[4], 4) == time.date().year());
    return 0;
}
