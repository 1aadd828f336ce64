#pragma once

// The document sizes that the file benchmarks run at (BenchFiles::memo), and the names
// their runs take, for the ratio table.

#include <benchmark/benchmark.h>

#include <string>

inline constexpr int kBenchSizesMb[] = {1, 10, 100};

// Runs a benchmark once per size, five times each, reporting the aggregates.
inline void benchSizes(benchmark::internal::Benchmark* b) {
    for (const int mb : kBenchSizesMb)
        b->Arg(mb);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

// "BM_Name/10": a benchmark's name with its size argument.
inline std::string withSize(const char* name, int mb) {
    std::string result(name);
    result.append("/").append(std::to_string(mb));
    return result;
}
