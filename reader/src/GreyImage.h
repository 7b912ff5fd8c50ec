// A plain grey page as the preparation stages work on it: one byte of
// luminance per pixel, 0 black to 255 white, whatever palette the image had.
#pragma once

#include "jexImage.h"
#include "rtl/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jex::reader {

struct GreyImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels; // row by row

    GreyImage() = default;
    GreyImage(int32_t W, int32_t H, uint8_t Fill = 255)
        : Width(W), Height(H), Pixels(size_t(W) * size_t(H), Fill)
    {
    }
    uint8_t At(int32_t X, int32_t Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
    uint8_t& At(int32_t X, int32_t Y) { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
    const uint8_t* Row(int32_t Y) const { return Pixels.data() + size_t(Y) * size_t(Width); }
    uint8_t* Row(int32_t Y) { return Pixels.data() + size_t(Y) * size_t(Width); }
};

// The luminance of every pixel of an IF_GREY8 image through its palette.
GreyImage LuminanceOf(const TjexImage& Image);
// The same of the part Within (half-open, inside the image) alone.
GreyImage LuminanceOf(const TjexImage& Image, const rtl::TRect& Within);

// An IF_GREY8 image with a grey palette holding Grey's pixels.
std::unique_ptr<TjexImage> ToPaletteImage(const GreyImage& Grey);

// Otsu's level of Grey: pixels below it are one class, the rest the other.
uint8_t OtsuLevelOf(const GreyImage& Grey);

} // namespace jex::reader
