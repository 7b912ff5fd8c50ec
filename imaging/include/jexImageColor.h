// Image processing objects: the kernel base with source and result images, and
// the colour operations, of which the engine uses thresholding.
#pragma once

#include "jexImage.h"

#include "rtl/Component.h"

#include <array>
#include <cstdint>

namespace jex {

// Holds up to four source images and one result image; it owns none of them.
class TjexImageKernel : public rtl::TComponent {
public:
    static constexpr int MaxSources = 4;

    explicit TjexImageKernel(rtl::TComponent* AOwner = nullptr) : rtl::TComponent(AOwner) {}

    // An index outside 0 .. MaxSources - 1 is ignored.
    virtual void SetSourceImage(int Index, TjexImage* Image);
    TjexImage* GetSourceImage(int Index) const;
    void SetResImage(TjexImage* Image) { FResImage = Image; }
    TjexImage* GetResImage() const { return FResImage; }

protected:
    std::array<TjexImage*, MaxSources> FSources{};
    TjexImage* FResImage = nullptr;
};

class TjexImageColor : public TjexImageKernel {
public:
    using TjexImageKernel::TjexImageKernel;

    // Binarises source image 0 into the result image. The result is made
    // IF_GREY8 with the source's width, height and palette, and each pixel
    // becomes the source palette's index nearest to black or to white, so a
    // palette index chosen on the source names the same colour in the result.
    // A pixel whose luminance (0.299 R + 0.587 G + 0.114 B, 0 to 255) is below
    // Level is black. Sources in IF_RGB24 or IF_RGBA32 give a grey palette.
    // Arguments 3 and 4 are reserved (pass 1 and 1). Returns EC_OK, or
    // EC_NOIMAGE when a source or the result is missing.
    TjexErrorCode Threshold(TjexThreshold Method, uint16_t& Level, uint16_t Reserved1 = 1,
                            uint16_t Reserved2 = 1);

    // Otsu's level for a 256-bin histogram: the first level that maximises the
    // between-class variance of "below level" against "at or above level".
    static uint16_t OtsuLevel(const std::array<uint64_t, 256>& Histogram);
};

} // namespace jex
