// The reads of one on-air rebuild against one parse of the day file, and
// against QSettings on the same files.
//
//   parse_cold        one read of the day file with an empty cache (a)
//   onair_reads       every read of one rebuild, cache warm (b)
//   onair_qsettings   the same reads through QSettings in INI format (c)
//   onair_reads_just_written
//                     (b) right after the day file was stored, as after a
//                     download: the first read parses the new file, and as
//                     it is younger than the cache's racy window, later
//                     reads compare its bytes
//   onair_reads_dated_ahead
//                     (b) from a day file whose modification time is an hour
//                     ahead, as a copy from a machine whose clock runs ahead
//                     keeps it: stored a while ago all the same, so its
//                     stamp is trusted as (b)'s is
//
// The day file and the settings file are backdated, as files stored a while
// ago are; the cache trusts a file's stamp only once it is old enough.

#include "data/atomicfile.h"
#include "data/broadcast.h"
#include "data/fields.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "large_dayfile.h"
#include "recordingreporter.h"

#include <QCoreApplication>
#include <QDate>
#include <QSettings>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace kavalo::bench {
namespace {

const QDate BenchDate(2005, 2, 3);
constexpr int OnAirNow = 2000;   // 20:00

enum class Which { Settings, Day };

// One read as the rebuild makes it.
struct Read {
    Which file;
    std::string section;
    std::string key;
    std::string def;
    bool integer;
};

struct Files {
    std::filesystem::path folder;
    std::filesystem::path day;
    std::filesystem::path dayDatedAhead;
    std::filesystem::path settings;
    std::vector<Read> reads;
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void MoveModificationTime(const std::filesystem::path& file, std::chrono::minutes by)
{
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + by);
}

// The reads of one rebuild: the count twice, then per row the code, the
// display name, the channel's count and its entries up to the first that
// starts after now.
std::vector<Read> OnAirReads(const IniFile& settings, const IniFile& day)
{
    std::vector<Read> reads;
    const std::string chosen(ChosenChannelsSection);
    const std::string count0(CountKey);
    reads.push_back({Which::Settings, chosen, count0, "47", true});
    reads.push_back({Which::Settings, chosen, count0, "28", true});
    const int rows = settings.ReadInteger(chosen, count0, 47);
    for (int i = 1; i <= rows && i <= 53; ++i) {
        const std::string code = settings.ReadString(chosen, std::to_string(i), "100");
        reads.push_back({Which::Settings, chosen, std::to_string(i), "100", false});
        reads.push_back({Which::Settings, std::string(ChannelNamesSection), code, code, false});
        reads.push_back({Which::Day, code, count0, "0", true});
        const int count = day.ReadInteger(code, count0, 0);
        for (int k = 1; k <= count; ++k) {
            reads.push_back({Which::Day, code, std::to_string(k), "", false});
            const std::vector<std::string> fields = SplitFields(day.ReadString(code, std::to_string(k), ""), '|');
            if (BroadcastTimeKey(fields[0]) > OnAirNow)
                break;
        }
    }
    return reads;
}

void SetUpFiles()
{
    Files& files = TheFiles();
    files.folder = std::filesystem::temp_directory_path() / ("kavalo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(files.folder);
    ScopedProgramFolderForTests folder(files.folder);
    files.day = DayFile(BenchDate);
    files.settings = SettingsFile();
    WriteLargeFiles(files.day, files.settings);
    files.dayDatedAhead = DayFile(BenchDate.addDays(1));
    ReplaceFileAtomically(files.dayDatedAhead, LargeDayText());
    MoveModificationTime(files.day, std::chrono::minutes(-1));
    MoveModificationTime(files.settings, std::chrono::minutes(-1));
    MoveModificationTime(files.dayDatedAhead, std::chrono::minutes(60));
    // Setting the time back changes the files' status; wait until that too
    // is older than the racy window, as it is for a file stored long ago.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    files.reads = OnAirReads(IniFile(files.settings), IniFile(files.day));
}

void parse_cold(benchmark::State& state)
{
    for (auto _ : state) {
        IniFile::ForgetCachedFilesForTests();
        // A new object, as an operation makes: one that has read keeps its view.
        const IniFile day(TheFiles().day);
        benchmark::DoNotOptimize(day.ReadInteger(DayInfoSection, CountKey, 0));
    }
}

void ReplayReads(const IniFile& settings, const IniFile& day, long long& checksum)
{
    for (const Read& read : TheFiles().reads) {
        const IniFile& file = read.file == Which::Settings ? settings : day;
        if (read.integer)
            checksum += file.ReadInteger(read.section, read.key, std::stoi(read.def));
        else
            checksum += static_cast<long long>(file.ReadString(read.section, read.key, read.def).size());
    }
}

void onair_reads(benchmark::State& state)
{
    long long checksum = 0;
    ReplayReads(IniFile(TheFiles().settings), IniFile(TheFiles().day), checksum);   // warm the cache
    for (auto _ : state) {
        const IniFile settings(TheFiles().settings);
        const IniFile day(TheFiles().day);
        ReplayReads(settings, day, checksum);
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["reads"] = static_cast<double>(TheFiles().reads.size());
}

void onair_reads_just_written(benchmark::State& state)
{
    const std::string dayText = LargeDayText();
    long long checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReplaceFileAtomically(TheFiles().day, dayText);   // as a download stores it
        state.ResumeTiming();
        const IniFile settings(TheFiles().settings);
        const IniFile day(TheFiles().day);
        ReplayReads(settings, day, checksum);
    }
    benchmark::DoNotOptimize(checksum);
}

void onair_reads_dated_ahead(benchmark::State& state)
{
    long long checksum = 0;
    ReplayReads(IniFile(TheFiles().settings), IniFile(TheFiles().dayDatedAhead), checksum);   // warm the cache
    for (auto _ : state) {
        const IniFile settings(TheFiles().settings);
        const IniFile day(TheFiles().dayDatedAhead);
        ReplayReads(settings, day, checksum);
    }
    benchmark::DoNotOptimize(checksum);
}

void onair_qsettings(benchmark::State& state)
{
    const QString settingsPath = QString::fromStdString(TheFiles().settings.string());
    const QString dayPath = QString::fromStdString(TheFiles().day.string());
    std::vector<QString> keys;
    for (const Read& read : TheFiles().reads)
        keys.push_back(QString::fromStdString(read.section + "/" + read.key));
    long long checksum = 0;
    {
        QSettings warm(dayPath, QSettings::IniFormat);
        checksum += warm.value(QStringLiteral("info/0")).toInt();
    }
    for (auto _ : state) {
        const QSettings settings(settingsPath, QSettings::IniFormat);
        const QSettings day(dayPath, QSettings::IniFormat);
        const std::vector<Read>& reads = TheFiles().reads;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const QSettings& file = reads[i].file == Which::Settings ? settings : day;
            const QVariant value = file.value(keys[i], QString::fromStdString(reads[i].def));
            if (reads[i].integer)
                checksum += value.toInt();
            else
                checksum += value.toString().size();
        }
    }
    benchmark::DoNotOptimize(checksum);
}

BENCHMARK(parse_cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(onair_reads)->Unit(benchmark::kMicrosecond);
BENCHMARK(onair_qsettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(onair_reads_just_written)->Unit(benchmark::kMicrosecond);
BENCHMARK(onair_reads_dated_ahead)->Unit(benchmark::kMicrosecond);

void PrintRatios(const RecordingReporter& reporter)
{
    const auto at = [&](const char* name) { return reporter.At(name); };
    const double a = at("parse_cold"), b = at("onair_reads"), c = at("onair_qsettings");
    if (a <= 0 || b <= 0 || c <= 0)
        return;
    const std::size_t runs = reporter.Samples("onair_reads").size();
    std::printf("\nreads per rebuild: %zu\n", TheFiles().reads.size());
    PrintRatio("b/a", reporter.RatioOf("onair_reads", "parse_cold"), 0.5, runs);
    PrintRatio("b/c", reporter.RatioOf("onair_reads", "onair_qsettings"), 1, runs);
    if (const Ratio fresh = reporter.RatioOf("onair_reads_just_written", "parse_cold"))
        std::printf("just written: %.0f us, %.1f (%.1f–%.1f) x (a)\n", at("onair_reads_just_written") * 1e6,
                    fresh.median, fresh.low, fresh.high);
    if (const Ratio ahead = reporter.RatioOf("onair_reads_dated_ahead", "onair_reads"))
        std::printf("dated ahead: %.0f us, %.2f (%.2f–%.2f) x (b)\n", at("onair_reads_dated_ahead") * 1e6,
                    ahead.median, ahead.low, ahead.high);
}

} // namespace
} // namespace kavalo::bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> arguments = kavalo::bench::WithRepetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    kavalo::bench::SetUpFiles();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    kavalo::bench::PrintRatios(reporter);
    std::error_code ignored;
    std::filesystem::remove_all(kavalo::bench::TheFiles().folder, ignored);
    return 0;
}
