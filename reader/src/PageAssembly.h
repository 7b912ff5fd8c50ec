// One page from the regions read one by one: glyphs put back into the
// image's pixels, the regions (and the pieces of a region that another sits
// inside) in reading order as blocks, and the lines of each block numbered
// into paragraphs.
#pragma once

#include "PagePreparation.h"
#include "Reading.h"

#include <vector>

namespace jex::reader {

// Parts[i] is what was read of Prepared.Regions[i], in its own pixels.
// Width, Height and Threshold are left to the caller.
PageResult AssemblePage(std::vector<PageResult> Parts, const PreparedPage& Prepared);

// Numbers the paragraphs of each block of Page's lines, in place.
void NumberParagraphsOf(PageResult& Page);

} // namespace jex::reader
