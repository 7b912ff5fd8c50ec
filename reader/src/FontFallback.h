// The library a page is read with when no sample told the fonts apart (no
// candidate's sample read a glyph): the one trained nearest the page's line
// height, not the set's first entry, which is a terminal font of 20 px.
#pragma once

#include "FontSet.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace jex::reader {

// LineHeight: the page's typical text line as the libraries see it; none
// when the page shows no text line, and then the first entry (of Family,
// when given). Family, when given, limits the choice to the entries it
// names. Set must not be empty.
size_t FallbackFont(const FontSet& Set, std::optional<int32_t> LineHeight, const std::vector<size_t>& Family);

} // namespace jex::reader
