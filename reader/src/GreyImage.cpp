// Converting between palette images and plain grey pages.
#include "GreyImage.h"

#include "RowChunks.h"
#include "WorkPool.h"
#include "jexImageColor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace jex::reader {

GreyImage LuminanceOf(const TjexImage& Image)
{
    return LuminanceOf(Image, rtl::TRect{0, 0, Image.GetWidth(), Image.GetHeight()});
}

GreyImage LuminanceOf(const TjexImage& Image, const rtl::TRect& Within)
{
    // The engine's own luminance weights, so that a grey page reads alike.
    std::array<uint8_t, 256> Lum{};
    bool Identity = true;
    for (size_t I = 0; I < 256; ++I) {
        const auto& P = Image.Palette()[I];
        Lum[I] = uint8_t(std::clamp((299 * P.Red + 587 * P.Green + 114 * P.Blue + 500) / 1000, 0, 255));
        Identity = Identity && Lum[I] == I;
    }
    GreyImage Grey(Within.Right - Within.Left, Within.Bottom - Within.Top);
    for (int32_t Y = 0; Y < Grey.Height; ++Y) {
        const uint8_t* In = Image.GetScanLine(Within.Top + Y) + Within.Left;
        uint8_t* Out = Grey.Row(Y);
        // A grey palette, as decoded grey pages have, is its own luminance.
        if (Identity) {
            std::copy_n(In, size_t(Grey.Width), Out);
            continue;
        }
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

namespace {

// Histogram of the greys of P[0, N), added to.
void CountGreys(const uint8_t* P, size_t N, std::array<uint64_t, 256>& Histogram)
{
    size_t I = 0;
    // Eight pixels of one grey, as a page's ground mostly is, count at once.
    for (; I + 8 <= N; I += 8) {
        uint64_t Eight = 0;
        std::memcpy(&Eight, P + I, 8);
        if (Eight == uint64_t(P[I]) * 0x0101010101010101u) {
            Histogram[P[I]] += 8;
            continue;
        }
        for (size_t J = I; J < I + 8; ++J)
            ++Histogram[P[J]];
    }
    for (; I < N; ++I)
        ++Histogram[P[I]];
}

} // namespace

uint8_t OtsuLevelOf(const GreyImage& Grey)
{
    // A large page in bands of rows, each into a histogram of its own.
    WorkPool& Pool = WorkPool::Shared();
    const auto Bands = RowBands(Grey.Height, 1, Grey.Pixels.size(), Pool);
    std::vector<std::array<uint64_t, 256>> Histograms(std::max<size_t>(1, Bands.size()));
    ForEachBand(Pool, Bands.size(), [&](size_t B) {
        const size_t From = size_t(Bands[B].first) * size_t(Grey.Width), To = size_t(Bands[B].second) * size_t(Grey.Width);
        CountGreys(Grey.Pixels.data() + From, To - From, Histograms[B]);
    });
    std::array<uint64_t, 256> Histogram{};
    for (const auto& H : Histograms)
        for (size_t I = 0; I < 256; ++I)
            Histogram[I] += H[I];
    return uint8_t(std::min<uint16_t>(TjexImageColor::OtsuLevel(Histogram), 255));
}

} // namespace jex::reader
