// The summary printed after all benchmarks.
#include "Summary.h"

#include <cstdio>

namespace jexbench {

// Keeps the time per iteration and the counters of each benchmark run under its name, passes the
// runs on to the console output, and later turns the kept figures into ratios. PrintSummary only
// reads what ReportRuns has stored, so it has to come after the benchmarks have run. It finds
// results by rebuilding their registered names, so a renamed benchmark drops out of the tables
// without an error, as does one that a filter left out. Aggregate rows and runs without iterations
// are not kept.
void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& r : runs) {
        if (r.run_type != Run::RT_Iteration || r.iterations == 0)
            continue;
        Kept k;
        // The accumulated time covers the whole run: 2 s over 400 iterations gives 0.005 s.
        k.Seconds = r.real_accumulated_time / double(r.iterations);
        for (const auto& [name, c] : r.counters)
            k.Counters[name] = c.value;
        // With repetitions under one name, the last run replaces the earlier ones.
        FRuns[r.benchmark_name()] = k;
    }
    ConsoleReporter::ReportRuns(runs);
}

void SummaryReporter::PrintSummary() const
{
    auto find = [&](const std::string& name) -> const Kept* {
        const auto it = FRuns.find(name);
        return it == FRuns.end() ? nullptr : &it->second;
    };
    // A missing counter reads as 0, which the checks below use to skip a row before dividing by
    // it.
    auto counter = [](const Kept& k, const char* name) {
        const auto it = k.Counters.find(name);
        return it == k.Counters.end() ? 0.0 : it->second;
    };

    std::printf("\nPacked loop against the scalar loop (speed-up = scalar time / packed time)\n");
    for (const auto& [name, k] : FRuns) {
        const size_t at = name.find("/scalar");
        if (at == std::string::npos)
            continue;
        // Swaps the 7 characters of "/scalar" and keeps the rest: "MatchPixels/scalar/16x16" looks
        // up "MatchPixels/packed/16x16".
        const std::string other = name.substr(0, at) + "/packed" + name.substr(at + 7);
        if (const Kept* p = find(other))
            std::printf("  %-40s %6.2fx\n", (name.substr(0, at) + name.substr(at + 7)).c_str(),
                        k.Seconds / p->Seconds);
    }

    std::printf("\nScaling with the page area (time per pixel; flat is linear)\n");
    for (const char* stage : {"LocateGlyphs", "ReadText", "LocateAndRead", "InkPass"}) {
        double first = 0;
        for (int area : {1, 4, 16}) {
            const Kept* k = find(std::string("Scale/") + stage + "/area:" + std::to_string(area));
            if (!k || counter(*k, "pixels") <= 0)
                continue;
            const double ns = k->Seconds * 1e9 / counter(*k, "pixels");
            // The first row found is the base of its stage, so its own ratio is 1.00.
            if (first == 0)
                first = ns;
            // Nanoseconds per glyph equal microseconds per 1000 glyphs, so the second figure needs
            // no further factor.
            std::printf("  %-14s area x%-3d %9.3f ns/pixel  %8.1f us/1000 glyphs  (x%.2f of area 1)\n", stage,
                        area, ns, k->Seconds * 1e9 / counter(*k, "glyphs"), ns / first);
        }
    }

    std::printf("\nScaling with the library (time per library glyph; flat is linear)\n");
    double first = 0;
    for (int n : {10, 100, 1000}) {
        const Kept* k = find("Scale/MatchPixelFeature/library:" + std::to_string(n));
        if (!k || counter(*k, "library") <= 0)
            continue;
        // An iteration matches one pattern against the whole library: 5000 ns with 100 glyphs is
        // 50 ns per library glyph.
        const double ns = k->Seconds * 1e9 / counter(*k, "library");
        if (first == 0)
            first = ns;
        std::printf("  %4d glyphs  %8.2f ns per match  %7.3f ns per library glyph  (x%.2f of 10)\n",
                    int(counter(*k, "library")), k->Seconds * 1e9, ns, ns / first);
    }

    std::printf("\nReadText against one plain pass over the pixels (time ratio; the pass is the floor)\n");
    for (int area : {1, 4, 16}) {
        const std::string suffix = "/area:" + std::to_string(area);
        const Kept* read = find("Scale/ReadText" + suffix);
        const Kept* both = find("Scale/LocateAndRead" + suffix);
        const Kept* pass = find("Scale/InkPass" + suffix);
        // The ink pass is the divisor of both ratios, so without it the area gets no row.
        if (!pass)
            continue;
        if (read)
            std::printf("  area x%-3d ReadText / ink pass %7.1f", area, read->Seconds / pass->Seconds);
        if (both)
            std::printf("   LocateGlyphs + ReadText / ink pass %7.1f", both->Seconds / pass->Seconds);
        std::printf("\n");
    }

    std::printf("\nPeak heap of a reading pass against the image's own size\n");
    // A prefix test rather than a lookup, as the rest of the name varies; rfind from position 0
    // can match only at the start.
    for (const auto& [name, k] : FRuns)
        if (name.rfind("PeakMemory/", 0) == 0)
            std::printf("  %-32s %10.0f bytes for an image of %10.0f bytes: %.2fx\n", name.c_str(),
                        counter(k, "peak_bytes"), counter(k, "image_bytes"), counter(k, "peak/image"));
}

} // namespace jexbench
