#pragma once

// Figures beside their baselines, as ratios: a benchmark file names which of its
// benchmarks is measured against which, and with what target.
//
// bench/run starts a new process for every benchmark of every size and runs each of
// them several times, in turns, so that every figure meets fresh memory as a program's
// first open does and no run warms the next. Each process appends its figures to a
// file of times (--ratio_times=FILE --ratio_run=N); the table of rows (Markdown) is then
// printed from that file (--ratio_table=FILE): each ratio is the median of the ratios of
// the runs, each run's ratio taken between two figures of that run, with the smallest and
// the largest beside it.

#include <string>

struct BenchRatio {
    std::string operation; // what the row measures, as the table says it
    std::string size;      // "1 MB", "270,000 entries", ...
    std::string measured;  // benchmark name as reported ("BM_ReadAndParse/100")
    std::string baseline;  // the same for the baseline; empty: an absolute target
    double target;         // the largest ratio (or, without a baseline, milliseconds)
};

// Adds a row; returns true, so that it can initialise a static.
bool addBenchRatio(BenchRatio ratio);

// Runs the benchmarks chosen on the command line with the usual console output and
// notes their times (see above), or prints the table of a file of times.
int runBenchmarksWithRatios(int argc, char** argv);
