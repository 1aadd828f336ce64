#pragma once

// The document sizes that the file benchmarks run at (BenchFiles::memo), and the names
// their runs take, for the ratio table.

#include <benchmark/benchmark.h>

#include <string>

inline constexpr int kBenchSizesMb[] = {1, 10, 100};

// Runs a benchmark once per size, one iteration: bench/run starts a new process for each
// and repeats it, so that every figure meets fresh memory, as a program's first open does,
// instead of memory that the iteration before freed.
inline void benchSizes(benchmark::internal::Benchmark* b) {
    for (const int mb : kBenchSizesMb)
        b->Arg(mb);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

// "BM_Name/10": a benchmark's name with its size argument.
inline std::string withSize(const char* name, int mb) {
    std::string result(name);
    result.append("/").append(std::to_string(mb));
    return result;
}
