// Matching: the working pattern against every trained glyph, by all pixels or
// by feature pixels, and the search for the best cut of a wide glyph.
#include "CountKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
Best SearchByIndex(const TjexGlyph& working, const std::vector<IndexedGlyph>& glyphs, Best best)
{
    WorkingBytes w(working);
    for (const IndexedGlyph& g : glyphs) {
        // Every later glyph has a higher index: none can beat or tie a top score.
        if (best.Score == TopScore && g.Index > best.Index)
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
Best SearchByAspect(const TjexGlyph& working, const std::vector<IndexedGlyph>& glyphs, Best best)
{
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

// The byte count that orders the walk by count: bytes below 2 for the
// feature method, 0s (ink) for all pixels.
template <bool Feature>
inline uint32_t KeyOf(const ByteCounts& b)
{
    return Feature ? b.Zeros + b.Ones : b.Zeros;
}

// The best score that a glyph of key g can reach against a working pattern of
// key w, both of n cells. Feature: of the g cells below 2 in the glyph at most
// min(g, w) meet their equal and the others are counted differences, and
// likewise for the working pattern, so equal + different is at least max(g,
// w) and the score 2 equal / (equal + different) at most 2 min / max. All
// pixels: at least |g - w| cells are 0 in one pattern only, and the score is
// 2 equal / n.
template <bool Feature>
inline double KeyBound(uint32_t g, uint32_t w, uint32_t n)
{
    const uint32_t lo = std::min(g, w), hi = std::max(g, w);
    if constexpr (Feature)
        return hi == 0 ? 1.0 : 2.0 * double(lo) / double(hi);
    else
        return n == 0 ? 1.0 : 2.0 * double(n - (hi - lo)) / double(n);
}

// The same bound taken stretch by stretch: equal cells at most the smaller
// count of each value in each stretch; counted cells at least the larger
// count of bytes below 2 in each stretch (feature), or all n (all pixels).
template <bool Feature>
inline double StretchBound(const StretchCounts& g, const StretchCounts& w, uint32_t n)
{
    uint32_t equal = 0, counted = 0;
#ifdef JEX_HAVE_SSE2
    if constexpr (Feature) {
        // The eight stretches at once, the same sums: a stretch holds at most
        // an eighth of a pattern of 256 x 256 cells and one more, so every
        // count, and every sum of two, fits a signed 16-bit lane.
        static_assert(Stretches == 8 && TjexOCR::MaxFilePatternSide <= 256);
        const auto load = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const __m128i gz = load(g.Zeros), go = load(g.Ones), wz = load(w.Zeros), wo = load(w.Ones);
        const __m128i one = _mm_set1_epi16(1);
        const __m128i e = _mm_madd_epi16(_mm_add_epi16(_mm_min_epi16(gz, wz), _mm_min_epi16(go, wo)), one);
        const __m128i c = _mm_madd_epi16(_mm_max_epi16(_mm_add_epi16(gz, go), _mm_add_epi16(wz, wo)), one);
        // Lanes 0 and 1 the equal cells' pair sums, 2 and 3 the counted ones'.
        __m128i sums = _mm_add_epi32(_mm_unpacklo_epi64(e, c), _mm_unpackhi_epi64(e, c));
        sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
        equal = uint32_t(_mm_cvtsi128_si32(sums));
        counted = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        return counted == 0 ? 1.0 : 2.0 * double(equal) / double(counted);
    }
#endif
    for (size_t s = 0; s < Stretches; ++s) {
        equal += std::min(g.Zeros[s], w.Zeros[s]) + std::min(g.Ones[s], w.Ones[s]);
        if constexpr (Feature) {
            counted += std::max(g.Zeros[s] + g.Ones[s], w.Zeros[s] + w.Ones[s]);
        } else {
            const uint32_t len = uint32_t(StretchBegin(s + 1, n) - StretchBegin(s, n));
            const uint32_t gOther = len - g.Zeros[s] - g.Ones[s] - g.Twos[s];
            const uint32_t wOther = len - w.Zeros[s] - w.Ones[s] - w.Twos[s];
            equal += std::min(g.Twos[s], w.Twos[s]) + std::min(gOther, wOther);
        }
    }
    if constexpr (!Feature)
        counted = n;
    return counted == 0 ? 1.0 : 2.0 * double(equal) / double(counted);
}

// Whether glyph g, its score weighed by at most ratio, may still reach the
// best, by its byte counts against the working pattern's (w, over the whole
// pattern, and stretch by stretch, counted once first needed): false only
// where neither can reach it. The whole pattern's counts are tried first,
// with no division, as they rule out most glyphs.
template <bool Feature>
inline bool CountsMayReach(const IndexedGlyph& g, const ByteCounts& w, const uint8_t* working, uint32_t n,
                           double ratio, const Best& best, StretchCounts& stretch, bool& stretched)
{
    uint32_t equal = std::min(g.Bytes.Zeros, w.Zeros) + std::min(g.Bytes.Ones, w.Ones), counted = n;
    if constexpr (Feature) {
        counted = std::max(g.Bytes.Zeros + g.Bytes.Ones, w.Zeros + w.Ones);
    } else {
        const uint32_t gOther = n - g.Bytes.Zeros - g.Bytes.Ones - g.Bytes.Twos;
        const uint32_t wOther = n - w.Zeros - w.Ones - w.Twos;
        equal += std::min(g.Bytes.Twos, w.Twos) + std::min(gOther, wOther);
    }
    if (counted == 0)
        return true; // scores 1
    const double limit = double(best.Score) * double(counted);
    if (2.0 * double(equal) * ratio * Over + TinyBound * double(counted) < limit)
        return false;
    if (!stretched) {
        stretch = CountStretches(working, n);
        stretched = true;
    }
    if (!g.Stretched) {
        g.Stretch = CountStretches(g.Pattern, n);
        g.Stretched = true;
    }
    return !(StretchBound<Feature>(g.Stretch, stretch, n) * ratio * Over + TinyBound < double(best.Score));
}

// The glyphs [begin, end) of one key order, outwards from the working
// pattern's key w on both sides, always taking the side whose next glyph has
// the higher bound, as the aspect walk does: bounds fall along each side, so
// once the higher of the two is below the best, nothing left there can win.
// Each score is weighed by at most ratio and is at most top. Every glyph has
// the working pattern's size n; the rounding of a float score is far inside
// Over.
template <bool Feature, bool Packed, bool Weigh>
void WalkByKey(const TjexGlyph& working, const std::vector<IndexedGlyph>& glyphs, size_t begin, size_t end,
               const ByteCounts& wb, double ratio, float top, Best& best, StretchCounts& stretch, bool& stretched)
{
    const uint32_t n = working.Size, w = KeyOf<Feature>(wb);
    auto key = [](const IndexedGlyph& g) { return KeyOf<Feature>(g.Bytes); };
    size_t down = size_t(std::lower_bound(glyphs.begin() + std::ptrdiff_t(begin), glyphs.begin() + std::ptrdiff_t(end),
                                          w, [&](const IndexedGlyph& g, uint32_t k) { return key(g) < k; }) -
                         glyphs.begin()),
           up = down;
    auto boundDown = [&] { return down > begin ? KeyBound<Feature>(key(glyphs[down - 1]), w, n) : -1.0; };
    auto boundUp = [&] { return up < end ? KeyBound<Feature>(key(glyphs[up]), w, n) : -1.0; };
    double bDown = boundDown(), bUp = boundUp();
    for (;;) {
        const bool takeDown = bDown > bUp;
        const double bound = takeDown ? bDown : bUp;
        if (bound < 0.0)
            break;
        const double upper = std::min(bound * ratio * Over + TinyBound, double(top));
        if (upper < double(best.Score))
            break;
        const IndexedGlyph& g = takeDown ? glyphs[--down] : glyphs[up++];
        if (takeDown)
            bDown = boundDown();
        else
            bUp = boundUp();
        // A top score is exact: only a lower index can tie it.
        if (!best.BeatenBy(upper, g.Index) || (best.Score == TopScore && g.Index > best.Index))
            continue;
        if (best.Score > 0.0f && !CountsMayReach<Feature>(g, wb, working.Pattern, n, ratio, best, stretch, stretched))
            continue;
        const MatchCounts c = Count<Feature, Packed>(working.Pattern, g.Pattern, n);
        const float score = Weigh ? WeighByAspect(ScoreOf(c), g.Aspect, working.Aspect) : ScoreOf(c);
        if (best.BeatenBy(score, g.Index))
            best = {score, g.Index};
    }
}

// Unweighed: the whole key order.
template <bool Feature, bool Packed>
Best SearchByKey(const TjexGlyph& working, const std::vector<IndexedGlyph>& glyphs, Best best)
{
    StretchCounts stretch;
    bool stretched = false;
    WalkByKey<Feature, Packed, false>(working, glyphs, 0, glyphs.size(), CountBytes(working.Pattern, working.Size),
                                      1.0, TopScore, best, stretch, stretched);
    return best;
}

// Weighed by aspect: the runs of one aspect outwards from the working
// aspect, always the side whose next run has the higher top score, and
// within each run the glyphs outwards from the working pattern's key, for as
// long as the bound of the key times the run's weight can still win. A run's
// top score, 2 weighed by its aspect, falls along each side as the aspect
// walk's bounds do.
template <bool Feature, bool Packed>
Best SearchByAspectAndKey(const TjexGlyph& working, const LibraryIndex::Runs& runs, Best best)
{
    const float wa = working.Aspect;
    if (!(wa > 0.0f) || runs.Glyphs.empty())
        return best; // every weighed score is 0
    const std::vector<IndexedGlyph>& glyphs = runs.Glyphs;
    const ByteCounts wb = CountBytes(working.Pattern, working.Size);
    // Runs [0, split) have aspects below the working one.
    const size_t nRuns = runs.Starts.size() - 1;
    const size_t split = size_t(std::lower_bound(runs.Starts.begin(), runs.Starts.end() - 1, wa,
                                                 [&](uint32_t s, float a) { return glyphs[s].Aspect < a; }) -
                                runs.Starts.begin());
    size_t lo = split, hi = split;
    auto topOf = [&](size_t r) { return WeighByAspect(TopScore, glyphs[runs.Starts[r]].Aspect, wa); };
    float topLo = lo > 0 ? topOf(lo - 1) : -1.0f, topHi = hi < nRuns ? topOf(hi) : -1.0f;
    const double invW = 1.0 / double(wa);
    StretchCounts stretch;
    bool stretched = false;
    for (;;) {
        const bool takeLo = topLo > topHi;
        const float top = takeLo ? topLo : topHi;
        if (top < 0.0f || top < best.Score)
            break;
        const size_t r = takeLo ? --lo : hi++;
        if (takeLo)
            topLo = lo > 0 ? topOf(lo - 1) : -1.0f;
        else
            topHi = hi < nRuns ? topOf(hi) : -1.0f;
        const IndexedGlyph& first = glyphs[runs.Starts[r]];
        const double ratio = (takeLo ? double(first.Aspect) * invW : double(wa) * first.InvAspect) * Over;
        WalkByKey<Feature, Packed, true>(working, glyphs, runs.Starts[r], runs.Starts[r + 1], wb, ratio, top, best,
                                         stretch, stretched);
    }
    return best;
}

// The search starts from the glyph of the working pattern's own pattern,
// when the library holds one: any glyph's own score is a sound start, as the
// search then only takes what beats it or ties it at a lower index.
template <bool Feature, bool Packed>
Best Seed(const TjexGlyph& working, const LibraryIndex& index, bool useAspect, Best floor, bool& final)
{
    final = false;
    const int32_t found = index.FindPattern(working.Pattern, working.Size);
    if (found < 0)
        return floor;
    const IndexedGlyph& g = index.ByIndex[size_t(found)];
    const MatchCounts c = Count<Feature, Packed>(working.Pattern, g.Pattern, std::min(g.Size, working.Size));
    const float score = useAspect ? WeighByAspect(ScoreOf(c), g.Aspect, working.Aspect) : ScoreOf(c);
    if (!floor.BeatenBy(score, g.Index))
        return floor;
    // By all pixels a top score means every byte equal; by feature pixels,
    // every byte below 2 met by its equal, which with bytes of 0 to 2 only
    // is the same.
    final = score == TopScore && index.CommonSize == working.Size && (index.CellBytesOnly || !Feature);
    return {score, g.Index};
}

template <bool Feature, bool Packed>
Best Search(const TjexGlyph& working, const LibraryIndex& index, bool useAspect, Best floor)
{
    bool final = false;
    const Best start = Seed<Feature, Packed>(working, index, useAspect, floor, final);
    if (final)
        return start;
    // Byte counts bound scores only between patterns of one size.
    const bool counts = index.CommonSize != 0 && index.CommonSize == working.Size;
    if (useAspect)
        return counts ? SearchByAspectAndKey<Feature, Packed>(working, index.AspectAndCountOrder(Feature), start)
                      : SearchByAspect<Feature, Packed>(working, index.AspectOrder(), start);
    return counts ? SearchByKey<Feature, Packed>(working, index.CountOrder(Feature).Glyphs, start)
                  : SearchByIndex<Feature, Packed>(working, index.ByIndex, start);
}

int Finish(const Best& best, float& Error)
{
    Error = float(1.0 - 0.5 * double(best.Score));
    return best.Index;
}

// A score to start the search from, in place of 0, so that glyphs that
// cannot reach an Error below maxError are ruled out by the bounds: at most
// the score of that Error, and slightly below it, so that rounding never
// rules out a glyph that gets there. Index -1 lets no glyph win by a tie.
Best FloorFor(float maxError)
{
    if (!(maxError < 1.0f))
        return {};
    const double score = 2.0 * (1.0 - double(maxError)) * (1.0 - 1.0 / 1048576);
    return {std::nextafter(float(score), 0.0f), -1};
}

} // namespace

namespace {

// The high bit of each byte of x that equals the byte of v (every byte of v
// the same), exactly: no borrow crosses between bytes.
inline uint64_t EqualBytes(uint64_t x, uint64_t v)
{
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t d = x ^ v;
    return ~(((d & Low7) + Low7) | d | Low7);
}

// How many bytes of such a mask have their high bit set: summed by one
// multiplication, as the count never exceeds 8.
inline uint32_t CountHighBits(uint64_t mask)
{
    return uint32_t(((mask >> 7) * 0x0101010101010101ull) >> 56);
}

} // namespace

#ifdef JEX_HAVE_SSE2

namespace {

// The 0s and 1s (the 0s in the low four bits, the 1s above) and the 2s of
// each 8-byte word of p, the words [0, words) of it: a lane's hit is summed
// per word by _mm_sad_epu8, sixteen bytes at a time. A word holds at most 8
// of each, so the 0s fit four bits.
inline void CountWords(const uint8_t* p, size_t words, uint64_t* zeroOnes, uint64_t* twos)
{
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1), two = _mm_set1_epi8(2),
                  sixteen = _mm_set1_epi8(16);
    const auto count = [&](__m128i v, __m128i* zo, __m128i* t) {
        const __m128i z = _mm_and_si128(_mm_cmpeq_epi8(v, zero), one);
        const __m128i o = _mm_and_si128(_mm_cmpeq_epi8(v, one), sixteen);
        *zo = _mm_sad_epu8(_mm_or_si128(z, o), zero);
        *t = _mm_sad_epu8(_mm_and_si128(_mm_cmpeq_epi8(v, two), one), zero);
    };
    size_t w = 0;
    for (; words - w >= 2; w += 2) {
        __m128i zo, t;
        count(kernel::Load16(p + 8 * w), &zo, &t);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(zeroOnes + w), zo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(twos + w), t);
    }
    if (w < words) {
        // The load's upper half is 0s; only the low word's sums are kept.
        __m128i zo, t;
        count(kernel::Load8(p + 8 * w), &zo, &t);
        zeroOnes[w] = uint64_t(_mm_cvtsi128_si64(zo));
        twos[w] = uint64_t(_mm_cvtsi128_si64(t));
    }
}

// Patterns up to this many words are counted word by word in one pass; a
// library's are a dozen or so.
constexpr size_t OnePassWords = 64;

} // namespace

