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

    // Also asked with an upper bound of a score in double: false means that
    // no score up to that bound wins.
    template <class T>
    bool BeatenBy(T score, int index) const
    {
        return score > T(Score) || (score == T(Score) && Score > 0.0f && index < Index);
    }
};

// Upper bounds that take no division, so that most glyphs are ruled out with
// a few multiplications and only the rest get the exact float score. The
// roundings of the score and of the aspect weight are each under 2^-23 of
// the value (plus 2^-149 where a float is subnormal); the margins are far
// wider: Over on ratios, Tiny per counted cell, TinyBound on bounds, and
// Under keeps "below the best" strict.
constexpr double Over = 1.0 + 1.0 / 65536;
constexpr double Under = 1.0 - 1.0 / 1073741824.0;
constexpr double Tiny = 1.0 / 1099511627776.0; // 2^-40
constexpr double TinyBound = 1e-40;
// Bounds within this factor of the best are worked out exactly.
constexpr double Near = 1.0 + 1.0 / 1024;

// Counts whose score, weighed by a ratio of at most `ratio`, may reach the
// best: false only when the exact weighed score is below it, and so also
// for counts at least as favourable as the real ones.
inline bool MayReach(const MatchCounts& c, double ratio, const Best& best)
{
    const double total = double(c.Equal + c.Different);
    if (total == 0)
        return true; // scores 1; the exact path handles it
    return 2.0 * double(c.Equal) * ratio + total * Tiny >= double(best.Score) * total * Under;
}

// How many bytes of a pattern are 0, 1 and 2: once per comparison for the
// working pattern, so 16 bytes at a time where SSE2 is there.
ByteCounts CountBytes(const uint8_t* p, size_t n)
{
    ByteCounts c;
    size_t i = 0;
#ifdef JEX_HAVE_SSE2
    const __m128i one = _mm_set1_epi8(1), two = _mm_set1_epi8(2), zero = _mm_setzero_si128();
    while (n - i >= 16) {
        const size_t end = i + 16 * std::min<size_t>((n - i) / 16, kernel::BatchBlocks);
        __m128i zeros = zero, ones = zero, twos = zero;
        for (; i < end; i += 16) {
            const __m128i v = kernel::Load16(p + i);
            zeros = _mm_sub_epi8(zeros, _mm_cmpeq_epi8(v, zero));
            ones = _mm_sub_epi8(ones, _mm_cmpeq_epi8(v, one));
            twos = _mm_sub_epi8(twos, _mm_cmpeq_epi8(v, two));
        }
        uint64_t z = 0, o = 0, t = 0, unused = 0;
        kernel::FoldLanes(zeros, ones, z, o);
        kernel::FoldLanes(twos, zero, t, unused);
        c.Zeros += uint32_t(z);
        c.Ones += uint32_t(o);
        c.Twos += uint32_t(t);
    }
#endif
    for (; i < n; ++i) {
        c.Zeros += p[i] == 0;
        c.Ones += p[i] == 1;
        c.Twos += p[i] == 2;
    }
    return c;
}

// The counts most favourable to a glyph given only how many of each byte it
// and the working pattern hold (of one size): equal cells at most the
// smaller count of each value, different cells at least what the counts
// leave unmatched. Its score bounds the glyph's.
template <bool Feature>
inline MatchCounts BestCase(const ByteCounts& g, const ByteCounts& w, uint32_t size)
{
    MatchCounts c;
    if constexpr (Feature) {
        // Only 0 and 1 count as equal; a 0 or a 1 facing another byte is a
        // counted difference.
        c.Equal = std::min(g.Zeros, w.Zeros) + std::min(g.Ones, w.Ones);
        const uint32_t dz = g.Zeros > w.Zeros ? g.Zeros - w.Zeros : w.Zeros - g.Zeros;
        const uint32_t d1 = g.Ones > w.Ones ? g.Ones - w.Ones : w.Ones - g.Ones;
        c.Different = std::max(dz, d1);
    } else {
        const uint32_t gOther = size - g.Zeros - g.Ones - g.Twos, wOther = size - w.Zeros - w.Ones - w.Twos;
        c.Equal = std::min(g.Zeros, w.Zeros) + std::min(g.Ones, w.Ones) + std::min(g.Twos, w.Twos) +
                  std::min(gOther, wOther);
        c.Different = size - c.Equal;
    }
    return c;
}

// The byte counts of the working pattern, taken when first needed. They pay
// only where many glyphs get past the aspect bound, so they are asked for
// from the ninth such glyph on, and once a glyph has scored: nothing is ruled
// out against a best of 0.
class WorkingBytes {
public:
    explicit WorkingBytes(const TjexGlyph& working) : FWorking(working) {}

