#include "Baseline.h"

#include <QCoreApplication>

namespace abarrix::bench {
void registerServerBenchmarks();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    abarrix::bench::registerServerBenchmarks();
    abarrix::bench::RatioDisplayReporter display;
    benchmark::RunSpecifiedBenchmarks(&display);
    benchmark::Shutdown();
    return 0;
}
