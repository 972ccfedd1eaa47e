// An XMLTV document made into day files as the program's XMLTV source makes
// them: every day text parses back as a day (its [info] naming its
// channels, each channel's count matching its entries), each entry is
// "hh:nn|title|description" within one read's 2047 bytes, the times of a
// channel rise through the broadcast day (00 to 04 counted as 24 to 28),
// and nothing is written but yyyy-mm-dd.ini files in the folder given.

#include "data/iniparsecache.h"
#include "support/check.h"
#include "xmltv/xmltvconversion.h"

#include <QByteArray>
#include <QTimeZone>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

using namespace kavalo;
namespace fs = std::filesystem;

namespace {

// A folder of this process's own, emptied for each input.
const fs::path& Work()
{
    static const fs::path work = [] {
        std::string pattern = (fs::temp_directory_path() / "kavalo-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return work;
}

int WholeNumber(std::string_view text)
{
    if (text.empty() || text.size() > 6)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Minutes from 00:00 of the broadcast day's date, the hours after midnight
// counted on; -1 for no time.
int MinuteOf(std::string_view entry)
{
    if (entry.size() < 6 || entry[2] != ':' || entry[5] != '|')
        return -1;
    const int hour = WholeNumber(entry.substr(0, 2));
    const int minute = WholeNumber(entry.substr(3, 2));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return -1;
    return (hour < 5 ? hour + 24 : hour) * 60 + minute;
}

void CheckDay(const std::string& text)
{
    const auto ini = ParseIni(text);
    const auto count = ini->Find("info", "0");
    FUZZ_CHECK(count.has_value());
    const int channels = WholeNumber(*count);
    FUZZ_CHECK(channels >= 0);
    FUZZ_CHECK(ini->Find("info", "olemas").has_value());
    std::set<std::string> codes;
    for (int c = 1; c <= channels; ++c) {
        const auto code = ini->Find("info", std::to_string(c));
        FUZZ_CHECK(code.has_value() && !code->empty());
        FUZZ_CHECK(codes.insert(std::string(*code)).second);
        const auto entries = ini->Find(*code, "0");
        FUZZ_CHECK(entries.has_value());
        const int n = WholeNumber(*entries);
        FUZZ_CHECK(n >= 1 && n <= 100);
        int last = -1;
        for (int e = 1; e <= n; ++e) {
            const auto entry = ini->Find(*code, std::to_string(e));
            FUZZ_CHECK(entry.has_value());
            FUZZ_CHECK(entry->size() <= 2047);
            const int minute = MinuteOf(*entry);
            FUZZ_CHECK(minute >= 5 * 60 && minute < 29 * 60);
            FUZZ_CHECK(minute > last);
            last = minute;
        }
        FUZZ_CHECK(!ini->Find(*code, std::to_string(n + 1)).has_value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& work = Work();
    fs::remove_all(work);
    fs::create_directories(work / "days");
    {
        std::ofstream out(work / "tv.xml", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The program's days from yesterday on, around the seeds' dates.
    const QDate today(2025, 3, 12);
    const XmltvConversion result = ConvertXmltvDocument(work / "tv.xml", today.addDays(-1), today, [&](QDate date) {
        return work / "days" / (date.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".ini");
    });
    if (!result.failure.isEmpty())
        FUZZ_CHECK(result.days.empty());
    std::set<std::string> written;
    for (const QDate date : result.days)
        written.insert(date.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".ini");
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(work / "days")) {
        FUZZ_CHECK(entry.is_regular_file());
        found.insert(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Stored with CR LF; the reading takes either.
        CheckDay(text);
    }
    FUZZ_CHECK(found == written);
    std::size_t entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        (void)entry;
        ++entries;
    }
    FUZZ_CHECK(entries == 2);   // tv.xml and days/
    return 0;
}
