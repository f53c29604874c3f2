/*
 * Runs the benchmarks: it builds a Qt application that is offscreen unless a platform is set, lets
 * the benchmark library take its flags, registers the server benchmarks and reports through
 * RatioDisplayReporter.
 */
#include "Baseline.h"

#include <QApplication>

namespace abarrix::bench {
void registerServerBenchmarks();
}

int main(int argc, char** argv)
{
    // Some benchmarks drive the till's own screens; they need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any flag the library did not consume ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    abarrix::bench::registerServerBenchmarks();
    abarrix::bench::RatioDisplayReporter display;
    benchmark::RunSpecifiedBenchmarks(&display);
    benchmark::Shutdown();
    return 0;
}
