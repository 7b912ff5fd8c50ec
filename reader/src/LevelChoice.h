// Choosing the binarisation level of a noisy region by reading it: a sample
// of its lines is read at each level ScanNoise offers, and the level whose
// glyphs match the library best reads the region. Too dark a level breaks
// thin strokes into pieces that match nothing well; too light a level runs
// strokes together and closes counters; both raise the match error.
#pragma once

#include "Reading.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace jex::reader {

// Lines read to choose a level: enough glyphs that one odd word does not
// decide, few enough that trying every level costs less than a page.
inline constexpr size_t LevelSampleLines = 4;
// The most rows a sample spans: four lines of 14-point print at 300 dpi
// (some 80 rows a line with its spacing) and the room around them. Where
// heavy grain joins the lines' row bands into a few tall ones, the sample
// found is most of the page; its middle rows are read instead.
inline constexpr int32_t LevelSampleMostRows = 384;

// The mean match error of a reading's glyphs, a glyph that matched nothing
// counting 1; none for a reading without glyphs.
std::optional<double> MeanMatchError(const PageResult& Page);

// Reads the part of Region that Rows (half-open, Region's pixels) spans at
// the given level.
using ReadAtLevel = std::function<PageResult(uint8_t Level, const TRect& Rows)>;

// The level of Levels whose reading of a sample of Region's lines (at most
// LevelSampleMostRows of them) has the least mean match error (the lower level on a tie); Fallback where Region
// holds no lines or no level reads a glyph, and Levels' one level where it
// holds one.
uint8_t ChooseLevel(const TjexImage& Region, const std::vector<uint8_t>& Levels, uint8_t Fallback,
                    const ReadAtLevel& Read);

} // namespace jex::reader
