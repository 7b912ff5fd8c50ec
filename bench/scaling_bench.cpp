// How the cost grows: LocateGlyphs and ReadText on pages of 1, 4 and 16 times
// the standard area, matching against libraries of 10, 100 and 1000 glyphs,
// the plain pass over the pixels that no reader can beat, and the peak memory
// of a reading pass against the image's own size.
#include "BenchPages.h"
#include "Benchmarks.h"
#include "HeapCounter.h"

#include "Inspector.h"

#include <string>

namespace jexbench {

using namespace jex;

namespace {

// Measures how time and memory grow by running the same stages on larger pages and larger
// libraries. RegisterScalingBenchmarks ties each function to a name holding its area or library
// size, and the functions leave plain counts in the counters. The summary finds the results by
// these names and divides by these counts, so names and counter keys must change in both places
// together. Setup stays outside the timed loop or between PauseTiming and ResumeTiming, except in
// the memory benchmark, where the setup's allocations are part of the result.
double Area(const Page& p) { return double(p.Image->GetWidth()) * p.Image->GetHeight(); }

void SetSizes(benchmark::State& state, const Page& p)
{
    // Plain totals for one page, not rates, so the summary can divide the time of one iteration by
    // them.
    state.counters["pixels"] = Area(p);
    state.counters["glyphs"] = double(p.Glyphs);
}

void BM_ScaleLocate(benchmark::State& state, int scale)
{
    const Page& p = StandardPage(scale);
    TjexOCR ocr;
    Reload(ocr, Library(StandardGlyphs).LibraryFile);
    ocr.SetImage(p.Image.get());
    for (auto _ : state)
        ocr.LocateGlyphs();
    SetSizes(state, p);
}

void BM_ScaleRead(benchmark::State& state, int scale)
{
    const Page& p = StandardPage(scale);
    TjexOCR ocr;
    const std::vector<uint8_t>& file = Library(StandardGlyphs).LibraryFile;
    ocr.SetAddSpaces(true);
    ocr.SetImage(p.Image.get());
    for (auto _ : state) {
        state.PauseTiming();
        // ReadText appends its strings, so each pass starts from a fresh load. Loading also
        // empties the lines, so LocateGlyphs has to follow it.
        Reload(ocr, file);
        ocr.LocateGlyphs();
        state.ResumeTiming();
        ocr.ReadText();
    }
    SetSizes(state, p);
}

// Location and reading together, as a host runs them.
void BM_ScaleLocateAndRead(benchmark::State& state, int scale)
{
    const Page& p = StandardPage(scale);
    TjexOCR ocr;
    const std::vector<uint8_t>& file = Library(StandardGlyphs).LibraryFile;
    ocr.SetAddSpaces(true);
    ocr.SetImage(p.Image.get());
    for (auto _ : state) {
        state.PauseTiming();
        Reload(ocr, file);
        // Only the library load is left off the clock; location is timed here, unlike in
        // BM_ScaleRead.
        state.ResumeTiming();
        ocr.LocateGlyphs();
        ocr.ReadText();
    }
    SetSizes(state, p);
}

// One plain pass over the page counting ink bytes.
void BM_ScaleInkPass(benchmark::State& state, int scale)
{
    const Page& p = StandardPage(scale);
    const TjexImage& img = *p.Image;
    for (auto _ : state) {
        uint64_t ink = 0;
        for (int32_t y = 0; y < img.GetHeight(); ++y) {
            const uint8_t* row = img.GetScanLine(y);
            for (int32_t x = 0; x < img.GetWidth(); ++x)
                ink += row[x] == 0;
        }
        // Without a use of the sum the compiler could drop both loops.
        benchmark::DoNotOptimize(ink);
    }
    SetSizes(state, p);
}

// Times one normalised glyph against the whole library. The order of the setup matters: location
// finds the lines, GetFirstGlyph takes a rectangle from them, and ResizeGlyph fills the working
// pattern that each match then compares.
void BM_ScaleLibrary(benchmark::State& state, size_t glyphs)
{
    TjexOCR ocr;
    Reload(ocr, Library(glyphs).LibraryFile);
    TjexOCRInspector inspect(ocr);
    const Page& p = StandardPage(1);
    ocr.SetImage(p.Image.get());
    ocr.LocateGlyphs();
    TRect r;
    ocr.GetFirstGlyph(r);
    ocr.ResizeGlyph(r);
    float error = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inspect.MatchPixelFeature(error));
        benchmark::ClobberMemory();
    }
    // The count actually loaded, which is what the summary divides by.
    state.counters["library"] = ocr.NoGlyph();
}

// Heap bytes a whole pass holds at its peak, beyond the host's image.
void BM_PeakMemory(benchmark::State& state, int scale, bool threshold)
{
    const Page& p = StandardPage(scale);
    // Page and library are fetched before the base is read, so whatever they allocate stays out of
    // the peak.
    const std::vector<uint8_t>& file = Library(StandardGlyphs).LibraryFile;
    size_t peak = 0;
    for (auto _ : state) {
        const size_t base = HeapInUse();
        // Sets the peak to the bytes now in use, so it cannot end below base and the subtraction
        // cannot wrap.
        ResetHeapPeak();
        {
            // The component lives only in this block, so its memory is released before the next
            // base is read; the peak keeps the high mark.
            TjexOCR ocr;
            Reload(ocr, file);
            ocr.SetAddSpaces(true);
            ocr.SetImage(p.Image.get());
            if (threshold)
                ocr.Threshold();
            ocr.LocateGlyphs();
            ocr.ReadText();
        }
        // With a base of 3,000,000 bytes and a peak of 5,000,000, the pass held 2,000,000.
        peak = HeapPeak() - base;
    }
    state.counters["peak_bytes"] = double(peak);
    // The pages hold one byte per pixel, so the area serves as the image's size in bytes.
    state.counters["image_bytes"] = Area(p);
    state.counters["peak/image"] = double(peak) / Area(p);
}

} // namespace

void RegisterScalingBenchmarks()
{
    for (int scale : {1, 2, 4}) {
        // The scale applies to both sides, so the name carries its square: 1, 2 and 4 become areas
        // 1, 4 and 16.
        const std::string area = "/area:" + std::to_string(scale * scale);
        benchmark::RegisterBenchmark(("Scale/LocateGlyphs" + area).c_str(), BM_ScaleLocate, scale)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Scale/ReadText" + area).c_str(), BM_ScaleRead, scale)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Scale/LocateAndRead" + area).c_str(), BM_ScaleLocateAndRead, scale)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Scale/InkPass" + area).c_str(), BM_ScaleInkPass, scale)
            ->Unit(benchmark::kMillisecond);
    }
    for (size_t glyphs : {size_t(10), size_t(100), size_t(1000)})
        benchmark::RegisterBenchmark(("Scale/MatchPixelFeature/library:" + std::to_string(glyphs)).c_str(),
                                     BM_ScaleLibrary, glyphs);
    // Scales 1 and 4 give areas 1 and 16, each with and without binarisation. One iteration is
    // enough, as the result is a byte count rather than a time.
    for (int scale : {1, 4})
        for (bool threshold : {false, true})
            benchmark::RegisterBenchmark(("PeakMemory/area:" + std::to_string(scale * scale) +
                                          (threshold ? "/threshold" : "/as-given"))
                                             .c_str(),
                                         BM_PeakMemory, scale, threshold)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
}

} // namespace jexbench
