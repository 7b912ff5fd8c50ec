// Letters that touch in threes or more make one wide glyph that no trained
// pattern fits, and the engine's cut search, which tries only the thinnest
// joints and keeps the best left part, may part them wrongly or keep them
// whole as a poor match. Such glyphs are read again by every way of cutting
// them into trained glyphs.
#pragma once

#include "Reading.h"
#include "Tuning.h"

#include <vector>

namespace jex::reader {

// The rule's constants are in Tuning.h.
using repair::PoorError;
using repair::RepairBudget;
using repair::RepairBudgetPerGlyph;

// The matches that reading one line's poor glyphs again may spend: more for
// a glyph that holds several letters run together, whose cutting is searched
// over more columns.
int64_t RepairBudgetOf(const std::vector<GlyphResult>& Line);

// Reads again the poor glyphs of one line (rectangles in the engine's
// pixels). First, glyphs side by side that hold a poor one, as the engine's
// cut leaves the parts of one glyph, are joined back where the joined glyph
// matches no worse than PoorError and with less summed error than the parts
// (an "m" whose left part matched an "r" exactly). Then each poor glyph, or run of poor glyphs that a cut left side by
// side, is cut into parts at least the engine's minimum glyph width wide,
// the cuts, at thin joints or the engine's own cuts, chosen for the least
// error summed over the parts' columns plus a cost for each part that grows
// with the text's height. The parts replace the glyphs when their summed
// error is under half of the glyphs' own. On a line set tight (SetTight)
// no part may match worse than TightPartError, a part costs
// TightPartCostShare of the height, and a run that no straight
// cutting reads well is cut along seams as well (CutAlongSeams), the better
// cutting kept. Ocr holds the binarised
// image and the library the glyphs were read with; Characters holds the
// library's identifiers by index. Budget bounds the matches tried, for the
// whole page; it is counted down.
void RepairPoorGlyphs(TjexOCR& Ocr, const std::vector<char16_t>& Characters, std::vector<GlyphResult>& Glyphs,
                      int64_t& Budget);

} // namespace jex::reader
