// TjexImage: an image with scan-line access and, for IF_GREY8, a palette.
// Thresholding lives in jexImageColor.h.
#pragma once

#include "jexImagingTypes.h"

#include "rtl/Component.h"
#include "rtl/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jex {

class TjexImage : public rtl::TObject {
public:
    // Images larger than this many bytes of pixels are refused with
    // std::bad_alloc instead of being attempted.
    static constexpr uint64_t MaxPixelBytes = uint64_t(1) << 32;

    TjexImage() = default;

    int32_t GetWidth() const { return FWidth; }
    int32_t GetHeight() const { return FHeight; }
    // The pixels are reallocated and cleared to 0; negative sizes count as 0.
    void SetWidth(int32_t Width);
    void SetHeight(int32_t Height);
    void SetSize(int32_t Width, int32_t Height);

    TjexImageFormat GetImageFormat() const { return FFormat; }
    // Changing the format reallocates and clears the pixels.
    void SetImageFormat(TjexImageFormat Format);
    static int BytesPerPixel(TjexImageFormat Format);
    int32_t BytesPerLine() const { return FWidth * BytesPerPixel(FFormat); }

    // Row Row's bytes, leftmost pixel first; nullptr for a row outside the image.
    uint8_t* GetScanLine(int32_t Row);
    const uint8_t* GetScanLine(int32_t Row) const;

    // Every pixel byte becomes Value.
    void FillAll(uint8_t Value);

    // The 256-entry palette of IF_GREY8 images (kept for other formats too).
    const std::array<TjexPaletteEntry, 256>& Palette() const { return FPalette; }
    void SetPaletteEntry(int Index, TjexPaletteEntry Entry);
    // Index i becomes the grey (i, i, i).
    void CreateGreyPalette();
    // Index of the palette entry nearest to Color in RGB space (squared
    // distance); the lowest index wins a tie.
    int32_t GetNearestPaletteIndex(rtl::TColor Color) const;

private:
    void Reallocate();

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TjexImageFormat FFormat = IF_NONE;
    std::vector<uint8_t> FPixels;
    std::array<TjexPaletteEntry, 256> FPalette{};
};

} // namespace jex
