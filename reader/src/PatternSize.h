// The pattern size of a new glyph library as the user writes it
// (--glyph-size of train and font): one grammar for every command.
#pragma once

#include <cstdint>
#include <string_view>

namespace jex::reader {

struct PatternSize {
    uint16_t Width = 0;
    uint16_t Height = 0;
};

// "WIDTHxHEIGHT" ('x' or 'X' between two decimal numbers, nothing else),
// each side from 3 to TjexOCR::MaxFilePatternSide. Throws OptionError naming
// --glyph-size, the grammar and Text otherwise.
PatternSize ParsePatternSize(std::string_view Text);

} // namespace jex::reader
