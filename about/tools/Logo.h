// The package's picture, drawn by code at any size: a printed page with lines
// of text under a magnifying glass. The palette bitmap, the main icon and the
// about box picture are this one drawing at 24, 32 and 96 pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace jex::rc {

// Pixels 0xAARRGGBB, top row first; alpha 0 outside the drawing.
std::vector<uint32_t> DrawLogo(int Size);

} // namespace jex::rc
