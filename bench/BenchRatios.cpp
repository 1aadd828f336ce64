/*
 * Notes each benchmark's time through a reporter that wraps the console output, then prints
 * Markdown tables from rows that other files register with addBenchRatio. The reporter keys times
 * in milliseconds by "function/args", keeping the median when repetitions run and otherwise the
 * single run. After all benchmarks finish, one table sets each row's measured time beside its
 * baseline or an absolute target. A second table shows how operations measured at 1, 10 and 100 MB
 * grow from size to size. Rows must be added before runBenchmarksWithRatios runs, which static
 * initialisers do.
 */
#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// A function-local static, so rows added by other files' static initialisers find the vector built
// whatever order those initialisers run in; rows print in the order they were added.
std::vector<BenchRatio>& ratios() {
    static std::vector<BenchRatio> rows;
    return rows;
}

// Keeps the console output and notes each benchmark's median real time in ms.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // A benchmark run once per repetition reports "median"; one without
            // repetitions reports its single run.
            if (!run.aggregate_name.empty() && run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // Real time in the run's unit, turned to seconds and then to ms: 250 at kMillisecond
            // is 250 / 1e3 × 1e3 = 250 ms.
            const double ms =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            // With repetitions, each plain run arrives first and only the first is kept until the
            // median replaces it; a benchmark without repetitions keeps its single run.
            if (run.aggregate_name == "median" || !m_ms.count(name))
                m_ms[name] = ms;
        }
    }
    const std::map<std::string, double>& times() const { return m_ms; }

private:
    std::map<std::string, double> m_ms;
};

std::string figure(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, ms < 10 ? "%.2f ms" : "%.0f ms", ms);
    return text;
}

} // namespace

bool addBenchRatio(BenchRatio ratio) {
    ratios().push_back(std::move(ratio));
    return true;
}

int runBenchmarksWithRatios(int argc, char** argv) {
    // A fixed threshold: every block from 128 KB on is mapped afresh and given back when
    // freed, instead of the threshold rising to keep large blocks warm in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    // Flags the library did not take end the program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::map<std::string, double>& times = reporter.times();
    bool header = false;
    for (const BenchRatio& row : ratios()) {
        const auto measured = times.find(row.measured);
        const auto baseline = row.baseline.empty() ? times.end() : times.find(row.baseline);
        // A row prints only when its benchmarks ran, so a filtered run shows only its own rows,
        // and no table at all if none ran.
        if (measured == times.end() || (!row.baseline.empty() && baseline == times.end()))
            continue;
        if (!header) {
            std::printf("\n| operation | size | Folimar | baseline | ratio | target | met |\n"
                        "|---|---|---|---|---|---|---|\n");
            header = true;
        }
        if (row.baseline.empty()) {
            std::printf("| %s | %s | %s | — | — | ≤ %s | %s |\n", row.operation.c_str(),
                        row.size.c_str(), figure(measured->second).c_str(),
                        figure(row.target).c_str(), measured->second <= row.target ? "yes" : "NO");
        } else {
            // For example 300 ms against 200 ms is 1.50 ×, met when the target is 2.0.
            const double ratio = measured->second / baseline->second;
            std::printf("| %s | %s | %s | %s | %.2f × | ≤ %.1f × | %s |\n", row.operation.c_str(),
                        row.size.c_str(), figure(measured->second).c_str(),
                        figure(baseline->second).c_str(), ratio, row.target,
                        ratio <= row.target ? "yes" : "NO");
        }
    }

    // How each operation measured on the three sizes grows with the size.
    std::map<std::string, std::map<std::string, double>> bySize; // operation, size, ms
    // Keeps operations in the order first seen, which the map would sort.
    std::vector<std::string> operations;
    for (const BenchRatio& row : ratios()) {
        const auto measured = times.find(row.measured);
        if (measured == times.end() || !row.size.ends_with(" MB"))
            continue;
        if (!bySize.count(row.operation))
            operations.push_back(row.operation);
        bySize[row.operation][row.size] = measured->second;
    }
    bool scalingHeader = false;
    for (const std::string& operation : operations) {
        const std::map<std::string, double>& at = bySize[operation];
        // All three sizes are needed; an operation measured only at 10 and 100 MB is left out. For
        // example 12, 130 and 1400 ms give 10.8 × and 10.8 ×.
        if (!at.count("1 MB") || !at.count("10 MB") || !at.count("100 MB"))
            continue;
        if (!scalingHeader) {
            std::printf("\n| scaling | 1 MB | 10 MB | 100 MB | 1 → 10 MB | 10 → 100 MB |\n"
                        "|---|---|---|---|---|---|\n");
            scalingHeader = true;
        }
        const double one = at.at("1 MB");
        const double ten = at.at("10 MB");
        const double hundred = at.at("100 MB");
        std::printf("| %s | %s | %s | %s | %.1f × | %.1f × |\n", operation.c_str(),
                    figure(one).c_str(), figure(ten).c_str(), figure(hundred).c_str(), ten / one,
                    hundred / ten);
    }
    std::fflush(stdout);
    return 0;
}
