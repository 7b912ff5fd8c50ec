// Where a trained glyph stood on its line: the height of its top and bottom
// edges above the baseline, in x-heights of the line it was trained on, and
// that x-height in pixels. The normalised pattern keeps only a glyph's shape
// and aspect, so 's' and 'S', 'o', 'O' and '0', a full stop and a backtick
// are one pattern apart only by size; their place on the line tells them
// apart (SizeAndPlace.h). LineMetrics.h measures the lines.
//
// A place is kept in the record fields the engine does not interpret, so
// every library still loads in the engine and reads there as before:
//   yPos        top edge above the baseline, signed, 1/256 x-height
//   Reservedw1  bottom edge above the baseline, signed, 1/256 x-height
//   Reserved    bits 0-15: the line's x-height in 1/16 pixel (0: no place);
//               bits 16-31: 0
//   Reservedw2  0
// A record whose Reserved is 0 (every record of older libraries) has no place.
#pragma once

#include "jexOCR.h"

#include <cstdint>
#include <optional>

namespace jex::reader {

struct GlyphPlace {
    // Edges above the baseline in x-heights: a letter on the baseline has
    // Bottom 0 and Top 1 when it is as high as an 'x'; a descender's Bottom
    // is below 0. Top is the top row's upper edge, Bottom the bottom row's
    // lower edge, so Top - Bottom is the glyph's height.
    double Top = 0.0;
    double Bottom = 0.0;
    double XHeight = 0.0; // pixels, of the line the glyph was measured on
};

// The place a record holds in its free fields; none when it holds none or
// an unusable one.
std::optional<GlyphPlace> PlaceOf(uint16_t YPos, uint16_t Reservedw1, uint32_t Reserved);
inline std::optional<GlyphPlace> PlaceOf(const TjexGlyph& Glyph)
{
    return PlaceOf(Glyph.yPos, Glyph.Reservedw1, Glyph.Reserved);
}

// Writes Place into the record's free fields (rounded, clamped to what they
// hold). A place with an x-height under 1/16 pixel is not written.
void SetPlace(TjexGlyph& Glyph, const GlyphPlace& Place);

// A glyph's place from its rectangle (inclusive rows Top..Bottom) on a line
// whose baseline is row Baseline (the last row of ink of letters that sit on
// it) and whose x-height is XHeight pixels.
GlyphPlace PlaceOnLine(int32_t Top, int32_t Bottom, double Baseline, double XHeight);

} // namespace jex::reader
