// The order in which a page's text regions are read: a region above another
// first, regions side by side from left to right, by cuts through the gaps
// between them (the XY cut).
#pragma once

#include "rtl/Types.h"

#include <cstddef>
#include <vector>

namespace jex::reader {

// The indices of Boxes (inclusive rectangles) in reading order.
std::vector<size_t> ReadingOrder(const std::vector<rtl::TRect>& Boxes);

} // namespace jex::reader