#endif

StretchCounts CountStretches(const uint8_t* p, uint32_t size)
{
    StretchCounts c;
#ifdef JEX_HAVE_SSE2
    // Stretches are whole words where the size is a multiple of 8, as every
    // pattern the engine makes is.
    if (size % 8 == 0 && size / 8 <= OnePassWords) {
        uint64_t zeroOnes[OnePassWords], twos[OnePassWords];
        CountWords(p, size / 8, zeroOnes, twos);
        for (size_t s = 0; s < Stretches; ++s) {
            uint32_t zo = 0, t = 0;
            for (size_t w = StretchBegin(s, size) / 8; w < StretchBegin(s + 1, size) / 8; ++w) {
                c.Zeros[s] = uint16_t(c.Zeros[s] + (zeroOnes[w] & 15));
                zo += uint32_t(zeroOnes[w] >> 4);
                t += uint32_t(twos[w]);
            }
            c.Ones[s] = uint16_t(zo);
            c.Twos[s] = uint16_t(t);
        }
        return c;
    }
#endif
    for (size_t s = 0; s < Stretches; ++s) {
        const size_t begin = StretchBegin(s, size), end = StretchBegin(s + 1, size);
        uint32_t z = 0, o = 0, t = 0;
        size_t i = begin;
        // Eight bytes at a time where the stretches are whole words.
        for (; end - i >= 8; i += 8) {
            uint64_t x;
            std::memcpy(&x, p + i, 8);
            z += CountHighBits(EqualBytes(x, 0));
            o += CountHighBits(EqualBytes(x, 0x0101010101010101ull));
            t += CountHighBits(EqualBytes(x, 0x0202020202020202ull));
        }
        for (; i < end; ++i) {
            z += p[i] == 0;
            o += p[i] == 1;
            t += p[i] == 2;
        }
        c.Zeros[s] = uint16_t(z);
        c.Ones[s] = uint16_t(o);
        c.Twos[s] = uint16_t(t);
    }
    return c;
}

