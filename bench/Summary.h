// A console reporter that also keeps every run, to print the ratios that
// Google Benchmark cannot: packed against scalar, time per pixel as the page
// grows, time per glyph as the library grows, ReadText against the ink pass.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace jexbench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void PrintSummary() const;

private:
    struct Kept {
        double Seconds = 0; // real time per iteration
        std::map<std::string, double> Counters;
    };
    std::map<std::string, Kept> FRuns;
};

} // namespace jexbench
