// Noise of scanned pages: a scanner's optics blur the strokes and its sensor
// puts grain on the ground. Otsu's level then falls in the blur around the
// strokes, which thickens them until counters close ("e" reads "o", "n"
// "rt"); a level between the ground and the strokes' core keeps them at
// their printed width.
#pragma once

#include "GreyImage.h"

#include <cstdint>

namespace jex::reader {

// A ground whose grey spreads by more than this many levels is noisy: drawn
// pages have a spread of 0 (or under 1 where a gradient runs), a 300 dpi
// scan some 4 to 15.
inline constexpr double NoisyGround = 3.0;

// How far from the strokes' core towards the ground a noisy page is cut:
// under half, as thin strokes blurred never reach the full ink of the core.
// (0.5 and 0.3 both read scan-like copies of printed pages some 5 points
// worse.)
inline constexpr double StrokeLevel = 0.4;

// The level to binarise a noisy page at (dark ink on a Ground): StrokeLevel
// of the way from the core of the strokes (the darkest tenth of what Otsu's
// level Otsu takes for ink) to the ground; never above Otsu's level.
uint8_t StrokeLevelOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu);

} // namespace jex::reader
