// Paragraphs of a block of lines: a blank line's worth of room between two
// lines starts a new paragraph, as a reader sees it.
#pragma once

#include "Tuning.h"
#include "rtl/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace jex::reader {

// The paragraph of each line (from 0), for lines given top to bottom by
// their boxes (inclusive; none for a line without glyphs, which stays in the
// paragraph before). A gap between two boxes starts a paragraph when it is
// at least ParagraphGap of the typical line's height and at least twice the
// typical gap: a blank line between single-spaced lines, not every line of
// double-spaced text.
std::vector<int32_t> NumberParagraphs(const std::vector<std::optional<rtl::TRect>>& Lines);

using paragraphs::ParagraphGap;

} // namespace jex::reader
