// Engine internals shared by the stage files: the owning record entries, the
// rounding rule, the processor probe and the counting loops.
#pragma once

#include "jexOCR.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace jex {

namespace detail {

// Registers TjexOCR's published-property table (PublishedProperties.cpp); once.
void RegisterPublishedProperties();

// A trained glyph and the pattern block it owns.
struct GlyphEntry {
    TjexGlyph Record;
    std::unique_ptr<uint8_t[]> Block;
};

// A located line and the marker block it owns.
struct LineEntry {
    TGlyphLineRect Record;
    std::unique_ptr<uint8_t[]> Block;
    size_t BlockSize = 0; // the image width when the line was found
};

// Nearest integer, halves to the even neighbour.
inline int64_t RoundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    int64_t r = int64_t(f);
    if (diff > 0.5 || (diff == 0.5 && (r & 1) != 0))
        ++r;
    return r;
}

// Pattern block size for a pattern of Height x Width cells.
inline uint64_t PatternSize(uint16_t Height, uint16_t Width)
{
    return (uint64_t(Height) * uint64_t(Width) + 7) / 8 * 8;
}

// CPUID leaf 1, EDX bit 23.
bool ProbeMMX();

struct MatchCounts {
    uint64_t Equal = 0;
    uint64_t Different = 0;
};

// Counts over the first n bytes of a and b. "Pixels" counts every position;
// "Feature" only those where either byte is below 2. The packed variants give
// exactly the counts of the byte loops for every n.
MatchCounts CountPixelsScalar(const uint8_t* a, const uint8_t* b, size_t n);
MatchCounts CountFeatureScalar(const uint8_t* a, const uint8_t* b, size_t n);
MatchCounts CountPixelsPacked(const uint8_t* a, const uint8_t* b, size_t n);
MatchCounts CountFeaturePacked(const uint8_t* a, const uint8_t* b, size_t n);

} // namespace detail
} // namespace jex
