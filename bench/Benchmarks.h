// Registration of the benchmark groups and the summary printed after them.
#pragma once

#include <benchmark/benchmark.h>

namespace jexbench {

void RegisterStageBenchmarks();   // engine_bench.cpp
void RegisterScalingBenchmarks(); // scaling_bench.cpp

// Counters in millions per second / per second over the whole run.
inline benchmark::Counter PerSecond(double perIteration, double unit = 1.0)
{
    return benchmark::Counter(perIteration / unit, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace jexbench
