#pragma once

// Figures beside their baselines, as ratios from one run: a benchmark file names which
// of its benchmarks is measured against which, and with what target; after the run a
// table of them is printed (Markdown), each figure the median of its repetitions.

#include <string>

struct BenchRatio {
    std::string operation; // what the row measures, as the table says it
    std::string size;      // "1 MB", "270,000 entries", ...
    std::string measured;  // benchmark name with its argument ("BM_ReadAndParse/100")
    std::string baseline;  // the same for the baseline; empty: an absolute target
    double target;         // the largest ratio (or, without a baseline, milliseconds)
};

// Adds a row; returns true, so that it can initialise a static.
bool addBenchRatio(BenchRatio ratio);

// Runs the benchmarks chosen on the command line with the usual console output, then
// prints the table. Large blocks are fresh memory every time (the first parse of a
// program meets a cold heap, not one that the last iteration warmed).
int runBenchmarksWithRatios(int argc, char** argv);
