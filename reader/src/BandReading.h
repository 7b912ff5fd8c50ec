// A page read on several threads: its located lines in bands, each band by an
// engine of its own that holds the same library, the poor glyphs of each
// line read again there too; the lines come out as one thread's reading
// walk and repair give them.
#pragma once

#include "Reading.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace jex::reader {

class WorkPool;

// A glyph of the engine's reading walk as a line's glyphs hold it.
GlyphResult GlyphOf(const TjexReadGlyph& G);

// Pages of fewer lines are read on one thread: a band engine loads the
// library, which costs about as much as reading a few lines.
inline constexpr int32_t MinLinesPerBand = 4;

// The glyphs of every line Ocr located, as Ocr's ReadText reports them by
// line (Lines[i] the glyphs of result string i), each line repaired by
// RepairPoorGlyphs with the page's budget (RepairBudget and each line's
// RepairBudgetOf) when Repair is set, in line order, as one thread
// spends it. Ocr holds the binarised page, its lines and Library (the
// checked library bytes), and reads without engine spaces. Returns false,
// and reads nothing, where the pool leaves no second thread or the page has
// too few lines for two bands.
bool ReadInBands(TjexOCR& Ocr, std::span<const uint8_t> Library, const std::vector<char16_t>& Characters,
                 bool Repair, WorkPool& Pool, std::vector<std::vector<GlyphResult>>& Lines);
// The same with the reader's own shared bytes, which the band engines hold
// rather than a copy each.
bool ReadInBands(TjexOCR& Ocr, const std::shared_ptr<const std::vector<uint8_t>>& Library,
                 const std::vector<char16_t>& Characters, bool Repair, WorkPool& Pool,
                 std::vector<std::vector<GlyphResult>>& Lines);

} // namespace jex::reader
