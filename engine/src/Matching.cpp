// Matching: the working pattern against every trained glyph, by all pixels or
// by feature pixels, and the search for the best cut of a wide glyph.
#include "Internal.h"

#include <algorithm>

namespace jex {

namespace {

using CountFn = detail::MatchCounts (*)(const uint8_t*, const uint8_t*, size_t);

// Weight of the aspect ratios: the smaller over the larger. Aspects that are
// not positive only come from rectangles outside normalisation's contract or
// from a damaged file; they weigh the score down to 0 instead of dividing by 0.
float WeighByAspect(float score, float g, float w)
{
    if (!(g > 0.0f) || !(w > 0.0f))
        return 0.0f;
    if (g < w)
        return float(double(score) * double(g) / double(w));
    return float(double(score) * double(w) / double(g));
}

// The frame both methods share; the method is chosen once by the caller, so
// the counting loop itself never branches on it.
int CompareWithLibrary(const TjexGlyph& working, const rtl::TList<detail::GlyphEntry>& library,
                       bool useAspect, CountFn count, float& Error)
{
    float best = 0.0f;
    int result = -1;
    const int n = library.Count();
    for (int i = 0; i < n; ++i) {
        const TjexGlyph& g = library.Items(i).Record;
        const size_t len = std::min(g.Size, working.Size);
        const detail::MatchCounts c = count(working.Pattern, g.Pattern, len);
        const uint64_t total = c.Equal + c.Different;
        float score = total == 0 ? 1.0f
                                 : float((double(c.Equal) - double(c.Different)) / double(total) + 1.0);
        if (useAspect)
            score = WeighByAspect(score, g.Aspect, working.Aspect);
        if (score > best) {
            best = score;
            result = i;
        }
    }
    Error = float(1.0 - 0.5 * double(best));
    return result;
}

} // namespace

int TjexOCR::MatchPixels(float& Error)
{
    return CompareWithLibrary(FGlyphResize, FGlyphList, FUseAspect,
                              FMMX ? detail::CountPixelsPacked : detail::CountPixelsScalar, Error);
}

int TjexOCR::MatchPixelFeature(float& Error)
{
    return CompareWithLibrary(FGlyphResize, FGlyphList, FUseAspect,
                              FMMX ? detail::CountFeaturePacked : detail::CountFeatureScalar, Error);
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
