// Ink counts over scan lines for line and glyph location, 16 pixels at a
// time where SSE2 is there (the compiler does not vectorise these at -O2).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define JEX_INK_SSE2 1
#endif

namespace jex::detail {

// Pixels of p[0 .. n - 1] equal to ink.
inline size_t CountInk(const uint8_t* p, size_t n, uint8_t ink)
{
    size_t count = 0, x = 0;
#ifdef JEX_INK_SSE2
    const __m128i v = _mm_set1_epi8(char(ink)), zero = _mm_setzero_si128();
    while (n - x >= 16) {
        // 8-bit lane counters take 255 blocks before they are folded.
        const size_t end = x + 16 * std::min<size_t>((n - x) / 16, 255);
        __m128i acc = zero;
        for (; x < end; x += 16)
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), v));
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += size_t(_mm_cvtsi128_si64(sums)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; x < n; ++x)
        count += p[x] == ink;
    return count;
}

#ifdef JEX_INK_SSE2
// Adds the 16 bytes of ones (0 or 1 each) to acc[0 .. 15].
inline void AddOnes16(__m128i ones, int32_t* acc)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(ones, zero), hi = _mm_unpackhi_epi8(ones, zero);
    const __m128i parts[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                              _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
    for (int k = 0; k < 4; ++k) {
        __m128i* a = reinterpret_cast<__m128i*>(acc + 4 * k);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), parts[k]));
    }
}
#endif

// acc[x] += the rows r of rows[0 .. count - 1] where rows[r][x] is ink (Pairs:
// where rows[r][x] and rows[r][x - 1] both are, for x from 1), for x in
// 0 .. n - 1. Sixteen columns at a time down all the rows where SSE2 is
// there, counted in byte lanes folded every 255 rows: the sums of a line of
// rows without widening every row's bytes.
template <bool Pairs>
inline void AddInkDown(const uint8_t* const* rows, size_t count, int32_t* acc, size_t n, uint8_t ink)
{
    size_t x = Pairs ? 1 : 0;
#ifdef JEX_INK_SSE2
    const __m128i v = _mm_set1_epi8(char(ink)), zero = _mm_setzero_si128();
    for (; n >= 16 && x <= n - 16; x += 16) {
        for (size_t r = 0; r < count;) {
            const size_t end = r + std::min<size_t>(count - r, 255);
            __m128i lanes = zero;
            for (; r < end; ++r) {
                __m128i eq = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + x)), v);
                if constexpr (Pairs)
                    eq = _mm_and_si128(eq, _mm_cmpeq_epi8(
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + x - 1)), v));
                lanes = _mm_sub_epi8(lanes, eq);
            }
            AddOnes16(lanes, acc + x);
        }
    }
#endif
    for (size_t r = 0; r < count; ++r)
        for (size_t c = x; c < n; ++c) {
            if constexpr (Pairs)
                acc[c] += int32_t(rows[r][c] == ink) & int32_t(rows[r][c - 1] == ink);
            else
                acc[c] += rows[r][c] == ink;
        }
}

// Bit x set where p[x] is ink, for x in 0 .. n - 1; n is at most 64. Sixteen
// pixels at a time where SSE2 is there, then eight by a word's zero bytes.
inline uint64_t InkBits(const uint8_t* p, size_t n, uint8_t ink)
{
    uint64_t bits = 0;
    size_t x = 0;
#ifdef JEX_INK_SSE2
    const __m128i v = _mm_set1_epi8(char(ink));
    for (; n - x >= 16; x += 16) {
        const __m128i eq = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), v);
        bits |= uint64_t(uint32_t(_mm_movemask_epi8(eq))) << x;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7full, ones = 0x0101010101010101ull;
        for (; n - x >= 8; x += 8) {
            uint64_t word;
            std::memcpy(&word, p + x, 8);
            word ^= ones * ink;
            // A byte's top bit stays clear only where the byte is 0: no carry
            // crosses bytes, so the test is exact.
            const uint64_t zero = ~(((word & low7) + low7) | word) & ~low7;
            // The eight top bits gathered into one byte, first pixel lowest.
            bits |= ((zero >> 7) * 0x0102040810204080ull >> 56) << x;
        }
    }
    for (; x < n; ++x)
        bits |= uint64_t(p[x] == ink) << x;
    return bits;
}

} // namespace jex::detail
