// Converting between palette images and plain grey pages.
#include "GreyImage.h"

#include "jexImageColor.h"

#include <algorithm>
#include <array>

namespace jex::reader {

GreyImage LuminanceOf(const TjexImage& Image)
{
    // The engine's own luminance weights, so that a grey page reads alike.
    std::array<uint8_t, 256> Lum{};
    for (size_t I = 0; I < 256; ++I) {
        const auto& P = Image.Palette()[I];
        Lum[I] = uint8_t(std::clamp((299 * P.Red + 587 * P.Green + 114 * P.Blue + 500) / 1000, 0, 255));
    }
    GreyImage Grey(Image.GetWidth(), Image.GetHeight());
    for (int32_t Y = 0; Y < Grey.Height; ++Y) {
        const uint8_t* In = Image.GetScanLine(Y);
        uint8_t* Out = Grey.Row(Y);
        for (int32_t X = 0; X < Grey.Width; ++X)
            Out[X] = Lum[In[X]];
    }
    return Grey;
}

std::unique_ptr<TjexImage> ToPaletteImage(const GreyImage& Grey)
{
    auto Out = std::make_unique<TjexImage>();
    Out->SetImageFormat(IF_GREY8);
    Out->SetSize(Grey.Width, Grey.Height);
    Out->CreateGreyPalette();
    for (int32_t Y = 0; Y < Grey.Height; ++Y)
        std::copy_n(Grey.Row(Y), size_t(Grey.Width), Out->GetScanLine(Y));
    return Out;
}

uint8_t OtsuLevelOf(const GreyImage& Grey)
{
    std::array<uint64_t, 256> Histogram{};
    for (const uint8_t P : Grey.Pixels)
        ++Histogram[P];
    return uint8_t(std::min<uint16_t>(TjexImageColor::OtsuLevel(Histogram), 255));
}

} // namespace jex::reader