uint64_t PatternHash(const uint8_t* pattern, size_t size)
{
    // FNV-1a over the size and then the bytes, eight at a time.
    constexpr uint64_t Prime = 0x100000001b3ull;
    uint64_t h = (0xcbf29ce484222325ull ^ uint64_t(size)) * Prime;
    size_t i = 0;
    for (; size - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, pattern + i, 8);
        h = (h ^ word) * Prime;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ pattern[i]) * Prime;
    return h;
}

namespace {

// A positive float's bits order as the float does.
inline uint64_t OrderBits(float positive)
{
    uint32_t u;
    std::memcpy(&u, &positive, 4);
    return u;
}

// The records of from at the positions in order, in the order of their keys
// (keys[p] for the record at position p), ties by their place in order: a
// stable radix sort of the positions a byte of the keys at a time, the bytes
// that all keys share skipped; the large records are copied once.
std::vector<IndexedGlyph> InOrder(const std::vector<IndexedGlyph>& from, std::vector<uint32_t> order,
                                  const std::vector<uint64_t>& keys)
{
    const size_t n = order.size();
    std::vector<uint32_t> next(n);
    uint64_t any = 0, all = ~uint64_t(0);
    for (const uint32_t i : order) {
        any |= keys[i];
        all &= keys[i];
    }
    for (unsigned shift = 0; shift < 64; shift += 8) {
        if ((((any ^ all) >> shift) & 0xFF) == 0)
            continue;
        size_t starts[257] = {};
        for (const uint32_t i : order)
            ++starts[((keys[i] >> shift) & 0xFF) + 1];
        for (size_t d = 1; d < 257; ++d)
            starts[d] += starts[d - 1];
        for (const uint32_t i : order)
            next[starts[(keys[i] >> shift) & 0xFF]++] = i;
        order.swap(next);
    }
    std::vector<IndexedGlyph> out;
    out.reserve(n);
    for (const uint32_t i : order)
        out.push_back(from[i]);
    return out;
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
                           CountBytes(g.Pattern, g.Size), {}, false});
    }
    size_t slots = 16;
    while (slots < 2 * size_t(n))
        slots *= 2;
    ByPattern.assign(slots, -1);
    Hashes.resize(size_t(n));
    CommonSize = ByIndex.empty() ? 0 : ByIndex.front().Size;
    CellBytesOnly = true;
    for (const IndexedGlyph& g : ByIndex) {
        const uint64_t h = Hashes[size_t(g.Index)] = PatternHash(g.Pattern, g.Size);
        // The first of a hash stays.
        for (size_t k = size_t(h) & (slots - 1);; k = (k + 1) & (slots - 1)) {
            if (ByPattern[k] < 0) {
                ByPattern[k] = g.Index;
                break;
            }
            if (Hashes[size_t(ByPattern[k])] == h)
                break;
        }
        if (g.Size != CommonSize)
            CommonSize = 0;
        if (uint64_t(g.Bytes.Zeros) + g.Bytes.Ones + g.Bytes.Twos != g.Size)
            CellBytesOnly = false;
    }
    for (Runs* r : {&ByCount[0], &ByCount[1], &ByAspectAndCount[0], &ByAspectAndCount[1], &ByAspect})
        *r = Runs{};
    Valid = true;
}

