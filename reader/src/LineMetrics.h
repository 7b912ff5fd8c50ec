// A text line's baseline and x-height, measured from its glyphs, for placing
// glyphs on it (GlyphPlaces.h): training measures the lines of a sheet or a
// font's drawings from the characters it knows, reading measures each line
// from what it read, with the places the library holds.
#pragma once

#include "rtl/Types.h"

#include <optional>
#include <string_view>
#include <vector>

namespace jex::reader {

// One glyph as the measure sees it.
struct LineSample {
    rtl::TRect Rect;          // inclusive
    bool OnBaseline = false;  // the glyph sits on the baseline
    // The glyph's top above the baseline in x-heights, when it tells the
    // line's x-height; 0 when it does not.
    double Top = 0.0;
};

struct LineMetrics {
    double Baseline0 = 0.0; // baseline row (the last row of ink on it) at column 0
    double Slope = 0.0;     // rows per column: a page turned a little
    double XHeight = 0.0;   // pixels
    double BaselineAt(double Column) const { return Baseline0 + Slope * Column; }
};

// The baseline through the bottoms of the glyphs on it (the median slope of
// pairs standing well apart, the median offset) and the median x-height the
// tops of the others give; none without a glyph on the baseline or one that
// tells the x-height.
std::optional<LineMetrics> MeasureLine(const std::vector<LineSample>& Samples);

// The baseline alone, XHeight 0: for a line of capitals or digits, which
// says nothing of its x-height. None without a glyph on the baseline.
std::optional<LineMetrics> MeasureBaseline(const std::vector<LineSample>& Samples);

// Characters that sit on the baseline in the common fonts: letters and
// digits without a descender. Those of them with a twin of another size
// ('s' and 'S') sit there either way.
bool SitsOnBaseline(char16_t C);

// Lowercase letters as high as an 'x': their median height is the x-height
// training records.
inline constexpr std::u16string_view XHeightLetters = u"acemnorsuvwxz";
bool IsXHeightLetter(char16_t C);

// Samples of a line whose characters are known (training): every letter or
// digit on the baseline, and the x-height letters with Top 1. Rects and
// Characters have one entry per glyph; a touching pair counts when both of
// its characters qualify.
std::vector<LineSample> KnownLineSamples(const std::vector<rtl::TRect>& Rects, std::u16string_view Characters);

} // namespace jex::reader
