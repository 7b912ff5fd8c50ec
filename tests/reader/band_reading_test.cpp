// A page read in bands of lines on several threads gives exactly what one
// thread gives: text that reads well, text the library reads poorly (many
// glyphs repaired), a page of noise whose repair runs out of its budget, and
// a page whose first lines hold nothing the walk takes; with the threads'
// band engines kept from one page and library to the next. And the pool that
// the bands and the files share: every index once, failures passed on, and
// no helper where the slots fill the limit.
#include "BandReading.h"
#include "FontRender.h"
#include "LibraryFile.h"
#include "Reading.h"
#include "WorkPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

using namespace jex;
using namespace jex::reader;

namespace {

const std::string BuiltinFile = JEX_BUILTIN_LIBRARY_FILE;

// The shared pool's limit for one scope, one thread again after it.
struct PoolThreads {
    explicit PoolThreads(size_t N) { WorkPool::Shared().SetThreads(N); }
    ~PoolThreads() { WorkPool::Shared().SetThreads(1); }
};

PageResult ReadOn(size_t Threads, const std::vector<uint8_t>& Library, const ReadOptions& Options,
                  const TjexImage& Page)
{
    const PoolThreads T(Threads);
    PageReader Reader(Library, Options);
    return Reader.Read(Page);
}

uint32_t Bits(float F)
{
    uint32_t U;
    std::memcpy(&U, &F, 4);
    return U;
}

void ExpectSame(const PageResult& One, const PageResult& Many)
{
    ASSERT_EQ(One.Lines.size(), Many.Lines.size());
    EXPECT_EQ(One.Threshold, Many.Threshold);
    for (size_t L = 0; L < One.Lines.size(); ++L) {
        SCOPED_TRACE("line " + std::to_string(L));
        const LineResult &A = One.Lines[L], &B = Many.Lines[L];
        EXPECT_EQ(A.Text, B.Text);
        EXPECT_EQ(A.Block, B.Block);
        EXPECT_EQ(A.Paragraph, B.Paragraph);
        ASSERT_EQ(A.Glyphs.size(), B.Glyphs.size());
        for (size_t G = 0; G < A.Glyphs.size(); ++G) {
            EXPECT_EQ(A.Glyphs[G].Rect, B.Glyphs[G].Rect);
            EXPECT_EQ(A.Glyphs[G].GlyphIndex, B.Glyphs[G].GlyphIndex);
            EXPECT_EQ(Bits(A.Glyphs[G].Error), Bits(B.Glyphs[G].Error));
            EXPECT_EQ(A.Glyphs[G].Character, B.Glyphs[G].Character);
            EXPECT_EQ(A.Glyphs[G].SpaceBefore, B.Glyphs[G].SpaceBefore);
        }
    }
}

std::unique_ptr<TjexImage> TextPage(const std::string& Font, int Size, int Lines)
{
    const std::u32string Words[] = {U"The quick brown fox jumps over the lazy dog; ",
                                    U"Invoice 2024-117: 3 items at $19.95 each, ",
                                    U"rummaging, fitting and tittering (a minim) "};
    std::u32string Text;
    for (int L = 0; L < Lines; ++L)
        Text += Words[L % 3] + Words[(L + 1) % 3] + U"\n";
    return FontRenderer(Font, Size).Render(Text).Image;
}

// Blots of random ink in rows: every glyph matches poorly, and the repair
// spends the page's whole budget.
std::unique_ptr<TjexImage> NoisePage(int Lines)
{
    std::mt19937 Rng(151);
    auto Page = std::make_unique<TjexImage>();
    Page->SetImageFormat(IF_GREY8);
    Page->CreateGreyPalette();
    Page->SetSize(900, 30 * Lines + 20);
    for (int32_t Y = 0; Y < Page->GetHeight(); ++Y)
        std::memset(Page->GetScanLine(Y), 255, size_t(Page->GetWidth()));
    for (int L = 0; L < Lines; ++L)
        for (int32_t X = 10; X < 880;) {
            const int32_t W = 3 + int32_t(Rng() % 30), H = 8 + int32_t(Rng() % 12), Top = 10 + 30 * L;
            for (int32_t Y = Top; Y < Top + H; ++Y)
                for (int32_t C = X; C < X + W; ++C)
                    if (Rng() % 3 != 0)
                        Page->GetScanLine(Y)[C] = 0;
            X += W + int32_t(Rng() % 3);
        }
    return Page;
}

// A page whose first rows hold only specks under the glyph size, as lines.
std::unique_ptr<TjexImage> SpecksAbove(const TjexImage& Text)
{
    auto Page = std::make_unique<TjexImage>();
    Page->SetImageFormat(IF_GREY8);
    Page->CreateGreyPalette();
    Page->SetSize(Text.GetWidth(), Text.GetHeight() + 60);
    for (int32_t Y = 0; Y < Page->GetHeight(); ++Y)
        std::memset(Page->GetScanLine(Y), 255, size_t(Page->GetWidth()));
    for (int32_t Y = 0; Y < Text.GetHeight(); ++Y)
        std::memcpy(Page->GetScanLine(Y + 60), Text.GetScanLine(Y), size_t(Text.GetWidth()));
    for (int32_t Row : {10, 30})
        for (int32_t X = 20; X < Page->GetWidth() - 20; X += 40)
            Page->GetScanLine(Row)[X] = 0;
    return Page;
}

} // namespace

