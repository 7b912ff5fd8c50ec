// The counting loops of matching: a byte loop and a packed loop that takes
// 16 and then 8 bytes at a time (SSE2 on x86-64, 64-bit words elsewhere).
#include "Internal.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <cpuid.h>
#include <emmintrin.h>
#define JEX_HAVE_SSE2 1
#endif

namespace jex::detail {

bool ProbeMMX()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    return (edx & (1u << 23)) != 0;
#else
    return false;
#endif
}

MatchCounts CountPixelsScalar(const uint8_t* a, const uint8_t* b, size_t n)
{
    MatchCounts c;
    for (size_t i = 0; i < n; ++i)
        c.Equal += a[i] == b[i];
    c.Different = n - c.Equal;
    return c;
}

MatchCounts CountFeatureScalar(const uint8_t* a, const uint8_t* b, size_t n)
{
    MatchCounts c;
    for (size_t i = 0; i < n; ++i) {
        const bool counted = a[i] < 2 || b[i] < 2;
        c.Equal += counted && a[i] == b[i];
        c.Different += counted && a[i] != b[i];
    }
    return c;
}

#ifdef JEX_HAVE_SSE2

namespace {

// Per-lane 8-bit counters take at most 255 additions before they are folded
// into 64-bit sums; 255 blocks of 16 bytes is the largest safe batch.
constexpr size_t BatchBlocks = 255;

inline uint64_t FoldLanes(__m128i counters)
{
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    return uint64_t(_mm_cvtsi128_si64(sums)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

inline __m128i Load8(const uint8_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

inline __m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Lanes of x that are 0 or 1 (unsigned below 2) become 0xFF.
inline __m128i Below2(__m128i x)
{
    const __m128i one = _mm_set1_epi8(1);
    return _mm_cmpeq_epi8(_mm_min_epu8(x, one), x);
}

template <bool Feature>
MatchCounts CountPacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    MatchCounts c;
    size_t i = 0;
    const size_t blocks16 = n / 16;
    size_t done = 0;
    while (done < blocks16) {
        const size_t batch = std::min(BatchBlocks, blocks16 - done);
        __m128i eqAcc = _mm_setzero_si128();
        __m128i neAcc = _mm_setzero_si128();
        for (size_t k = 0; k < batch; ++k, i += 16) {
            const __m128i va = Load16(a + i), vb = Load16(b + i);
            const __m128i eq = _mm_cmpeq_epi8(va, vb);
            if constexpr (Feature) {
                const __m128i counted = _mm_or_si128(Below2(va), Below2(vb));
                // A mask lane is -1; subtracting it adds one.
                eqAcc = _mm_sub_epi8(eqAcc, _mm_and_si128(eq, counted));
                neAcc = _mm_sub_epi8(neAcc, _mm_andnot_si128(eq, counted));
            } else {
                eqAcc = _mm_sub_epi8(eqAcc, eq);
            }
        }
        c.Equal += FoldLanes(eqAcc);
        if constexpr (Feature)
            c.Different += FoldLanes(neAcc);
        done += batch;
    }
    // One remaining block of 8 bytes (a Size that is a multiple of 8 but not 16).
    if (n - i >= 8) {
        const __m128i va = Load8(a + i), vb = Load8(b + i);
        const __m128i keep = _mm_set_epi64x(0, -1);
        const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(va, vb), keep);
        if constexpr (Feature) {
            const __m128i counted = _mm_and_si128(_mm_or_si128(Below2(va), Below2(vb)), keep);
            c.Equal += FoldLanes(_mm_sub_epi8(_mm_setzero_si128(), _mm_and_si128(eq, counted)));
            c.Different += FoldLanes(_mm_sub_epi8(_mm_setzero_si128(), _mm_andnot_si128(eq, counted)));
        } else {
            c.Equal += FoldLanes(_mm_sub_epi8(_mm_setzero_si128(), eq));
        }
        i += 8;
    }
    // A pattern loaded from a file may have a Size that is no multiple of 8.
    const MatchCounts tail = Feature ? CountFeatureScalar(a + i, b + i, n - i)
                                     : CountPixelsScalar(a + i, b + i, n - i);
    c.Equal += tail.Equal;
    c.Different += tail.Different;
    if constexpr (!Feature)
        c.Different = n - c.Equal;
    return c;
}

} // namespace

MatchCounts CountPixelsPacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    return CountPacked<false>(a, b, n);
}

MatchCounts CountFeaturePacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    return CountPacked<true>(a, b, n);
}

#else // portable 64-bit words

namespace {

constexpr uint64_t Lo7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t High = 0x8080808080808080ULL;

// High bit of each byte of x set where that byte is 0.
inline uint64_t ZeroBytes(uint64_t x)
{
    return ~(((x & Lo7) + Lo7) | x | Lo7);
}

// High bit set where the byte is 0 or 1.
inline uint64_t Below2Bytes(uint64_t x)
{
    return ZeroBytes(x & ~0x0101010101010101ULL);
}

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

template <bool Feature>
MatchCounts CountPacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    MatchCounts c;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t va = Load64(a + i), vb = Load64(b + i);
        const uint64_t eq = ZeroBytes(va ^ vb);
        if constexpr (Feature) {
            const uint64_t counted = (Below2Bytes(va) | Below2Bytes(vb)) & High;
            c.Equal += unsigned(__builtin_popcountll(eq & counted));
            c.Different += unsigned(__builtin_popcountll(~eq & counted));
        } else {
            c.Equal += unsigned(__builtin_popcountll(eq));
        }
    }
    const MatchCounts tail = Feature ? CountFeatureScalar(a + i, b + i, n - i)
                                     : CountPixelsScalar(a + i, b + i, n - i);
    c.Equal += tail.Equal;
    c.Different += tail.Different;
    if constexpr (!Feature)
        c.Different = n - c.Equal;
    return c;
}

} // namespace

MatchCounts CountPixelsPacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    return CountPacked<false>(a, b, n);
}

MatchCounts CountFeaturePacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    return CountPacked<true>(a, b, n);
}

#endif

} // namespace jex::detail
