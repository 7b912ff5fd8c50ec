// Where words part on a line of glyphs: a word-gap rule from the line's own
// gaps and height, so that every line finds its own space width.
#pragma once

#include "rtl/Types.h"

#include <cstdint>
#include <vector>

namespace jex::reader {

// The blank columns between each glyph and the next (negative when they
// overlap); Glyphs are inclusive rectangles in reading order.
std::vector<int32_t> GlyphGaps(const std::vector<rtl::TRect>& Glyphs);

// Per gap of GlyphGaps: whether a word ends there. LineHeight is the height
// of the line's glyph box in the same pixels, GlyphWidth the median width of
// its glyphs (0 when not known: a gap as wide as a column then stands as the
// line's word gap alone), Cell the glyph width of a monospaced page (0 for a
// proportional one).
std::vector<bool> WordBreaks(const std::vector<int32_t>& Gaps, int32_t LineHeight, int32_t GlyphWidth = 0,
                             double Cell = 0.0);

} // namespace jex::reader
