#pragma once

// Prints as usual and keeps each benchmark's time per iteration, for the
// ratios a benchmark program prints at its end.

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the benchmark, 0 when it did not run.
    double At(const std::string& name) const
    {
        const auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> seconds;
};
