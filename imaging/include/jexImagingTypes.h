// Types of the imaging library: formats, thresholding methods, error codes and
// the vector pointers the engine passes around.
#pragma once

#include <cstdint>

namespace jex {

// Pixel formats. IF_GREY8 holds one palette index per pixel.
enum TjexImageFormat : uint8_t {
    IF_NONE = 0,   // no pixels yet
    IF_RGB24 = 1,  // three bytes per pixel: blue, green, red
    IF_RGBA32 = 2, // four bytes per pixel: blue, green, red, alpha
    IF_GREY8 = 3,  // one byte per pixel, an index into the 256-entry palette
};

// Thresholding methods of TjexImageColor::Threshold.
//   TH_FIXED: luminance below the level is black, the rest white.
//   TH_OTSU:  the level is chosen by Otsu's method on the luminance histogram
//             and written back through the level argument; then as TH_FIXED.
//   TH_NONE:  no thresholding: palette entries darker than mid-grey become
//             black, the others white, level untouched (for images that are
//             already two-coloured but use extra indices).
enum TjexThreshold : uint8_t {
    TH_FIXED = 0,
    TH_OTSU = 1,
    TH_NONE = 2,
};

// Error codes shared by the imaging library and its users.
enum TjexErrorCode : uint8_t {
    EC_OK = 0,
    EC_OUTOFMEMORY = 1,
    EC_BADPARAMETER = 2,
    EC_NOIMAGE = 3,
    EC_OPENFILE = 4,
    EC_CREATEFILE = 5,
    EC_READFILE = 6,
    EC_WRITEFILE = 7,
    EC_BADIMAGEFORMAT = 67,
};

using PVectorB = uint8_t*;
using PVectorI = int32_t*;

// One palette entry.
struct TjexPaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;

    friend bool operator==(const TjexPaletteEntry&, const TjexPaletteEntry&) = default;
};

} // namespace jex
