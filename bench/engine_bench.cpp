// Throughput of the engine's stages on the standard page (3000 glyphs) with
// the standard library (95 glyphs): binarisation, location, normalisation,
// both matching functions with the scalar and the packed counting loop, and
// ReadText.
#include "BenchPages.h"
#include "Benchmarks.h"

#include "Inspector.h"

#include <algorithm>
#include <string>
#include <vector>

namespace jexbench {

using namespace jex;

namespace {

// A component with the standard library, reading the page at `scale`.
struct Reader {
    TjexOCR Ocr;
    const Page& Pg;

    explicit Reader(int scale, size_t glyphs = StandardGlyphs, uint16_t h = 8, uint16_t w = 6)
        : Pg(StandardPage(scale))
    {
        Reload(Ocr, Library(glyphs, h, w).LibraryFile);
        Ocr.SetAddSpaces(true);
        Ocr.SetImage(Pg.Image.get());
        Ocr.LocateGlyphs();
    }
    double Pixels() const { return double(Pg.Image->GetWidth()) * Pg.Image->GetHeight(); }

    // The rectangles the reading walk visits, uncut.
    std::vector<TRect> GlyphRects()
    {
        std::vector<TRect> rects;
        TRect r;
        for (int code = Ocr.GetFirstGlyph(r); code != 0; code = Ocr.GetNextGlyph(r))
            rects.push_back(r);
        return rects;
    }
};

void BM_LocateGlyphs(benchmark::State& state)
{
    Reader rd(1);
    for (auto _ : state)
        rd.Ocr.LocateGlyphs();
    state.counters["MPixel/s"] = PerSecond(rd.Pixels(), 1e6);
    state.counters["glyphs/s"] = PerSecond(double(rd.Pg.Glyphs));
}

// Otsu's level and the binarised page, into the same image every time.
void BM_Threshold(benchmark::State& state)
{
    Reader rd(1);
    for (auto _ : state) {
        rd.Ocr.Threshold();
        benchmark::ClobberMemory();
    }
    state.counters["MPixel/s"] = PerSecond(rd.Pixels(), 1e6);
}

void BM_ResizeGlyph(benchmark::State& state)
{
    Reader rd(1);
    const std::vector<TRect> rects = rd.GlyphRects();
    double pixels = 0;
    for (const TRect& r : rects)
        pixels += double(r.Right - r.Left + 1) * double(r.Bottom - r.Top + 1);
    for (auto _ : state)
        for (const TRect& r : rects)
            benchmark::DoNotOptimize(rd.Ocr.ResizeGlyph(r));
    state.counters["MPixel/s"] = PerSecond(pixels, 1e6);
    state.counters["glyphs/s"] = PerSecond(double(rects.size()));
}

// One glyph of the page, normalised, against the whole library per
// iteration. MPixel/s counts pattern cells compared.
template <bool Feature>
void BM_Match(benchmark::State& state, bool packed, uint16_t side)
{
    const uint16_t h = side == 0 ? 8 : side, w = side == 0 ? 6 : side;
    Reader rd(1, StandardGlyphs, h, w);
    TjexOCRInspector inspect(rd.Ocr);
    inspect.MMX() = packed;
    rd.Ocr.ResizeGlyph(rd.GlyphRects().at(17));
    float error = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Feature ? inspect.MatchPixelFeature(error) : inspect.MatchPixels(error));
        benchmark::ClobberMemory();
    }
    const double library = rd.Ocr.NoGlyph();
    state.counters["MPixel/s"] = PerSecond(library * inspect.WorkingPattern().Size, 1e6);
    state.counters["glyphs/s"] = PerSecond(1.0);
    state.counters["library"] = library;
}

void BM_ReadText(benchmark::State& state, bool packed)
{
    Reader rd(1);
    TjexOCRInspector inspect(rd.Ocr);
    const std::vector<uint8_t>& file = Library(StandardGlyphs).LibraryFile;
    double accuracy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reload(rd.Ocr, file); // empties the strings that the last pass added
        rd.Ocr.LocateGlyphs();
        inspect.MMX() = packed;
        state.ResumeTiming();
        rd.Ocr.ReadText();
        state.PauseTiming();
        accuracy = Accuracy(rd.Pg.Text, rd.Ocr, 0);
        state.ResumeTiming();
    }
    state.counters["MPixel/s"] = PerSecond(rd.Pixels(), 1e6);
    state.counters["glyphs/s"] = PerSecond(double(rd.Pg.Glyphs));
    state.counters["accuracy"] = accuracy;
}

// The standard page with a solid rule across its foot, which makes the
// widest glyph the page's width and so the scaling image, cleared before
// every normalisation, as wide as the page.
void BM_ReadTextRuled(benchmark::State& state)
{
    const Page& pg = StandardPage(1);
    const int32_t w = pg.Image->GetWidth(), h = pg.Image->GetHeight();
    TjexImage page;
    page.SetImageFormat(IF_GREY8);
    page.CreateGreyPalette();
    page.SetSize(w, h + 20);
    page.FillAll(255);
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(pg.Image->GetScanLine(y), size_t(w), page.GetScanLine(y));
    for (int32_t y = h + 4; y < h + 16; ++y)
        std::fill_n(page.GetScanLine(y) + 4, size_t(w - 8), uint8_t(0));
    TjexOCR ocr;
    const std::vector<uint8_t>& file = Library(StandardGlyphs).LibraryFile;
    for (auto _ : state) {
        state.PauseTiming();
        Reload(ocr, file);
        ocr.SetAddSpaces(true);
        ocr.SetImage(&page);
        ocr.LocateGlyphs();
        state.ResumeTiming();
        ocr.ReadText();
    }
    state.counters["glyphs/s"] = PerSecond(double(pg.Glyphs));
    state.counters["scaling"] = double(ocr.MaxFoundWidth());
}

} // namespace

void RegisterStageBenchmarks()
{
    benchmark::RegisterBenchmark("Threshold", BM_Threshold)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LocateGlyphs", BM_LocateGlyphs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResizeGlyph", BM_ResizeGlyph)->Unit(benchmark::kMillisecond);
    for (uint16_t side : {uint16_t(0), uint16_t(16), uint16_t(32)}) {
        const std::string size = side == 0 ? "8x6" : std::to_string(side) + "x" + std::to_string(side);
        for (bool packed : {false, true}) {
            const std::string loop = packed ? "packed" : "scalar";
            benchmark::RegisterBenchmark(("MatchPixels/" + loop + "/" + size).c_str(), BM_Match<false>, packed, side);
            benchmark::RegisterBenchmark(("MatchPixelFeature/" + loop + "/" + size).c_str(), BM_Match<true>, packed,
                                         side);
        }
    }
    for (bool packed : {false, true})
        benchmark::RegisterBenchmark(packed ? "ReadText/packed" : "ReadText/scalar", BM_ReadText, packed)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadText/ruled", BM_ReadTextRuled)->Unit(benchmark::kMillisecond);
}

} // namespace jexbench
