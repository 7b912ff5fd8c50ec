// The counting kernels of matching as inline templates, so that the library
// search can inline them instead of calling through a pointer per glyph.
#pragma once

#include "Internal.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define JEX_HAVE_SSE2 1
#endif

namespace jex::detail::kernel {

// "Feature" counts only positions where either byte is below 2; otherwise
// every position counts.
template <bool Feature>
inline MatchCounts CountScalar(const uint8_t* a, const uint8_t* b, size_t n)
{
    MatchCounts c;
    if constexpr (Feature) {
        // Bitwise rather than short-circuit tests: no branch per byte.
        for (size_t i = 0; i < n; ++i) {
            const unsigned counted = unsigned(a[i] < 2) | unsigned(b[i] < 2);
            const unsigned equal = unsigned(a[i] == b[i]);
            c.Equal += counted & equal;
            c.Different += counted & (equal ^ 1u);
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            c.Equal += a[i] == b[i];
        c.Different = n - c.Equal;
    }
    return c;
}

// What a packed loop leaves over from position i, by the byte loop (a
// pattern loaded from a file may have a Size that is no multiple of 8); the
// pixel method's Different is every position not equal.
template <bool Feature>
inline MatchCounts FinishPacked(MatchCounts c, const uint8_t* a, const uint8_t* b, size_t i, size_t n)
{
    if (i < n) {
        const MatchCounts tail = CountScalar<Feature>(a + i, b + i, n - i);
        c.Equal += tail.Equal;
        c.Different += tail.Different;
    }
    if constexpr (!Feature)
        c.Different = n - c.Equal;
    return c;
}

#ifdef JEX_HAVE_SSE2

// Per-lane 8-bit counters take at most 255 additions before they are folded
// into 64-bit sums; 255 blocks of 16 bytes is the largest safe batch.
constexpr size_t BatchBlocks = 255;

// Sums of the 16 lanes of eq and of ne, folded in one go: the first is the
// low half of the result, the second the high half.
inline void FoldLanes(__m128i eq, __m128i ne, uint64_t& sumEq, uint64_t& sumNe)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i se = _mm_sad_epu8(eq, zero), sn = _mm_sad_epu8(ne, zero);
    const __m128i both = _mm_add_epi64(_mm_unpacklo_epi64(se, sn), _mm_unpackhi_epi64(se, sn));
    sumEq += uint64_t(_mm_cvtsi128_si64(both));
    sumNe += uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(both, both)));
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

// One block into the lane counters; a mask lane is -1, so subtracting it
// adds one. Lanes cleared in keep are not counted.
template <bool Feature>
inline void CountBlock(__m128i va, __m128i vb, __m128i keep, __m128i& eqAcc, __m128i& neAcc)
{
    const __m128i eq = _mm_cmpeq_epi8(va, vb);
    if constexpr (Feature) {
        const __m128i counted = _mm_and_si128(_mm_or_si128(Below2(va), Below2(vb)), keep);
        eqAcc = _mm_sub_epi8(eqAcc, _mm_and_si128(eq, counted));
        neAcc = _mm_sub_epi8(neAcc, _mm_andnot_si128(eq, counted));
    } else {
        eqAcc = _mm_sub_epi8(eqAcc, _mm_and_si128(eq, keep));
    }
}

template <bool Feature>
inline MatchCounts CountPacked(const uint8_t* a, const uint8_t* b, size_t n)
{
    MatchCounts c;
    const __m128i all = _mm_set1_epi8(-1);
    size_t i = 0;
    const size_t blocks16 = n / 16;
    size_t done = 0;
    while (done < blocks16) {
        const size_t batch = std::min(BatchBlocks, blocks16 - done);
        __m128i eqAcc = _mm_setzero_si128();
        __m128i neAcc = _mm_setzero_si128();
        for (size_t k = 0; k < batch; ++k, i += 16)
            CountBlock<Feature>(Load16(a + i), Load16(b + i), all, eqAcc, neAcc);
        FoldLanes(eqAcc, neAcc, c.Equal, c.Different);
        done += batch;
    }
    // One remaining block of 8 bytes (a Size that is a multiple of 8 but not 16).
    if (n - i >= 8) {
        __m128i eqAcc = _mm_setzero_si128();
        __m128i neAcc = _mm_setzero_si128();
        CountBlock<Feature>(Load8(a + i), Load8(b + i), _mm_set_epi64x(0, -1), eqAcc, neAcc);
        FoldLanes(eqAcc, neAcc, c.Equal, c.Different);
        i += 8;
    }
    return FinishPacked<Feature>(c, a, b, i, n);
}

#else // portable 64-bit words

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
inline MatchCounts CountPacked(const uint8_t* a, const uint8_t* b, size_t n)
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
    return FinishPacked<Feature>(c, a, b, i, n);
}

#endif

} // namespace jex::detail::kernel
