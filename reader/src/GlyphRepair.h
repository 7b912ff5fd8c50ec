// Letters that touch in threes or more make one wide glyph that no trained
// pattern fits, and the engine's cut search, which tries only the thinnest
// joints and keeps the best left part, may part them wrongly or keep them
// whole as a poor match. Such glyphs are read again by every way of cutting
// them into trained glyphs.
#pragma once

#include "Reading.h"

#include <vector>

namespace jex::reader {

// Glyphs matched worse than this are read again.
inline constexpr float PoorError = 0.1f;
// Matches a page may spend on reading poor glyphs again: RepairBudget, and
// RepairBudgetPerGlyph more for each glyph read. Text spends about one per
// glyph; on a page of noise every glyph is poor, and matching a part of one
// costs far more than reading a glyph, so the bound grows with the page.
inline constexpr int64_t RepairBudget = 1000;
inline constexpr int64_t RepairBudgetPerGlyph = 6;

// Reads again the poor glyphs of one line (rectangles in the engine's
// pixels). First, glyphs side by side that hold a poor one, as the engine's
// cut leaves the parts of one glyph, are joined back where the joined glyph
// matches no worse than PoorError and with less summed error than the parts
// (an "m" whose left part matched an "r" exactly). Then each poor glyph, or run of poor glyphs that a cut left side by
// side, is cut into parts at least the engine's minimum glyph width wide,
// the cuts, at thin joints or the engine's own cuts, chosen for the least
// error summed over the parts' columns plus a cost for each part that grows
// with the text's height. The parts replace the glyphs when their summed
// error is under half of the glyphs' own. Ocr holds the binarised
// image and the library the glyphs were read with; Characters holds the
// library's identifiers by index. Budget bounds the matches tried, for the
// whole page; it is counted down.
void RepairPoorGlyphs(TjexOCR& Ocr, const std::vector<char16_t>& Characters, std::vector<GlyphResult>& Glyphs,
                      int64_t& Budget);

} // namespace jex::reader