const LibraryIndex::Runs& LibraryIndex::CountOrder(bool feature) const
{
    Runs& r = ByCount[feature];
    if (!r.Made) {
        std::vector<uint64_t> keys(ByIndex.size());
        std::vector<uint32_t> order(ByIndex.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            keys[i] = feature ? KeyOf<true>(ByIndex[i].Bytes) : KeyOf<false>(ByIndex[i].Bytes);
            order[i] = uint32_t(i);
        }
        r.Glyphs = InOrder(ByIndex, std::move(order), keys);
        r.Made = true;
    }
    return r;
}

namespace {

// The glyphs of positive aspect by aspect, then by key (none: -1), then index.
std::vector<IndexedGlyph> ByAspectThen(const std::vector<IndexedGlyph>& byIndex, int feature)
{
    // Positions and keys only: the records themselves are copied once, in order.
    std::vector<uint32_t> positive;
    std::vector<uint64_t> keys(byIndex.size());
    positive.reserve(byIndex.size());
    for (size_t i = 0; i < byIndex.size(); ++i) {
        const IndexedGlyph& g = byIndex[i];
        if (g.Aspect > 0.0f) {
            positive.push_back(uint32_t(i));
            keys[i] = OrderBits(g.Aspect) << 32 |
                      (feature < 0 ? 0 : feature ? KeyOf<true>(g.Bytes) : KeyOf<false>(g.Bytes));
        }
    }
    return InOrder(byIndex, std::move(positive), keys);
}

} // namespace

