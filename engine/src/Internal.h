// Engine internals shared by the stage files: the owning record entries, the
// rounding rule, the processor probe, the counting loops and the library
// search.
#pragma once

#include "jexOCR.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace jex {

namespace detail {

// Registers TjexOCR's published-property table (PublishedProperties.cpp); once.
void RegisterPublishedProperties();

// A trained glyph and the pattern block it owns. A loaded glyph's entry lies
// in a block of the engine's with the rest of its library (Pooled), as its
// pattern does: deleting it only ends it, and the block goes with the
// library. A library of thousands of glyphs took an allocation and a free
// for each entry otherwise.
struct GlyphEntry {
    TjexGlyph Record;
    std::unique_ptr<uint8_t[]> Block;
    bool Pooled = false;

    static void operator delete(GlyphEntry* Entry, std::destroying_delete_t)
    {
        const bool Pooled = Entry->Pooled;
        Entry->~GlyphEntry();
        if (!Pooled)
            ::operator delete(Entry);
    }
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
    // Below 2^52 a non-negative value truncates to its floor exactly, which
    // costs far less than floor() on processors without a rounding instruction.
    const double f = v >= 0.0 && v < 4503599627370496.0 ? double(int64_t(v)) : std::floor(v);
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

// Outside background of a pattern with rows of fewer than 64 cells: every
// background cell (1) that background cells connect to the border becomes 2,
// as the flood fill from each border cell does, with each row a bit mask.
constexpr int32_t MaxMaskRows = 256;
void MarkOutsideBackground(uint8_t* pat, int32_t gw, int32_t gh);
// The same on the masks themselves: bit c of rows[r] set for background at
// column c of row r; on return, set for the outside cells only.
void OutsideRows(uint64_t* rows, int32_t gw, int32_t gh);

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

// Weight of the aspect ratios: the smaller over the larger. Aspects that are
// not positive only come from rectangles outside normalisation's contract or
// from a damaged file; they weigh the score down to 0 instead of dividing by 0.
// For fixed aspects the result never decreases with the score: the product of
// two floats is exact in double, and each rounding step keeps the order.
inline float WeighByAspect(float score, float g, float w)
{
    if (!(g > 0.0f) || !(w > 0.0f))
        return 0.0f;
    if (g < w)
        return float(double(score) * double(g) / double(w));
    return float(double(score) * double(w) / double(g));
}

// How many bytes of a pattern hold 0, 1 and 2.
struct ByteCounts {
    uint32_t Zeros = 0;
    uint32_t Ones = 0;
    uint32_t Twos = 0;
};

// How many bytes hold 0, 1 and 2 in each of eight stretches of a pattern,
// stretch s covering positions StretchBegin(s) up to StretchBegin(s + 1):
// two patterns of one size can share no more equal cells in a stretch than
// its counts allow, which bounds a score far more tightly than the counts of
// the whole pattern do.
constexpr size_t Stretches = 8;
// Whole words of 8 bytes where the size is a multiple of 8.
inline size_t StretchBegin(size_t s, size_t size)
{
    return size % 8 == 0 ? 8 * (s * (size / 8) / Stretches) : s * size / Stretches;
}
struct StretchCounts {
    uint16_t Zeros[Stretches] = {};
    uint16_t Ones[Stretches] = {};
    uint16_t Twos[Stretches] = {};
};
StretchCounts CountStretches(const uint8_t* p, uint32_t size);

// One trained glyph as the library search reads it, copied out of the list
// so that the search walks one compact array.
struct IndexedGlyph {
    float Aspect = 0.0f;
    double InvAspect = 0.0; // 1 / Aspect for a positive Aspect
    uint32_t Size = 0;
    const uint8_t* Pattern = nullptr;
    int32_t Index = 0;
    ByteCounts Bytes; // of the whole pattern
    // Counted when a search first needs them: most glyphs are ruled out
    // before. Each index belongs to one component, searched by one thread.
    mutable StretchCounts Stretch;
    mutable bool Stretched = false;
};

// A hash of a pattern's size and bytes, for finding a glyph of the working
// pattern's own pattern.
uint64_t PatternHash(const uint8_t* pattern, size_t size);

// The library in the two orders the search walks: by index, and by aspect
// (then index) for the glyphs of positive aspect, the only ones that can
// score above 0 when aspects are weighed. Whatever changes the library
// clears Valid; the search rebuilds it on first use after that.
struct LibraryIndex {
    std::vector<IndexedGlyph> ByIndex;
    // When every glyph has one size, orders by a count of bytes, of which a
    // glyph's best possible score falls the further it lies from the working
    // pattern's: the bytes below 2 for the feature method, the 0s (ink) for
    // all pixels. Unweighed, the search walks outwards from the working
    // pattern's count and stops where nothing left can win; weighed by
    // aspect, it does so within each run of one aspect, the runs taken
    // outwards from the working aspect. Each order is made on first use
    // (by [feature]), as a search asks for it; Rebuild drops them.
    struct Runs {
        std::vector<IndexedGlyph> Glyphs; // by count then index; by aspect first when weighed
        std::vector<uint32_t> Starts;     // weighed: where each run of one aspect starts, and the end
        bool Made = false;
    };
    mutable Runs ByCount[2];
    mutable Runs ByAspectAndCount[2];
    const Runs& CountOrder(bool feature) const;
    const Runs& AspectAndCountOrder(bool feature) const;
    // Where sizes differ: the glyphs of positive aspect by aspect, then
    // index, the only ones that can score above 0 when aspects are weighed.
    mutable Runs ByAspect;
    const std::vector<IndexedGlyph>& AspectOrder() const;
    // The lowest index of a glyph by a hash of its size and pattern, in an
    // open table of twice the glyphs' count at least (-1 marks a free slot):
    // a glyph whose pattern is the working one's scores high from the start,
    // and rules out early what cannot beat it.
    std::vector<uint64_t> Hashes; // by index
    std::vector<int32_t> ByPattern;
    // The lowest index of a glyph whose hash is that of the pattern, or -1.
    int32_t FindPattern(const uint8_t* pattern, uint32_t size) const;
    // The one Size of all glyphs (0 when they differ or there are none), and
    // whether every pattern byte is 0, 1 or 2. Then a glyph of the working
    // pattern's own pattern that scores the top is the result: any glyph
    // that ties it has that pattern, and none of those comes before it.
    uint32_t CommonSize = 0;
    bool CellBytesOnly = true;
    bool Valid = false;

    void Rebuild(const rtl::TList<GlyphEntry>& library);
    // Rebuilt when invalid or when the count shows a change it was not told of.
    const LibraryIndex& For(const rtl::TList<GlyphEntry>& library);
};

// Best glyph of the library for the working pattern and its Error, by all
// pixels or by feature pixels, with the packed or the byte loop.
// CompareInOrder is the plain walk over every glyph in index order;
// CompareIndexed gives exactly its results while skipping glyphs whose best
// possible score cannot win. With maxError below 1 it gives the same, or -1
// and Error 1 where that Error is not below maxError, and rules out early the
// glyphs that cannot get below it.
int CompareInOrder(const TjexGlyph& working, const rtl::TList<GlyphEntry>& library, bool useAspect, bool feature,
                   bool packed, float& Error);
int CompareIndexed(const TjexGlyph& working, const LibraryIndex& index, bool useAspect, bool feature, bool packed,
                   float& Error, float maxError = 1.0f);

} // namespace detail
} // namespace jex
