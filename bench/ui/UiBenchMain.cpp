// The window benchmarks run in a real application, offscreen unless told otherwise.
#include "BenchRatios.h"

#include <QApplication>

void closeBenchWindows(); // WindowBench.cpp

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = runBenchmarksWithRatios(argc, argv);
    closeBenchWindows();
    return status;
}
