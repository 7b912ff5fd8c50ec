// Pixel storage, palette and nearest-colour search of TjexImage.
#include "jexImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace jex {

int TjexImage::BytesPerPixel(TjexImageFormat Format)
{
    switch (Format) {
    case IF_GREY8: return 1;
    case IF_RGB24: return 3;
    case IF_RGBA32: return 4;
    // IF_NONE ends here: with 0 bytes per pixel no storage is allocated, and GetScanLine gives
    // nullptr at any size.
    default: return 0;
    }
}

void TjexImage::Reallocate()
{
    // A row must fit BytesPerLine's 32 bits, also in an image of no rows.
    const uint64_t line = uint64_t(uint32_t(FWidth)) * uint64_t(BytesPerPixel(FFormat));
    // Rounds up to a multiple of 4: a row of 5 IF_RGB24 pixels has 15 bytes and takes 16.
    const uint64_t stride = FBottomUp ? (line + 3) / 4 * 4 : line;
    // Cannot wrap: with both sizes at most 2^31 - 1 and 4 bytes per pixel, the product stays just
    // below 2^64.
    const uint64_t bytes = stride * uint64_t(uint32_t(FHeight));
    if (line > uint64_t(INT32_MAX) || bytes > MaxPixelBytes)
        throw std::bad_alloc();
    FPixels.assign(size_t(bytes), 0);
    // Set only after assign, which may throw, so that a failed call leaves the old stride for the
    // layout Relayout restores.
    FStride = size_t(stride);
}

void TjexImage::SetWidth(int32_t Width)
{
    SetSize(Width, FHeight);
}

void TjexImage::SetHeight(int32_t Height)
{
    SetSize(FWidth, Height);
}

void TjexImage::Relayout(int32_t Width, int32_t Height, TjexImageFormat Format, bool BottomUp)
{
    // The old layout comes back when the new one cannot be allocated.
    const int32_t oldW = FWidth, oldH = FHeight;
    const TjexImageFormat oldFormat = FFormat;
    const bool oldBottomUp = FBottomUp;
    // Reallocate reads these fields, so they are set before it runs; clamping keeps its unsigned
    // casts from turning a negative size into a huge one.
    FWidth = std::max(Width, 0);
    FHeight = std::max(Height, 0);
    FFormat = Format;
    FBottomUp = BottomUp;
    try {
        Reallocate();
    } catch (...) {
        FWidth = oldW;
        FHeight = oldH;
        FFormat = oldFormat;
        FBottomUp = oldBottomUp;
        throw;
    }
}

// An unchanged size is not skipped: this call, like the setters below, still clears the pixels.
void TjexImage::SetSize(int32_t Width, int32_t Height) { Relayout(Width, Height, FFormat, FBottomUp); }

void TjexImage::SetImageFormat(TjexImageFormat Format) { Relayout(FWidth, FHeight, Format, FBottomUp); }

void TjexImage::SetBottomUp(bool Value) { Relayout(FWidth, FHeight, FFormat, Value); }

void TjexImage::FillAll(uint8_t Value)
{
    // Covers the padding of bottom-up rows as well.
    std::fill(FPixels.begin(), FPixels.end(), Value);
}

void TjexImage::SetPaletteEntry(int Index, TjexPaletteEntry Entry)
{
    if (Index >= 0 && Index < int(FPalette.size()))
        FPalette[size_t(Index)] = Entry;
}

void TjexImage::CreateGreyPalette()
{
    for (int i = 0; i < 256; ++i)
        FPalette[size_t(i)] = TjexPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i)};
}

int32_t TjexImage::GetNearestPaletteIndex(rtl::TColor Color) const
{
    const int r = rtl::GetRValue(Color), g = rtl::GetGValue(Color), b = rtl::GetBValue(Color);
    int32_t best = 0;
    // Negative means no entry measured yet, so entry 0 is taken first.
    long bestDist = -1;
    for (int i = 0; i < 256; ++i) {
        const TjexPaletteEntry& e = FPalette[size_t(i)];
        const long dr = e.Red - r, dg = e.Green - g, db = e.Blue - b;
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie. With a grey palette, colour (10,
        // 10, 13) is 9 from entry 10, 6 from entry 11 and 9 from entry 12, giving 11.
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

} // namespace jex
