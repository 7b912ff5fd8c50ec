// engine_bench: the stage and scaling benchmarks, then a summary of ratios.
#include "Benchmarks.h"
#include "Summary.h"

int main(int argc, char** argv)
{
    jexbench::RegisterStageBenchmarks();
    jexbench::RegisterScalingBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    jexbench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
