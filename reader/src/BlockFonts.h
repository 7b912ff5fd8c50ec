// Pages whose regions are set in different fonts: a code block on its grey
// ground beside the page's serif text, a terminal window on a desktop. The
// page's library is chosen on its largest region; a region whose sample
// reads clearly worse with it than the page's own sample did gets a choice
// of its own (FontSetReader::ReadByRegion), and what each library read of
// its regions is put together into one page, the blocks in reading order.
#pragma once

#include "Reading.h"

#include <vector>

namespace jex::reader {

// A region's sample, read with the page's library at mean error Region,
// reads clearly worse than the page's own sample did at Page: twice the
// error and RegionMargin more. Neighbouring sizes of one face err within a
// fifth or so of each other and the right library some 0.01 to 0.03 on a
// clean sample, another design 0.1 and more (the font choice's rounds).
bool ReadsClearlyWorse(double Region, double Page);
inline constexpr double RegionWorse = 2.0;
inline constexpr double RegionMargin = 0.04;

// Parts: what each library read of its regions, with blocks numbered in
// its own reading order, and Fonts[i] the library of Parts[i]. One page of
// all their lines, blocks in reading order over the whole page, paragraphs
// numbered again, and BlockFonts the library of each block. Width, Height,
// Threshold and Font are left to the caller.
PageResult MergeReadings(std::vector<PageResult> Parts, const std::vector<FontUsed>& Fonts);

} // namespace jex::reader
