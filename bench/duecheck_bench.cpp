// One minute's reminder check over a list of 100,000 entries, against one
// parse of the same file.
//
//   parse_cold        one read of the reminder file with an empty cache (a)
//   check_none_due    a check that fires nothing, cache warm (b)
//   check_1000_due    a check right after the file was stored, 1,000 of the
//                     entries due at once: the parse, the one replacement of
//                     the file with the list shifted, and its fsync (c)
//   remove_first      RemoveReminder(1): every entry moves down one (d)
//
// The file is backdated, as one stored a while ago is; the cache trusts a
// file's stamp only once it is old enough.

#include "data/atomicfile.h"
#include "data/clock.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "recordingreporter.h"
#include "reminders/duecheck.h"
#include "reminders/reminderfile.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

namespace kavalo::bench {
namespace {

constexpr int EntryCount = 100000;
const QDateTime CheckTime(QDate(2005, 2, 3), QTime(20, 5, 30));
const QDateTime StartTime(QDate(2005, 2, 3), QTime(20, 0, 0));

std::filesystem::path& Folder()
{
    static std::filesystem::path folder;
    return folder;
}

// Entries of about the size real ones have; every dueEvery-th is due at the
// check's minute, the others on the days after it.
std::string ReminderText(int dueEvery)
{
    std::string text = "[timers]\r\n0=" + std::to_string(EntryCount) + "\r\n";
    for (int k = 1; k <= EntryCount; ++k) {
        const bool due = dueEvery > 0 && k % dueEvery == 0;
        const QDateTime when = due ? CheckTime : CheckTime.addDays(1 + k % 300).addSecs(60 * (k % 720));
        text += std::to_string(k) + "=" + DueStamp(when) + "|Saade number " + std::to_string(k) +
                "|Programmi kirjeldus, nagu see kavas on|Eesti Televisioon\r\n";
    }
    return text;
}

void StoreBackdated(const std::string& text)
{
    ReplaceFileAtomically(ReminderFile(), text);
    std::filesystem::last_write_time(ReminderFile(),
                                     std::filesystem::last_write_time(ReminderFile()) - std::chrono::minutes(1));
}

void parse_cold(benchmark::State& state)
{
    const IniFile file(ReminderFile());
    for (auto _ : state) {
        IniFile::ForgetCachedFilesForTests();
        benchmark::DoNotOptimize(file.ReadInteger(ReminderSection, CountKey, 0));
    }
}

void check_none_due(benchmark::State& state)
{
    ScopedClockForTests clock(CheckTime);
    ReminderDueCheck check(StartTime);
    int fired = 0;
    check.Run([&](const DueReminder&) { ++fired; });   // warm the cache
    for (auto _ : state)
        check.Run([&](const DueReminder&) { ++fired; });
    if (fired != 0)
        state.SkipWithError("a reminder fired");
}

void check_1000_due(benchmark::State& state)
{
    const std::string text = ReminderText(EntryCount / 1000);
    ScopedClockForTests clock(CheckTime);
    int fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReplaceFileAtomically(ReminderFile(), text);
        ReminderDueCheck check(StartTime);
        state.ResumeTiming();
        check.Run([&](const DueReminder&) { ++fired; });
    }
    if (fired != 1000 * static_cast<int>(state.iterations()))
        state.SkipWithError("not every due reminder fired");
}

void remove_first(benchmark::State& state)
{
    const std::string text = ReminderText(0);
    for (auto _ : state) {
        state.PauseTiming();
        ReplaceFileAtomically(ReminderFile(), text);
        benchmark::DoNotOptimize(ReadReminderCount());   // parsed before, as the dialog has it
        state.ResumeTiming();
        RemoveReminder(1);
    }
}

BENCHMARK(parse_cold)->Unit(benchmark::kMillisecond);
BENCHMARK(check_none_due)->Unit(benchmark::kMillisecond);
BENCHMARK(check_1000_due)->Unit(benchmark::kMillisecond);
BENCHMARK(remove_first)->Unit(benchmark::kMillisecond);

void PrintRatios(const RecordingReporter& reporter)
{
    const auto at = [&](const char* name) { return reporter.At(name); };
    const double a = at("parse_cold");
    if (a <= 0)
        return;
    std::printf("\n%d reminders, one parse (a) %.1f ms (medians)\n", EntryCount, a * 1e3);
    for (const char* name : {"check_none_due", "check_1000_due", "remove_first"})
        if (const Ratio ratio = reporter.RatioOf(name, "parse_cold"))
            std::printf("%-15s %7.1f ms  %.2f (%.2f–%.2f) x (a)\n", name, at(name) * 1e3, ratio.median, ratio.low,
                        ratio.high);
}

} // namespace
} // namespace kavalo::bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using namespace kavalo::bench;
    std::vector<char*> arguments = WithRepetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    Folder() = std::filesystem::temp_directory_path() / ("kavalo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder());
    int status = 0;
    {
        kavalo::ScopedProgramFolderForTests folder(Folder());
        StoreBackdated(ReminderText(0));
        // Setting the time back changes the file's status; wait until that
        // too is older than the racy window.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        RecordingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        PrintRatios(reporter);
    }
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return status;
}