TEST(BandReading, SameAsOneThreadOnEveryKindOfPage)
{
    const auto Builtin = ReadLibrary(BuiltinFile);
    // A library of a few characters, whose searches cost a fraction of the
    // whole one's.
    const auto Fewer = LimitToChars(Builtin, "aeinorstTHE.,", "built-in");
    const auto Sans = TextPage("DejaVu Sans", 16, 12);
    struct Case {
        const char* What;
        std::unique_ptr<TjexImage> Page;
        std::string Spaces = "auto";
        bool NoCut = false;
        int Threshold = -1; // the library's own
        // The library of the first round, where not the whole built-in one.
        const std::vector<uint8_t>* Library = nullptr;
    };
    Case Cases[] = {
        {"text the library reads well", TextPage("DejaVu Sans", 16, 16)},
        {"small serif text, read poorly and repaired", TextPage("DejaVu Serif", 12, 16)},
        {"a page of noise that spends the repair budget", NoisePage(24), "auto", false, 128},
        {"specks on the first lines", SpecksAbove(*Sans), "auto", false, 128},
        // Read poorly and repaired too, with fewer glyphs to search.
        {"no spaces", TextPage("DejaVu Serif", 12, 10), "none", false, -1, &Fewer},
        {"no cuts", TextPage("DejaVu Serif", 12, 10), "auto", true},
    };
    // The threads keep their band engines from page to page: another
    // library, and other options, on the same threads read as one thread.
    for (const auto* First : {&Builtin, &Fewer, &Builtin})
        for (const Case& C : Cases) {
            // Every kind of page in the first round; the others show that
            // the kept engines follow the library.
            if (First != &Builtin && &C != &Cases[1])
                continue;
            const auto* Library = First == &Builtin && C.Library ? C.Library : First;
            SCOPED_TRACE(C.What);
            ReadOptions O;
            O.Spaces = C.Spaces;
            O.NoCut = C.NoCut;
            if (C.Threshold >= 0)
                O.Threshold = std::to_string(C.Threshold);
            const PageResult One = ReadOn(1, *Library, O, *C.Page);
            ASSERT_FALSE(One.Lines.empty());
            for (const size_t Threads : {2, 5})
                ExpectSame(One, ReadOn(Threads, *Library, O, *C.Page));
        }
}

TEST(BandReading, OnlyWhereThePoolAndThePageAllowIt)
{
    const auto Builtin = ReadLibrary(BuiltinFile);
    TjexOCR Ocr;
    LoadLibrary(Ocr, Builtin);
    const auto Many = TextPage("DejaVu Sans", 16, 3 * MinLinesPerBand);
    const auto Few = TextPage("DejaVu Sans", 16, 2 * MinLinesPerBand - 1);
    std::vector<char16_t> Characters(Ocr.NoGlyph());
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I)
        Characters[I] = Ocr.GetGlyph(I)->Identifier;
    WorkPool Pool;
    std::vector<std::vector<GlyphResult>> Lines;
    auto Locate = [&](const TjexImage& Page) {
        Ocr.SetImage(const_cast<TjexImage*>(&Page));
        Ocr.Threshold();
        Ocr.SetGlyphColor(Ocr.GlyphColor());
        Ocr.LocateGlyphs();
    };
    Locate(*Many);
    EXPECT_FALSE(ReadInBands(Ocr, Builtin, Characters, true, Pool, Lines)) << "one thread";
    Pool.SetThreads(3);
    Ocr.SetAddSpaces(true);
    EXPECT_FALSE(ReadInBands(Ocr, Builtin, Characters, true, Pool, Lines)) << "the engine's spaces";
    Ocr.SetAddSpaces(false);
    EXPECT_TRUE(ReadInBands(Ocr, Builtin, Characters, true, Pool, Lines));
    EXPECT_EQ(Lines.size(), size_t(3 * MinLinesPerBand));
    Locate(*Few);
    ASSERT_EQ(Ocr.NoLines(), 2 * MinLinesPerBand - 1);
    EXPECT_FALSE(ReadInBands(Ocr, Builtin, Characters, true, Pool, Lines)) << "too few lines";
    Ocr.SetImage(nullptr);
}

TEST(WorkPool, EveryIndexOnceAndFailuresPassedOn)
{
    for (const size_t Limit : {1, 2, 8}) {
        SCOPED_TRACE(Limit);
        WorkPool Pool;
        Pool.SetThreads(Limit);
        std::vector<std::atomic<int>> Runs(500);
        Pool.ForEach(Runs.size(), [&](size_t I) { ++Runs[I]; });
        for (const auto& R : Runs)
            ASSERT_EQ(R.load(), 1);
        std::atomic<int> Done{0};
        EXPECT_THROW(Pool.ForEach(64,
                                  [&](size_t I) {
                                      ++Done;
                                      if (I % 10 == 3)
                                          throw std::runtime_error("task " + std::to_string(I));
                                  }),
                     std::runtime_error);
        // Every task ran, and none is still running once the failure is out.
        EXPECT_EQ(Done.load(), 64);
        Pool.ForEach(0, [](size_t) { FAIL(); });
    }
}

TEST(WorkPool, SlotsHeldLeaveNoHelper)
{
    WorkPool Pool;
    Pool.SetThreads(3);
    std::mutex M;
    std::set<std::thread::id> Seen;
    auto Record = [&](size_t) {
        std::lock_guard L(M);
        Seen.insert(std::this_thread::get_id());
    };
    {
        // Three threads read files: the caller alone runs the bands.
        const WorkPool::Slot A(Pool), B(Pool), C(Pool);
        Pool.ForEach(200, Record);
        EXPECT_EQ(Seen, std::set<std::thread::id>{std::this_thread::get_id()});
    }
    // With the slots given back, helpers may join; every index still runs.
    std::atomic<int> Count{0};
    Pool.ForEach(200, [&](size_t) { ++Count; });
    EXPECT_EQ(Count.load(), 200);
}
