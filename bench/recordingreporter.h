#pragma once

// Prints as usual and keeps each benchmark's time per iteration of every
// repetition, for the ratios a benchmark program prints at its end.

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace kavalo::bench {

// Unless the command line says otherwise, every benchmark runs `repetitions`
// times in random order with the others, so a busy moment of the machine
// falls on the measure and its baseline alike.
inline std::vector<char*> WithRepetitions(int argc, char** argv, int repetitions = 9)
{
    static std::string count;
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    count = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::vector<char*> arguments(argv, argv + argc);
    const auto given = [&](std::string_view flag) {
        return std::any_of(arguments.begin() + 1, arguments.end(),
                           [&](const char* argument) { return std::string_view(argument).starts_with(flag); });
    };
    if (!given("--benchmark_repetitions"))
        arguments.push_back(count.data());
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.push_back(interleaving.data());
    arguments.push_back(nullptr);   // argv ends in a null pointer
    return arguments;
}

// The median and range of the ratios of one benchmark's repetitions to the
// same repetitions of its baseline.
struct Ratio {
    double median = 0;
    double low = 0;
    double high = 0;
    explicit operator bool() const { return median > 0; }
};

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline Ratio RatioOf(const std::vector<double>& measured, const std::vector<double>& baseline)
{
    const std::size_t count = std::min(measured.size(), baseline.size());
    std::vector<double> ratios;
    for (std::size_t i = 0; i < count; ++i)
        if (measured[i] > 0 && baseline[i] > 0)
            ratios.push_back(measured[i] / baseline[i]);
    if (ratios.empty())
        return {};
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return {Median(ratios), *low, *high};
}

// "name: 1.23 (1.10–1.40 over 9 runs)  goal at most 1.5", NOT MET when missed.
inline void PrintRatio(const char* name, Ratio ratio, double goal, std::size_t runs)
{
    if (!ratio)
        return;
    std::printf("%s: %.2f (%.2f–%.2f over %zu runs)  goal at most %.2f%s\n", name, ratio.median, ratio.low,
                ratio.high, runs, goal, ratio.median <= goal ? "" : "  NOT MET");
}

} // namespace kavalo::bench

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    // With repetitions only the aggregates are printed; every repetition is
    // kept.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                samples[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                              static_cast<double>(run.iterations));
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1 || run.error_occurred)
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    // Median seconds per iteration of the benchmark, 0 when it did not run.
    double At(const std::string& name) const { return kavalo::bench::Median(Samples(name)); }

    // Seconds per iteration, one a repetition in the order they ran.
    const std::vector<double>& Samples(const std::string& name) const
    {
        static const std::vector<double> none;
        const auto it = samples.find(name);
        return it == samples.end() ? none : it->second;
    }

    kavalo::bench::Ratio RatioOf(const std::string& measured, const std::string& baseline) const
    {
        return kavalo::bench::RatioOf(Samples(measured), Samples(baseline));
    }

    std::map<std::string, std::vector<double>> samples;
};
