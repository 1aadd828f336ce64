// The document benchmarks, with the table of ratios after them.
#include "BenchRatios.h"

int main(int argc, char** argv) {
    return runBenchmarksWithRatios(argc, argv);
}
