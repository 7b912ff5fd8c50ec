// TjexImage: an image with scan-line access and, for IF_GREY8, a palette.
// Rows are reached only through GetScanLine: they are back to back by
// default, or stored as a device-independent bitmap holds them (see
// SetBottomUp). Thresholding lives in jexImageColor.h.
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
    // The pixel bytes of one row; rows may lie further apart than this.
    int32_t BytesPerLine() const { return FWidth * BytesPerPixel(FFormat); }

    // Rows stored last row first, each padded to whole 32-bit words, as a
    // device-independent bitmap holds them; off by default. Changing it
    // reallocates and clears the pixels.
    bool BottomUp() const { return FBottomUp; }
    void SetBottomUp(bool Value);

    // Row Row's bytes, leftmost pixel first; nullptr for a row outside the image.
    // Inline: readers call it once per row of every glyph.
    uint8_t* GetScanLine(int32_t Row)
    {
        if (Row < 0 || Row >= FHeight || FPixels.empty())
            return nullptr;
        const size_t stored = FBottomUp ? size_t(FHeight - 1 - Row) : size_t(Row);
        return FPixels.data() + stored * FStride;
    }
    const uint8_t* GetScanLine(int32_t Row) const { return const_cast<TjexImage*>(this)->GetScanLine(Row); }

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
    // Sets the layout and reallocates, or keeps the old one and rethrows.
    void Relayout(int32_t Width, int32_t Height, TjexImageFormat Format, bool BottomUp);

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TjexImageFormat FFormat = IF_NONE;
    bool FBottomUp = false;
    size_t FStride = 0; // bytes from the start of one stored row to the next
    std::vector<uint8_t> FPixels;
    std::array<TjexPaletteEntry, 256> FPalette{};
};

} // namespace jex