const LibraryIndex::Runs& LibraryIndex::AspectAndCountOrder(bool feature) const
{
    Runs& r = ByAspectAndCount[feature];
    if (!r.Made) {
        r.Glyphs = ByAspectThen(ByIndex, feature);
        for (size_t i = 0; i < r.Glyphs.size(); ++i)
            if (i == 0 || r.Glyphs[i].Aspect != r.Glyphs[i - 1].Aspect)
                r.Starts.push_back(uint32_t(i));
        r.Starts.push_back(uint32_t(r.Glyphs.size()));
        r.Made = true;
    }
    return r;
}

const std::vector<IndexedGlyph>& LibraryIndex::AspectOrder() const
{
    if (!ByAspect.Made) {
        ByAspect.Glyphs = ByAspectThen(ByIndex, -1);
        ByAspect.Made = true;
    }
    return ByAspect.Glyphs;
}

int32_t LibraryIndex::FindPattern(const uint8_t* pattern, uint32_t size) const
{
    if (ByPattern.empty())
        return -1;
    const uint64_t h = PatternHash(pattern, size);
    const size_t mask = ByPattern.size() - 1;
    for (size_t k = size_t(h) & mask; ByPattern[k] >= 0; k = (k + 1) & mask)
        if (Hashes[size_t(ByPattern[k])] == h)
            return ByPattern[k];
    return -1;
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
                   float& Error, float maxError)
{
    const Best floor = FloorFor(maxError);
    Best best;
    if (feature)
        best = packed ? Search<true, true>(working, index, useAspect, floor)
                      : Search<true, false>(working, index, useAspect, floor);
    else
        best = packed ? Search<false, true>(working, index, useAspect, floor)
                      : Search<false, false>(working, index, useAspect, floor);
    const int result = Finish(best, Error);
    // Between the floor and maxError itself lie scores whose Error is not
    // below it after all.
    if (result < 0 || !(Error < maxError || !(maxError < 1.0f))) {
        Error = 1.0f;
        return -1;
    }
    return result;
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

int TjexOCR::MatchWorkingBelow(float& Error, float MaxError)
{
    return detail::CompareIndexed(FGlyphResize, FLibraryIndex->For(FGlyphList), FUseAspect,
                                  FMatchMethod == OMM_FEATUREPIXELS, FMMX, Error, MaxError);
}

void TjexOCR::ResizeUpToSeparator(const TRect& Position)
{
    TRect copy = Position;
    if (FSeparateAt != 0 && FSeparateAt - 1 < copy.Right)
        copy.Right = FSeparateAt - 1;
    ResizeGlyph(copy);
}

int TjexOCR::Match(float& Error, const TRect& Position)
{
    ResizeUpToSeparator(Position);
    return (this->*FMatchMethodProc)(Error);
}

int TjexOCR::MatchBelow(float& Error, const TRect& Position, float MaxError)
{
    ResizeUpToSeparator(Position);
    return MatchWorkingBelow(Error, MaxError);
}

int TjexOCR::MatchBelowWithin(float& Error, const TRect& Position, const int32_t* From, const int32_t* To,
                               float MaxError)
{
    const int64_t h = int64_t(Position.Bottom) - Position.Top + 1;
    if (!From || !To || h <= 0) {
        Error = 1.0f;
        return -1;
    }
    Normalise(Position, From, To);
    return MatchWorkingBelow(Error, MaxError);
}

int TjexOCR::MatchAndCut(float& Error, TRect& Position)
{
    constexpr uint16_t MaxCuts = 10;
    // A whole glyph that nothing in the library matches this well is most
    // likely letters run together. Its cuts are then matched first, and the
    // whole glyph only against what they leave to beat, which for such a
    // glyph rules out most of the library at once.
    constexpr float Promising = 0.1f;
    int32_t cuts[MaxCuts];
    const uint16_t n = GetSeparatorGlyph(Position, cuts, nullptr, MaxCuts);

    // The whole glyph, then each cut from the right; a trial's match is
    // Known where its Error is, which the bookkeeping below needs.
    struct Trial {
        TRect Rect;
        float Error = 1.0f;
        int Index = -1;
        bool Known = false;
    };
    std::array<Trial, MaxCuts + 1> trials;
    Trial& whole = trials[0];
    whole.Rect = Position;
    ResizeGlyph(Position);
    whole.Index = n > 0 ? MatchWorkingBelow(whole.Error, Promising) : (this->*FMatchMethodProc)(whole.Error);
    whole.Known = n == 0 || whole.Index >= 0;
    bool workingIsLast = n == 0;

    // Each cut is compared only with glyphs that can beat the best trial so
    // far: no other is ever kept.
    float best = whole.Known ? whole.Error : 1.0f;
    TRect trial = Position;
    for (int k = 1; k <= int(n); ++k) {
        trial.Right = cuts[n - k] - 1;
        GetGlyphTopBottom(trial);
        trials[size_t(k)].Rect = trial;
        // Nothing beats an error of 0.
        if (best == 0.0f)
            continue;
        ResizeGlyph(trial);
        workingIsLast = k == int(n);
        Trial& t = trials[size_t(k)];
        t.Index = MatchWorkingBelow(t.Error, best);
        t.Known = t.Index >= 0;
        if (t.Known)
            best = t.Error;
    }
    // The whole glyph comes first, so it keeps a tie. Still unknown, it is
    // not below Promising, and it is matched again only where no cut did
    // better. Where a cut did, that cut wins and no trial that it leaves
    // unknown can decide where the walk goes on: the whole glyph and the
    // cuts before it all end right of it, so they set FSeparateAt only
    // where it sets it too.
    if (!whole.Known) {
        const Trial* cut = nullptr;
        for (int k = int(n); k >= 1 && !cut; --k)
            if (trials[size_t(k)].Known)
                cut = &trials[size_t(k)];
        if (!cut || cut->Error >= Promising) {
            ResizeGlyph(Position);
            workingIsLast = false;
            whole.Index = MatchWorkingBelow(whole.Error, cut ? std::nextafter(cut->Error, 2.0f) : 1.0f);
            whole.Known = !cut || whole.Index >= 0;
        }
    }
    if (n > 0 && !workingIsLast)
        ResizeGlyph(trials[n].Rect); // the working pattern ends as the last trial's, as always

    // The trials in their order, as if each had been matched in full.
    float bestError = 1.0f;
    int result = -1;
    TRect kept = Position;
    for (size_t k = 0; k <= n; ++k) {
        const Trial& t = trials[k];
        if (t.Known && t.Error < bestError) {
            bestError = t.Error;
            result = t.Index;
            kept = t.Rect;
            if (t.Rect.Right < FCharPos)
                FSeparateAt = t.Rect.Right + 1;
        }
    }
    Error = bestError;
    Position.Right = kept.Right;
    Position.Top = kept.Top;
    Position.Bottom = kept.Bottom;
    return result;
}

} // namespace jex
