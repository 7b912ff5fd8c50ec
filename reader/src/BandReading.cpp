#include "BandReading.h"

#include "GlyphRepair.h"
#include "LibraryFile.h"
#include "WorkPool.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace jex::reader {

namespace {

// A thread's band engine, kept from page to page: loading a large library
// costs as much as reading many lines. It is loaded again for another
// library (its bytes compared); once its result strings pile up they are
// emptied, the library kept.
struct KeptEngine {
    std::shared_ptr<const std::vector<uint8_t>> Library; // the reader's own bytes, not a copy
    std::unique_ptr<TjexOCR> Ocr;
    int64_t Strings = 0; // its result strings so far
};
constexpr int64_t MaxKeptStrings = 20000;

// This thread's band engine, set as Ocr is for reading its page.
KeptEngine& BandEngine(const TjexOCR& Ocr, const std::shared_ptr<const std::vector<uint8_t>>& Library)
{
    thread_local KeptEngine Kept;
    const bool Same = Kept.Library && (Kept.Library == Library || *Kept.Library == *Library);
    if (!Kept.Ocr || !Same) {
        Kept.Ocr.reset();
        auto E = std::make_unique<TjexOCR>();
        LoadLibrary(*E, *Library);
        Kept.Ocr = std::move(E);
        Kept.Strings = 0;
    } else if (Kept.Strings > MaxKeptStrings) {
        Kept.Ocr->SetImage(nullptr);
        Kept.Ocr->ClearText();
        Kept.Strings = 0;
    }
    // Held by the page's reader, not by the copy of another reader that let go.
    Kept.Library = Library;
    TjexOCR& E = *Kept.Ocr;
    E.SetImage(nullptr);
    E.SetAddSpaces(Ocr.AddSpaces());
    E.SetBreakCost(Ocr.CutLargeGlyphs());
    E.SetGlyphMinHeight(Ocr.GlyphMinHeight());
    E.SetGlyphMinWidth(Ocr.GlyphMinWidth());
    E.SetGlyphMaxHeight(Ocr.GlyphMaxHeight());
    E.SetGlyphMaxWidth(Ocr.GlyphMaxWidth());
    E.SetUseAspect(Ocr.UseAspectRatio());
    E.SetMatchMethod(Ocr.MatchMethod());
    E.SetGlyphColor(Ocr.GlyphColor());
    // The engine reads the image and never writes it.
    E.SetImage(const_cast<TjexImage*>(Ocr.ImageThreshold()));
    return Kept;
}

// Lets go of the page's image (and the lines copied from it) once the
// thread's bands are read; an engine that a failure left halfway through a
// walk, its strings uncounted, goes too.
struct ReleaseImage {
    KeptEngine* Kept = nullptr;
    bool Done = false;
    ~ReleaseImage()
    {
        if (!Kept || !Kept->Ocr)
            return;
        Kept->Ocr->SetImage(nullptr);
        if (!Done)
            Kept->Ocr.reset();
    }
};

// What a band's walk gave: its result strings' glyphs, counted from the
// first string of its pass, and per line the repair's outcome.
struct Band {
    int32_t First = 0;
    int32_t Count = 0;
    std::vector<std::vector<GlyphResult>> Strings;
    // 1 when the band's first string is the empty one a walk starts with
    // when its first line holds no glyph.
    size_t Lead = 0;
    std::vector<std::vector<GlyphResult>> Unrepaired; // per string, when repaired
    std::vector<int64_t> Spent;                        // matches each repair took
    std::vector<int64_t> Allowed;                      // the budget each repair had
};

} // namespace

GlyphResult GlyphOf(const TjexReadGlyph& G)
{
    GlyphResult R;
    R.Rect = G.Rect;
    R.GlyphIndex = G.GlyphIndex;
    R.Error = G.Error;
    R.Character = G.Character;
    R.SpaceBefore = G.SpaceBefore;
    return R;
}

bool ReadInBands(TjexOCR& Ocr, std::span<const uint8_t> Library, const std::vector<char16_t>& Characters,
                 bool Repair, WorkPool& Pool, std::vector<std::vector<GlyphResult>>& Lines)
{
    return ReadInBands(Ocr, std::make_shared<const std::vector<uint8_t>>(Library.begin(), Library.end()), Characters,
                       Repair, Pool, Lines);
}

