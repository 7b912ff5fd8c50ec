// Matching: the working pattern against every trained glyph, by all pixels or
// by feature pixels, and the search for the best cut of a wide glyph.
#include "CountKernels.h"

#include <algorithm>

namespace jex {

namespace detail {

namespace {

inline float ScoreOf(const MatchCounts& c)
{
    const uint64_t total = c.Equal + c.Different;
    return total == 0 ? 1.0f : float((double(c.Equal) - double(c.Different)) / double(total) + 1.0);
}

template <bool Feature, bool Packed>
inline MatchCounts Count(const uint8_t* a, const uint8_t* b, size_t n)
{
    if constexpr (Packed)
        return kernel::CountPacked<Feature>(a, b, n);
    else
        return kernel::CountScalar<Feature>(a, b, n);
}

// The best glyph so far. A walk in index order keeps the first of equal
// scores; in any other order the lower index must win a tie explicitly.
// A score of 0 never wins.
struct Best {
    float Score = 0.0f;
    int Index = -1;

    bool BeatenBy(float score, int index) const
    {
        return score > Score || (score == Score && score > 0.0f && index < Index);
    }
};

// Scores never exceed 2 (all counted cells equal) and weighing by aspect
// keeps their order, so WeighByAspect(2, ...) bounds what a glyph can score
// before its cells are counted.
constexpr float TopScore = 2.0f;

template <bool Feature, bool Packed>
Best SearchByIndex(const TjexGlyph& working, const std::vector<IndexedGlyph>& glyphs)
{
    Best best;
    for (const IndexedGlyph& g : glyphs) {
        // Every later glyph has a higher index: none can beat or tie a top score.
        if (best.Score == TopScore)
            break;
        const float score = ScoreOf(Count<Feature, Packed>(working.Pattern, g.Pattern, std::min(g.Size, working.Size)));
        if (best.BeatenBy(score, g.Index))
            best = {score, g.Index};
    }
    return best;
}

// Outwards from the working aspect on both sides of the aspect order, always
// taking the side whose next glyph has the higher bound. Bounds fall along
// each side, so once the higher of the two is below the best, nothing left
// can win.
template <bool Feature, bool Packed>
Best SearchByAspect(const TjexGlyph& working, const std::vector<IndexedGlyph>& glyphs)
{
    Best best;
    const float w = working.Aspect;
    if (!(w > 0.0f))
        return best; // every weighed score is 0
    auto split = std::lower_bound(glyphs.begin(), glyphs.end(), w,
                                  [](const IndexedGlyph& g, float a) { return g.Aspect < a; });
    size_t lo = size_t(split - glyphs.begin()), hi = lo;
    const size_t n = glyphs.size();
    // Exhausted sides bound at -1, below every score.
    auto boundLo = [&] { return lo > 0 ? WeighByAspect(TopScore, glyphs[lo - 1].Aspect, w) : -1.0f; };
    auto boundHi = [&] { return hi < n ? WeighByAspect(TopScore, glyphs[hi].Aspect, w) : -1.0f; };
    float bLo = boundLo(), bHi = boundHi();
    for (;;) {
        const bool takeLo = bLo > bHi;
        const float bound = takeLo ? bLo : bHi;
        if (bound < best.Score || bound < 0.0f)
            break;
        const IndexedGlyph& g = takeLo ? glyphs[--lo] : glyphs[hi++];
        if (takeLo)
            bLo = boundLo();
        else
            bHi = boundHi();
        if (!best.BeatenBy(bound, g.Index))
            continue;
        float score = ScoreOf(Count<Feature, Packed>(working.Pattern, g.Pattern, std::min(g.Size, working.Size)));
        score = WeighByAspect(score, g.Aspect, w);
        if (best.BeatenBy(score, g.Index))
            best = {score, g.Index};
    }
    return best;
}

template <bool Feature, bool Packed>
Best Search(const TjexGlyph& working, const LibraryIndex& index, bool useAspect)
{
    return useAspect ? SearchByAspect<Feature, Packed>(working, index.ByAspect)
                     : SearchByIndex<Feature, Packed>(working, index.ByIndex);
}

int Finish(const Best& best, float& Error)
{
    Error = float(1.0 - 0.5 * double(best.Score));
    return best.Index;
}

} // namespace

void LibraryIndex::Rebuild(const rtl::TList<GlyphEntry>& library)
{
    Valid = false;
    const int n = library.Count();
    ByIndex.clear();
    ByIndex.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const TjexGlyph& g = library.Items(i).Record;
        ByIndex.push_back({g.Aspect, g.Size, g.Pattern, i});
    }
    ByAspect.clear();
    for (const IndexedGlyph& g : ByIndex)
        if (g.Aspect > 0.0f)
            ByAspect.push_back(g);
    std::sort(ByAspect.begin(), ByAspect.end(), [](const IndexedGlyph& a, const IndexedGlyph& b) {
        return a.Aspect < b.Aspect || (a.Aspect == b.Aspect && a.Index < b.Index);
    });
    Valid = true;
}

const LibraryIndex& LibraryIndex::For(const rtl::TList<GlyphEntry>& library)
{
    if (!Valid || ByIndex.size() != size_t(library.Count()))
        Rebuild(library);
    return *this;
}

int CompareInOrder(const TjexGlyph& working, const rtl::TList<GlyphEntry>& library, bool useAspect, bool feature,
                   bool packed, float& Error)
{
    using CountFn = MatchCounts (*)(const uint8_t*, const uint8_t*, size_t);
    const CountFn count = feature ? (packed ? CountFeaturePacked : CountFeatureScalar)
                                  : (packed ? CountPixelsPacked : CountPixelsScalar);
    float best = 0.0f;
    int result = -1;
    const int n = library.Count();
    for (int i = 0; i < n; ++i) {
        const TjexGlyph& g = library.Items(i).Record;
        const size_t len = std::min(g.Size, working.Size);
        float score = ScoreOf(count(working.Pattern, g.Pattern, len));
        if (useAspect)
            score = WeighByAspect(score, g.Aspect, working.Aspect);
        if (score > best) {
            best = score;
            result = i;
        }
    }
    return Finish({best, result}, Error);
}

int CompareIndexed(const TjexGlyph& working, const LibraryIndex& index, bool useAspect, bool feature, bool packed,
                   float& Error)
{
    if (feature)
        return Finish(packed ? Search<true, true>(working, index, useAspect)
                             : Search<true, false>(working, index, useAspect), Error);
    return Finish(packed ? Search<false, true>(working, index, useAspect)
                         : Search<false, false>(working, index, useAspect), Error);
}

} // namespace detail

