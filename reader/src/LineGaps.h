// The blank between neighbouring glyphs as a reader sees it, for the word-gap
// rule, where the glyphs' boxes mislead:
// - the hook of a j or the tail of a y reaches back under the letter before
//   it, so a word gap before it shrinks to a letter gap: each glyph spans
//   the columns of its ink on and above the baseline;
// - a 1 among tabular figures has as much room as the wider digits, so the
//   gaps beside it look like word gaps ("1 1.458"): that extra room is taken
//   off the gaps between it and a digit or a decimal mark;
// - in a monospaced font every glyph stands in a cell of one width, and a
//   narrow glyph's blank in its cell is no space ("[forecast]."): there the
//   gap is taken between the cells;
// - the arm of an f reaches over the gap after it, past its advance: that
//   gap widens by part of the arm.
#pragma once

#include "jexOCR.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace jex::reader {

struct GlyphColumns {
    int32_t Left = 0;
    int32_t Right = 0;
};

// Per rectangle (inclusive) of a letter (Characters, one per rectangle), the
// columns its ink of colour Ink spans on rows Top to the lower of Bottom and
// Baseline; its own columns for any other character, and when Baseline is
// below 0, or no ink lies there, or it lies outside the image. The tail of a
// comma is part of the mark: it stays.
std::vector<GlyphColumns> ColumnsOnAndAboveBaseline(const TjexImage& Image, uint8_t Ink,
                                                    const std::vector<TRect>& Rects,
                                                    std::u16string_view Characters, int64_t Baseline);

// The blank columns between each glyph and the next, negative when they overlap.
std::vector<int32_t> GapsBetween(const std::vector<GlyphColumns>& Columns);

// The arm of an f reaches over the gap after it, past the f's advance, so
// that a word gap after it ("of the") stands as close as other letters do:
// each gap between a glyph whose spelling (Characters, one per rectangle)
// ends in f and a letter or digit after it widens by a share of how far the
// glyph's columns (Columns, as ColumnsOnAndAboveBaseline gave them) reach
// past its ink on the rows between a quarter and a half of the line's
// x-height up, where an f is its stem alone (linegaps::ArmShareNum/Den). The
// x-height is the median height above Baseline of the line's x-height
// letters; nothing changes without a baseline or such letters. Gaps as
// GapsBetween gave them, one fewer than the glyphs.
void OpenGapsUnderArms(std::vector<int32_t>& Gaps, const TjexImage& Image, uint8_t Ink,
                       const std::vector<TRect>& Rects, const std::vector<GlyphColumns>& Columns,
                       std::u16string_view Characters, int64_t Baseline);

// Half the extra room a tabular 1 has: half of how much narrower the 1s are
// than the other digits (medians of the widths given), or 0 when either kind
// is missing or the 1s are less than two columns narrower, as in fonts whose
// 1 is as wide as its other digits or whose figures are not tabular.
double TabularOneRoom(const std::vector<int32_t>& OneWidths, const std::vector<int32_t>& DigitWidths);

// Takes Room off each side of a 1 that faces a digit or a decimal mark (a
// full stop or comma), in the gaps between Characters (one gap fewer).
void DiscountTabularOnes(std::vector<int32_t>& Gaps, std::u16string_view Characters, double Room);

// The median ink width of the glyphs of a page (its lines' columns) set in a
// monospaced font, or 0 for a proportional one or too few glyphs to tell.
// Neighbours closer than one and a half times their median distance from
// centre to centre stand in one word; in a monospaced font those distances
// stay near the width of a cell, and a narrow glyph stands as far from its
// neighbours as a wide one; in a proportional one they follow the glyphs'
// widths ("il" against "mw").
double MonospaceWidth(const std::vector<std::vector<GlyphColumns>>& Lines);

// Takes off each gap half of how much narrower than Width (the median
// glyph's width, from MonospaceWidth) each of its two glyphs is, and adds it
// for a wider one: every gap as if both glyphs filled their cells as the
// median glyph does. A touching pair (Characters) counts twice Width.
void DiscountCellRoom(std::vector<int32_t>& Gaps, const std::vector<GlyphColumns>& Columns,
                      std::u16string_view Characters, double Width);

} // namespace jex::reader
