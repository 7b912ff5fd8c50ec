// Whether the lines of a font choice's sample reach below their baseline
// (g j p q y, a slash, a serif Q's tail): a line without any, of capitals and digits alone
// (a receipt, a table), measures its cap height, lower than the full line
// the set's heights are taken on, so that sizes a quarter larger are tried
// too. Told from the ink, not from what a library read: a library of the
// wrong size read a receipt's hyphens as underscores, and its text then
// said the line reached below.
#pragma once

#include "FontIdentify.h"

#include "jexImage.h"

#include <vector>

namespace jex::reader {

// Bands: text lines of Image (rows that hold ink, as TextRowBands gives
// them), of which those within the rows of Sample are looked at. True when
// one of them has a tail of sparse rows under its body
// (the rows of which at least half as much ink as its densest row holds)
// as deep as a descender: at least two rows and DescentShare of the body.
bool LinesReachBelowBaseline(const TjexImage& Image, const std::vector<RowBand>& Bands, const RowBand& Sample);

// Descenders reach 0.21 to 0.24 em below the baseline, 0.28 to 0.31 of a
// body from the ascenders' top (0.44 of one of x-height letters alone); a
// comma's tail under a line of capitals 0.10 to 0.13 em, 0.14 to 0.18 of
// the cap height: between the two.
inline constexpr double DescentShare = 0.22;

} // namespace jex::reader
