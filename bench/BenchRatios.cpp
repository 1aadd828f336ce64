#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

std::vector<BenchRatio>& ratios() {
    static std::vector<BenchRatio> rows;
    return rows;
}

// Keeps the console output and notes each benchmark's real time in ms (the median when
// it was repeated inside the process).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (!run.aggregate_name.empty() && run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            const double ms =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every run's figures: run, benchmark, ms.
using Times = std::map<int, std::map<std::string, double>>;

Times readTimes(const char* path) {
    Times times;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int run = 0;
        std::string name;
        double ms = 0;
        if (fields >> run >> name >> ms)
            times[run][name] = ms;
    }
    return times;
}

// The figures of `name` over the runs, in run order.
std::vector<double> figuresOf(const Times& times, const std::string& name) {
    std::vector<double> out;
    for (const auto& [run, figures] : times) {
        const auto it = figures.find(name);
        if (it != figures.end())
            out.push_back(it->second);
    }
    return out;
}

void printTable(const Times& times) {
    bool header = false;
    for (const BenchRatio& row : ratios()) {
        std::vector<double> measured;
        std::vector<double> baseline;
        std::vector<double> ratio; // per run, of the runs that have both figures
        for (const auto& [run, figures] : times) {
            const auto m = figures.find(row.measured);
            if (m == figures.end())
                continue;
            if (row.baseline.empty()) {
                measured.push_back(m->second);
                ratio.push_back(m->second);
                continue;
            }
            const auto b = figures.find(row.baseline);
            if (b == figures.end() || b->second <= 0)
                continue;
            measured.push_back(m->second);
            baseline.push_back(b->second);
            ratio.push_back(m->second / b->second);
        }
        if (ratio.empty())
            continue;
        if (!header) {
            std::printf(
                "\n| operation | size | Folimar | baseline | ratio (median of runs) | spread "
                "(least – most) | runs | target | met |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
            header = true;
        }
        const auto [least, most] = std::minmax_element(ratio.begin(), ratio.end());
        if (row.baseline.empty()) {
            const double ms = median(measured);
            std::printf("| %s | %s | %s | — | — | %s – %s | %zu | ≤ %s | %s |\n",
                        row.operation.c_str(), row.size.c_str(), figure(ms).c_str(),
                        figure(*least).c_str(), figure(*most).c_str(), ratio.size(),
                        figure(row.target).c_str(), ms <= row.target ? "yes" : "NO");
        } else {
            const double r = median(ratio);
            std::printf("| %s | %s | %s | %s | %.2f × | %.2f – %.2f × | %zu | ≤ %.1f × | %s |\n",
                        row.operation.c_str(), row.size.c_str(), figure(median(measured)).c_str(),
                        figure(median(baseline)).c_str(), r, *least, *most, ratio.size(),
                        row.target, r <= row.target ? "yes" : "NO");
        }
    }

    // How each operation measured on the three sizes grows with the size (medians).
    std::map<std::string, std::map<std::string, double>> bySize; // operation, size, ms
    std::vector<std::string> operations;
    for (const BenchRatio& row : ratios()) {
        const std::vector<double> figures = figuresOf(times, row.measured);
        if (figures.empty() || !row.size.ends_with(" MB"))
            continue;
        if (!bySize.count(row.operation))
            operations.push_back(row.operation);
        bySize[row.operation][row.size] = median(figures);
    }
    bool scalingHeader = false;
    for (const std::string& operation : operations) {
        const std::map<std::string, double>& at = bySize[operation];
        if (!at.count("1 MB") || !at.count("10 MB") || !at.count("100 MB"))
            continue;
        if (!scalingHeader) {
            std::printf(
                "\n| scaling (medians) | 1 MB | 10 MB | 100 MB | 1 → 10 MB | 10 → 100 MB |\n"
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
}

// "--name=value": the value, or null.
const char* option(int& argc, char** argv, const char* name) {
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            const char* value = argv[i] + length + 1;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return value;
        }
    }
    return nullptr;
}

} // namespace

bool addBenchRatio(BenchRatio ratio) {
    ratios().push_back(std::move(ratio));
    return true;
}

int runBenchmarksWithRatios(int argc, char** argv) {
    if (const char* table = option(argc, argv, "--ratio_table")) {
        printTable(readTimes(table));
        return 0;
    }
    // The benchmarks the rows need, one a line, for bench/run to start one by one.
    if (option(argc, argv, "--ratio_list")) {
        std::vector<std::string> names;
        for (const BenchRatio& row : ratios())
            for (const std::string& name : {row.measured, row.baseline})
                if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
        for (const std::string& name : names)
            std::printf("%s\n", name.c_str());
        return 0;
    }
    const char* timesFile = option(argc, argv, "--ratio_times");
    const char* runText = option(argc, argv, "--ratio_run");
    // A fixed threshold: every block from 128 KB on is mapped afresh and given back when
    // freed, instead of the threshold rising to keep large blocks warm in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (timesFile) {
        std::FILE* out = std::fopen(timesFile, "a");
        if (!out) {
            std::perror(timesFile);
            return 1;
        }
        for (const auto& [name, ms] : reporter.times())
            std::fprintf(out, "%s %s %.6f\n", runText ? runText : "1", name.c_str(), ms);
        std::fclose(out);
    } else {
        Times times;
        times[1] = reporter.times();
        printTable(times);
    }
    return 0;
}
