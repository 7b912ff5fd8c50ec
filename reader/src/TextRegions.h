// Text regions of a page: the areas of one even ground that hold ink, each to
// be binarised at its own level. A whole-screen screenshot holds a desktop,
// windows and a terminal; a scan a dark lid around the paper; a web page a
// dark code block inside a light one. Read as one image, the dark parts bind
// everything into one glyph.
#pragma once

#include "GreyImage.h"
#include "rtl/Types.h"

#include <cstdint>
#include <vector>

namespace jex::reader {

struct TextRegion {
    rtl::TRect Rect;        // half-open, in the page's pixels
    uint8_t Ground = 255;   // the grey of the region's ground
    bool LightOnDark = false;
    // Areas inside Rect that belong to other regions or to no text: painted
    // with Ground before the region is read.
    std::vector<rtl::TRect> Blank;
    // The spread of the ground's grey in its blank parts (0 on a drawn page,
    // some levels on a scan).
    double Noise = 0.0;
};

// Tiles of this many pixels are the unit of the ground map: small enough for
// the margin of a terminal window, large enough to hold ground around the
// strokes of text up to some 60 pixels high.
inline constexpr int32_t RegionTile = 16;
// Two neighbouring tiles share a ground when their commonest greys fall into
// the same or the next bin of 8 levels: a gradient or uneven light moves the
// ground by less from one tile to the next, while a terminal's #1e1e1e on a
// black desktop is three bins away.
inline constexpr int RegionGroundStep = 8;
// A pixel is of a ground when it is this close to it: looser than scan
// noise and a gradient across a window move it.
inline constexpr int RegionGroundTolerance = 20;
// A pixel is ink when it is this far from its ground.
inline constexpr int RegionInkContrast = 48;

// The regions of Page that hold ink, at most MaxRegions of them (the largest).
std::vector<TextRegion> FindTextRegions(const GreyImage& Page);

inline constexpr size_t MaxRegions = 32;

} // namespace jex::reader
