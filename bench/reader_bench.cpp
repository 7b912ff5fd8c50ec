// reader_bench: how the cost of each stage of a page read grows with the
// page's area and with the size of the library (Google Benchmark). Run by
// hand, not by CTest:
//   build/bench/reader_bench [--benchmark_filter=Walk]
// Pages of 10, 40 and 160 lines of Liberation Sans at 18 px (areas of 1, 4
// and 16); libraries of the fonts' glyphs and touching pairs at several
// sizes, cut to 1,000, 4,000, 16,000 and 50,000 glyphs, each the one before
// it and more. The stages: page preparation (regions, level, skew), the
// engine's binarisation and location, its reading walk (matching with cuts),
// the repair of poor glyphs, one match of a glyph, and the whole read on 1
// and on 8 threads.
#include "BandReading.h"
#include "FontRender.h"
#include "FontTraining.h"
#include "GlyphRepair.h"
#include "LibraryFile.h"
#include "PagePreparation.h"
#include "Reading.h"
#include "WorkPool.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace jex;
using namespace jex::reader;

constexpr int PageSize = 18;

// The fonts and sizes trained, in order, until a library holds enough.
const char* const Fonts[] = {"Liberation Sans", "DejaVu Sans", "Liberation Serif", "DejaVu Serif",
                             "Liberation Mono", "DejaVu Sans Mono"};
const int Sizes[] = {18, 12, 14, 16, 20, 24, 28, 32};

const std::vector<uint8_t>& LibraryOf(size_t Glyphs)
{
    static std::map<size_t, std::vector<uint8_t>> Made;
    auto& Bytes = Made[Glyphs];
    if (!Bytes.empty())
        return Bytes;
    TjexOCR Ocr;
    Ocr.SetGlyphWidth(8);
    Ocr.SetGlyphHeight(12);
    FontTrainingOptions Options;
    Options.Pairs = Glyphs > 1000;
    for (const int Size : Sizes)
        for (const char* Font : Fonts) {
            if (Ocr.NoGlyph() >= Glyphs)
                break;
            TrainFromFont(Ocr, FontRenderer(Font, Size), Options);
        }
    while (Ocr.NoGlyph() > Glyphs)
        Ocr.DeleteGlyph(Ocr.NoGlyph() - 1);
    Bytes = LibraryBytes(Ocr);
    return Bytes;
}

const TjexImage& PageOf(int Lines)
{
    static std::map<int, std::unique_ptr<TjexImage>> Made;
    auto& Page = Made[Lines];
    if (!Page) {
        const std::u32string Words[] = {
            U"The quick brown fox jumps over the lazy dog, and 27 items at $19.95 each (tax incl.); ",
            U"Call us on +44 20 7946 0958, Monday to Friday, 9:00-17:30, or write to help@example.org. ",
            U"Sphinx of black quartz, judge my vow: 3 x 7 = 21, not 24 - it's 50/50 whether they're on. "};
        std::u32string Text;
        for (int L = 0; L < Lines; ++L)
            Text += Words[L % 3] + U"\n";
        Page = FontRenderer("Liberation Sans", PageSize).Render(Text).Image;
    }
    return *Page;
}

void Sizes_(benchmark::State& State, const TjexImage& Page, size_t Glyphs)
{
    State.counters["pixels"] = double(Page.GetWidth()) * Page.GetHeight();
    if (Glyphs > 0)
        State.counters["library"] = double(Glyphs);
}

// An engine with the library and the page binarised and located.
struct Located {
    TjexOCR Ocr;
    std::unique_ptr<TjexImage> Scaled;
    std::vector<char16_t> Characters;
    Located(const std::vector<uint8_t>& Library, const TjexImage& Page)
    {
        LoadLibrary(Ocr, Library);
        for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I)
            Characters.push_back(Ocr.GetGlyph(I)->Identifier);
        ImageOptions Options;
        PrepareImage(Ocr, Page, Options, Scaled);
    }
    ~Located() { Ocr.SetImage(nullptr); }
    // The walk's glyphs by line; each walk adds its strings after the
    // earlier walks' ones, which the lines are counted from.
    std::vector<std::vector<GlyphResult>> Walk()
    {
        std::vector<std::vector<GlyphResult>> Lines;
        int32_t First = -1;
        Ocr.ReadText([&](const TjexReadGlyph& G) {
            if (G.Line < 0)
                return;
            if (First < 0)
                First = G.Line;
            const size_t L = size_t(G.Line - First);
            if (L >= Lines.size())
                Lines.resize(L + 1);
            Lines[L].push_back(GlyphOf(G));
        });
        return Lines;
    }
};

