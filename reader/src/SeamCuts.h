// Letters set tight overlap: a serif, the arm of an r or the bar of a T
// reaches over the next letter's first columns, so no column parts them and
// every straight cut leaves a sliver of one letter in the other's box. Such
// a run is cut instead along seams: paths from top to bottom that may bend a
// few columns either way to pass through the least ink, each part being the
// ink between two seams, matched with its neighbours' ink left out.
#pragma once

#include "Reading.h"

#include <cstdint>
#include <vector>

namespace jex::reader {

// Whether a line's letters are set tight: as the word gaps tell it, when
// two in five of its gaps are 0 or less. Before repair touching letters
// stand side by side where the engine cut them, or in one glyph, which
// hides their gap: a glyph wider than high counts as one more touching gap.
bool SetTight(const std::vector<GlyphResult>& Line);

// The best cutting along seams of the run Box (inclusive, in the engine's
// pixels of Image, whose ink is the byte Ink) into parts at least MinWidth
// columns apart, by least summed error plus PartCost for each part, as
// GlyphRepair's straight cutting does, each part at most MaxPart columns and
// matched no worse than PartError, and never the whole run as one part;
// nothing when no cutting matches or the budget runs out. Errors is the
// parts' summed error, each part's error times its width between its seams.
// A part's Rect is the box of its own ink, which may overlap its
// neighbours'.
std::vector<GlyphResult> CutAlongSeams(TjexOCR& Ocr, const std::vector<char16_t>& Characters,
                                       const TjexImage& Image, uint8_t Ink, const TRect& Box,
                                       int32_t MinWidth, double PartCost, int32_t MaxPart, float PartError,
                                       double& Errors, int64_t& Budget);

// The seam of each boundary between columns of a box of ink (Ink[y * W + x],
// W columns, H rows): Seam[x][y] is the first column right of the seam in
// row y, for x from 0 to W; boundaries 0 and W are the box's edges. A seam
// stays within Reach columns of its boundary, moves at most a column a row,
// and crosses the least ink, then bends the least.
std::vector<std::vector<int32_t>> Seams(const std::vector<uint8_t>& Ink, int32_t W, int32_t H, int32_t Reach);

} // namespace jex::reader