int TjexOCR::MatchPixels(float& Error)
{
    return detail::CompareIndexed(FGlyphResize, FLibraryIndex->For(FGlyphList), FUseAspect, false, FMMX, Error);
}

int TjexOCR::MatchPixelFeature(float& Error)
{
    return detail::CompareIndexed(FGlyphResize, FLibraryIndex->For(FGlyphList), FUseAspect, true, FMMX, Error);
}

int TjexOCR::Match(float& Error, const TRect& Position)
{
    TRect copy = Position;
    if (FSeparateAt != 0 && FSeparateAt - 1 < copy.Right)
        copy.Right = FSeparateAt - 1;
    ResizeGlyph(copy);
    return (this->*FMatchMethodProc)(Error);
}

int TjexOCR::MatchAndCut(float& Error, TRect& Position)
{
    constexpr uint16_t MaxCuts = 10;
    float bestError = 1.0f;
    int result = -1;
    TRect kept = Position;

    int32_t cuts[MaxCuts];
    const uint16_t n = GetSeparatorGlyph(Position, cuts, nullptr, MaxCuts);

    TRect trial = Position;
    for (int k = -1; k < int(n); ++k) {
        if (k >= 0) {
            trial.Right = cuts[n - 1 - k] - 1;
            GetGlyphTopBottom(trial);
        }
        ResizeGlyph(trial);
        float e = 1.0f;
        const int index = (this->*FMatchMethodProc)(e);
        Error = e;
        if (e < bestError) {
            bestError = e;
            result = index;
            kept = trial;
            if (trial.Right < FCharPos)
                FSeparateAt = trial.Right + 1;
        }
    }
    Error = bestError;
    Position.Right = kept.Right;
    Position.Top = kept.Top;
    Position.Bottom = kept.Bottom;
    return result;
}

} // namespace jex