    // True when the glyph cannot reach the best, whatever its cells.
    template <bool Feature>
    bool RulesOut(const IndexedGlyph& g, double ratio, const Best& best)
    {
        if (++FAsked <= 8 || !(best.Score > 0.0f) || g.Size != FWorking.Size)
            return false;
        if (!FCounted) {
            FBytes = CountBytes(FWorking.Pattern, FWorking.Size);
            FCounted = true;
        }
        return !MayReach(BestCase<Feature>(g.Bytes, FBytes, g.Size), ratio, best);
    }

private:
    const TjexGlyph& FWorking;
    ByteCounts FBytes;
    bool FCounted = false;
    int FAsked = 0;
};

// Scores never exceed 2 (all counted cells equal), so the best possible
// score of a glyph is its weight times 2.
constexpr float TopScore = 2.0f;

// Glyph g against the working pattern, the score weighed by aspect when
// Weigh is set, ratio bounding that weight; it becomes the best when it
// beats it. Inlined: it is the body of both search loops.
template <bool Feature, bool Packed, bool Weigh>
[[gnu::always_inline]] inline void Try(const TjexGlyph& working, const IndexedGlyph& g, double ratio,
                                       WorkingBytes& bytes, Best& best)
{
    if (bytes.RulesOut<Feature>(g, ratio, best))
        return;
    const MatchCounts c = Count<Feature, Packed>(working.Pattern, g.Pattern, std::min(g.Size, working.Size));
    if (!MayReach(c, ratio, best))
        return;
    const float score = Weigh ? WeighByAspect(ScoreOf(c), g.Aspect, working.Aspect) : ScoreOf(c);
    if (best.BeatenBy(score, g.Index))
        best = {score, g.Index};
}

template <bool Feature, bool Packed>
Best SearchByIndex(const TjexGlyph& working, const std::vector<IndexedGlyph>& glyphs)
{
    Best best;
    WorkingBytes w(working);
    for (const IndexedGlyph& g : glyphs) {
        // Every later glyph has a higher index: none can beat or tie a top score.
        if (best.Score == TopScore)
            break;
        Try<Feature, Packed, false>(working, g, Over, w, best);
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
    WorkingBytes bytes(working);
    auto split = std::lower_bound(glyphs.begin(), glyphs.end(), w,
                                  [](const IndexedGlyph& g, float a) { return g.Aspect < a; });
    size_t lo = size_t(split - glyphs.begin()), hi = lo;
    const size_t n = glyphs.size();
    // Upper bounds of the weight, the smaller aspect over the larger: g / w
    // below the split, w / g from it on. Exhausted sides bound at -1.
    const double invW = 1.0 / double(w);
    auto ratioLo = [&] { return lo > 0 ? double(glyphs[lo - 1].Aspect) * invW * Over : -1.0; };
    auto ratioHi = [&] { return hi < n ? double(w) * glyphs[hi].InvAspect * Over : -1.0; };
    double rLo = ratioLo(), rHi = ratioHi();
    // The exact bound of the last aspect it was needed for: glyphs of one
    // aspect come one after another on each side.
    float exactFor = 0.0f, exactBound = 0.0f;
    for (;;) {
        const bool takeLo = rLo > rHi;
        const double ratio = takeLo ? rLo : rHi;
        if (ratio < 0.0)
            break;
        const double bound = double(TopScore) * ratio + TinyBound;
        if (bound < double(best.Score))
            break;
        const IndexedGlyph& g = takeLo ? glyphs[--lo] : glyphs[hi++];
        if (takeLo)
            rLo = ratioLo();
        else
            rHi = ratioHi();
        if (!best.BeatenBy(bound, g.Index))
            continue;
        // Near the best, as every glyph of the winner's aspect is once a top
        // score is found, the exact bound decides: a tie at a higher index
        // is then not counted at all.
        if (bound <= double(best.Score) * Near) {
            if (g.Aspect != exactFor) {
                exactFor = g.Aspect;
                exactBound = WeighByAspect(TopScore, g.Aspect, w);
            }
            if (!best.BeatenBy(exactBound, g.Index))
                continue;
        }
        Try<Feature, Packed, true>(working, g, ratio, bytes, best);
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
        ByIndex.push_back({g.Aspect, g.Aspect > 0.0f ? 1.0 / double(g.Aspect) : 0.0, g.Size, g.Pattern, i,
                           CountBytes(g.Pattern, g.Size)});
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
            // Nothing beats an error of 0. The trials left are walked only so
            // that the working pattern ends as the last trial's, as always.
            if (bestError == 0.0f) {
                if (k == int(n) - 1)
                    ResizeGlyph(trial);
                continue;
            }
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
