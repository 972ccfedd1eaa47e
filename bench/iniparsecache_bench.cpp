// The memory a parsed file takes in the parse cache, against the file's size,
// for large files of tiny keys. Every allocation through operator new is
// counted (bytes asked for, not pages touched).
//
//   peak_x   the most bytes held at once while the file was read and parsed,
//            over the file's size
//   kept_x   the bytes the cache keeps for the file, over its size
//
// The goal is peak_x below 4. The file's size in MB is the argument (100, as
// large as a day file that made the trouble; a smaller one runs quicker).

#include "data/iniparsecache.h"
#include "recordingreporter.h"
#include "support/allocationcounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

using kavalo::testing::liveBytes;
using kavalo::testing::peakBytes;
using kavalo::testing::StartPeak;

namespace kavalo::bench {
namespace {

enum class Shape { TinyKeys, TinyKeysInDaySections, RepeatedKeys, EmptySections };

// Lines of the shape until the text reaches the size.
std::string TextOf(Shape shape, std::size_t size)
{
    std::string text;
    text.reserve(size + 64);
    long long n = 0;
    if (shape == Shape::TinyKeys || shape == Shape::RepeatedKeys)
        text += "[s]\r\n";
    while (text.size() < size) {
        switch (shape) {
        case Shape::TinyKeys:   // "17=a"
            text += std::to_string(n) + "=a\r\n";
            break;
        case Shape::TinyKeysInDaySections:   // 40 keys to a section, as a day file has
            if (n % 40 == 0)
                text += "[k" + std::to_string(n / 40) + "]\r\n";
            text += std::to_string(n % 40 + 1) + "=a\r\n";
            break;
        case Shape::RepeatedKeys:
            text += "k=a\r\n";
            break;
        case Shape::EmptySections:
            text += "[" + std::to_string(n) + "]\r\n";
            break;
        }
        ++n;
    }
    return text;
}

void parsed_size(benchmark::State& state, Shape shape)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * 1000 * 1000;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kavalo-bench-" + std::to_string(::getpid()) + ".ini");
    {
        const std::string text = TextOf(shape, size);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    const double fileSize = static_cast<double>(std::filesystem::file_size(file));
    double peak = 0, kept = 0;
    for (auto _ : state) {
        ParseCache cache;
        const long long before = StartPeak();
        cache.Get(file);   // the cache keeps what it parsed
        peak = static_cast<double>(peakBytes.load() - before);
        kept = static_cast<double>(liveBytes.load() - before);
    }
    state.counters["peak_x"] = peak / fileSize;
    state.counters["kept_x"] = kept / fileSize;
    state.counters["MB"] = fileSize / 1e6;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

BENCHMARK_CAPTURE(parsed_size, tiny_keys, Shape::TinyKeys)
    ->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parsed_size, tiny_keys_in_day_sections, Shape::TinyKeysInDaySections)
    ->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parsed_size, repeated_keys, Shape::RepeatedKeys)
    ->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parsed_size, empty_sections, Shape::EmptySections)
    ->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavalo::bench

int main(int argc, char** argv)
{
    // The sizes are counted, not timed: three repetitions show they repeat.
    std::vector<char*> arguments = kavalo::bench::WithRepetitions(argc, argv, 3);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