bool ReadInBands(TjexOCR& Ocr, const std::shared_ptr<const std::vector<uint8_t>>& Library,
                 const std::vector<char16_t>& Characters, bool Repair, WorkPool& Pool,
                 std::vector<std::vector<GlyphResult>>& Lines)
{
    const int32_t N = Ocr.NoLines();
    const size_t Threads = Pool.Threads();
    if (Threads < 2 || Ocr.AddSpaces() || Ocr.NoGlyph() == 0 || !Ocr.ImageThreshold() || N < 2 * MinLinesPerBand)
        return false;
    // Several bands a thread, so that one that finishes early takes another.
    const int32_t Count = std::min<int32_t>(N / MinLinesPerBand, int32_t(std::min<size_t>(4 * Threads, 4096)));
    std::vector<Band> Bands(static_cast<size_t>(Count));
    for (int32_t B = 0; B < Count; ++B) {
        Bands[size_t(B)].First = int32_t(int64_t(B) * N / Count);
        Bands[size_t(B)].Count = int32_t(int64_t(B + 1) * N / Count) - Bands[size_t(B)].First;
    }
    std::atomic<size_t> Next{0};
    Pool.ForEach(std::min<size_t>(Threads, Bands.size()), [&](size_t) {
        ReleaseImage Release;
        TjexOCR* Engine = nullptr;
        for (size_t B = Next++; B < Bands.size(); B = Next++) {
            Band& Bd = Bands[B];
            if (!Engine) {
                Release.Kept = &BandEngine(Ocr, Library);
                Engine = Release.Kept->Ocr.get();
            }
            int64_t& Strings = Release.Kept->Strings;
            Engine->CopyLines(Ocr, Bd.First, Bd.Count);
            int64_t Last = -1;
            Engine->ReadText([&](const TjexReadGlyph& G) {
                if (G.Line < 0)
                    return;
                const size_t S = size_t(int64_t(G.Line) - Strings);
                if (S >= Bd.Strings.size())
                    Bd.Strings.resize(S + 1);
                Bd.Strings[S].push_back(GlyphOf(G));
                Last = G.Line;
            });
            // A walk without glyphs adds one empty string, otherwise one per
            // line up to its last glyph, after an empty one when its first
            // line holds none.
            Strings = Last >= 0 ? Last + 1 : Strings + 1;
            Bd.Lead = !Bd.Strings.empty() && Bd.Strings.front().empty() ? 1 : 0;
            if (!Repair)
                continue;
            // Repaired with a budget of the band's own; where the page's
            // budget would have run out, or this one did, the line is
            // repaired again in order below.
            int64_t Budget = RepairBudget;
            for (const auto& L : Bd.Strings)
                Budget += RepairBudgetOf(L);
            for (size_t S = Bd.Lead; S < Bd.Strings.size(); ++S) {
                Bd.Unrepaired.push_back(Bd.Strings[S]);
                const int64_t Before = Budget;
                RepairPoorGlyphs(*Engine, Characters, Bd.Strings[S], Budget);
                Bd.Allowed.push_back(Before);
                Bd.Spent.push_back(Before - Budget);
            }
        }
        Release.Done = true;
    });

    // The walk over the whole page starts with an empty string unless its
    // first line holds a glyph.
    const bool FirstLineRead = !Bands.front().Strings.empty() && Bands.front().Lead == 0;
    Lines.clear();
    for (Band& Bd : Bands)
        for (size_t S = Bd.Lead; S < Bd.Strings.size(); ++S) {
            if (Lines.empty() && !FirstLineRead)
                Lines.emplace_back();
            Lines.push_back(std::move(Bd.Strings[S]));
        }
    if (!Repair)
        return true;
    // The page's budget, spent line by line in order as one thread spends
    // it. A band's repair of a line stands where it neither ran out of its
    // own budget nor took what the page had left: it then took the very path
    // that the page's budget takes.
    int64_t Budget = RepairBudget;
    for (const Band& Bd : Bands)
        for (const auto& L : Bd.Unrepaired)
            Budget += RepairBudgetOf(L);
    size_t Line = FirstLineRead ? 0 : 1;
    for (Band& Bd : Bands)
        for (size_t K = 0; K < Bd.Spent.size(); ++K, ++Line) {
            if (Bd.Spent[K] < Bd.Allowed[K] && Bd.Spent[K] < Budget) {
                Budget -= Bd.Spent[K];
                continue;
            }
            Lines[Line] = std::move(Bd.Unrepaired[K]);
            RepairPoorGlyphs(Ocr, Characters, Lines[Line], Budget);
        }
    return true;
}

} // namespace jex::reader