void BM_Prepare(benchmark::State& State, int Lines)
{
    const TjexImage& Page = PageOf(Lines);
    for (auto _ : State)
        benchmark::DoNotOptimize(PreparePage(Page, std::nullopt, false));
    Sizes_(State, Page, 0);
}

void BM_Locate(benchmark::State& State, int Lines)
{
    const TjexImage& Page = PageOf(Lines);
    Located L(LibraryOf(1000), Page);
    ImageOptions Options;
    for (auto _ : State)
        PrepareImage(L.Ocr, Page, Options, L.Scaled);
    Sizes_(State, Page, 0);
}

void BM_Walk(benchmark::State& State, int Lines, size_t Glyphs)
{
    const TjexImage& Page = PageOf(Lines);
    Located L(LibraryOf(Glyphs), Page);
    size_t Read = 0;
    for (auto _ : State)
        Read = L.Walk().size();
    State.counters["lines"] = double(Read);
    Sizes_(State, Page, Glyphs);
}

void BM_Repair(benchmark::State& State, int Lines, size_t Glyphs)
{
    const TjexImage& Page = PageOf(Lines);
    Located L(LibraryOf(Glyphs), Page);
    const auto Walked = L.Walk();
    for (auto _ : State) {
        State.PauseTiming();
        auto Copy = Walked;
        int64_t Budget = RepairBudget;
        for (const auto& Line : Copy)
            Budget += RepairBudgetPerGlyph * int64_t(Line.size());
        State.ResumeTiming();
        for (auto& Line : Copy)
            RepairPoorGlyphs(L.Ocr, L.Characters, Line, Budget);
        benchmark::DoNotOptimize(Copy);
    }
    Sizes_(State, Page, Glyphs);
}

// One match of each glyph the walk met, whole: the cost per match.
void BM_Match(benchmark::State& State, size_t Glyphs)
{
    const TjexImage& Page = PageOf(10);
    Located L(LibraryOf(Glyphs), Page);
    std::vector<TRect> Rects;
    for (const auto& Line : L.Walk())
        for (const auto& G : Line)
            Rects.push_back(G.Rect);
    L.Ocr.SetSeparateAt(0);
    for (auto _ : State)
        for (const TRect& R : Rects) {
            float Error = 1.0f;
            benchmark::DoNotOptimize(L.Ocr.Match(Error, R));
        }
    State.counters["matches/s"] =
        benchmark::Counter(double(Rects.size()), benchmark::Counter::kIsIterationInvariantRate);
    Sizes_(State, Page, Glyphs);
}

void BM_Read(benchmark::State& State, int Lines, size_t Glyphs, size_t Threads)
{
    const TjexImage& Page = PageOf(Lines);
    ReadOptions Options;
    WorkPool::Shared().SetThreads(Threads);
    PageReader Reader(LibraryOf(Glyphs), Options);
    for (auto _ : State)
        benchmark::DoNotOptimize(Reader.Read(Page));
    WorkPool::Shared().SetThreads(1);
    Sizes_(State, Page, Glyphs);
}

void Register()
{
    const int Areas[] = {10, 40, 160};
    const size_t Libraries[] = {1000, 4000, 16000, 50000};
    auto Name = [](const std::string& Stage, int Lines, size_t Glyphs) {
        std::string N = Stage + "/area:" + std::to_string(Lines / 10);
        if (Glyphs > 0)
            N += "/library:" + std::to_string(Glyphs);
        return N;
    };
    for (const int A : Areas) {
        benchmark::RegisterBenchmark(Name("Prepare", A, 0).c_str(), BM_Prepare, A)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Name("Locate", A, 0).c_str(), BM_Locate, A)->Unit(benchmark::kMillisecond);
    }
    for (const size_t G : Libraries) {
        for (const int A : Areas) {
            benchmark::RegisterBenchmark(Name("Walk", A, G).c_str(), BM_Walk, A, G)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("Repair", A, G).c_str(), BM_Repair, A, G)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(Name("Match", 10, G).c_str(), BM_Match, G)->Unit(benchmark::kMicrosecond);
    }
    for (const size_t G : {size_t(1000), size_t(50000)})
        for (const size_t T : {size_t(1), size_t(8)})
            benchmark::RegisterBenchmark((Name("Read", 160, G) + "/threads:" + std::to_string(T)).c_str(), BM_Read,
                                         160, G, T)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
