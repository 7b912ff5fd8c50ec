// Drawing on a colour picture; labels come from FontRenderer.
#include "Canvas.h"

#include "FontRender.h"
#include "Command.h"
#include "jexImageIO.h"

#include <algorithm>

namespace jex::tools {

Canvas::Canvas(int32_t W, int32_t H)
{
    // The signs are tested first, because a negative size cast to uint64_t would turn huge. The
    // product is taken in 64 bits: 70000 x 70000 is 4,900,000,000, which an int32_t cannot hold.
    if (W <= 0 || H <= 0 || uint64_t(W) * uint64_t(H) > MaxImagePixels)
        throw ToolError("the picture would be too large (" + std::to_string(W) + "x" + std::to_string(H) +
                        " pixels)");
    FImage = std::make_unique<TjexImage>();
    FImage->SetImageFormat(IF_RGB24);
    FImage->SetSize(W, H);
    FImage->FillAll(255);
}

Canvas::~Canvas() = default;

void Canvas::Set(int32_t X, int32_t Y, Rgb C)
{
    // Frame, DashedColumn and Label's callers may pass positions off the edge; a frame around a
    // box at column 0 starts at -1. Without this test the row pointer would leave the image.
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return;
    uint8_t* P = FImage->GetScanLine(Y) + size_t(X) * 3;
    // A pixel is stored blue first, so Label must blend in the same order.
    P[0] = C.B;
    P[1] = C.G;
    P[2] = C.R;
}

void Canvas::Fill(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, Rgb C)
{
    // Clipping here keeps the loops to visible pixels. A rectangle wholly outside ends with Left >
    // Right or Top > Bottom and draws nothing.
    Left = std::max(Left, 0);
    Top = std::max(Top, 0);
    Right = std::min(Right, Width() - 1);
    Bottom = std::min(Bottom, Height() - 1);
    for (int32_t Y = Top; Y <= Bottom; ++Y)
        for (int32_t X = Left; X <= Right; ++X)
            Set(X, Y, C);
}

void Canvas::Frame(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, Rgb C)
{
    for (int32_t X = Left; X <= Right; ++X) {
        Set(X, Top, C);
        Set(X, Bottom, C);
    }
    for (int32_t Y = Top; Y <= Bottom; ++Y) {
        Set(Left, Y, C);
        Set(Right, Y, C);
    }
}

void Canvas::DashedColumn(int32_t X, int32_t Top, int32_t Bottom, Rgb C)
{
    // Two rows on, two off, counted from Top: with Top 10, rows 10, 11, 14 and 15 are painted.
    for (int32_t Y = Top; Y <= Bottom; ++Y)
        if ((Y - Top) % 4 < 2)
            Set(X, Y, C);
}

FontRenderer* Canvas::Font(int PixelSize)
{
    PixelSize = std::clamp(PixelSize, FontRenderer::MinPixelSize, FontRenderer::MaxPixelSize);
    auto It = FFonts.find(PixelSize);
    if (It == FFonts.end()) {
        std::unique_ptr<FontRenderer> F;
        try {
            F = std::make_unique<FontRenderer>("DejaVu Sans Mono", PixelSize);
        } catch (const ToolError&) {
            // No such font here: pictures go without labels.
        }
        // A failed lookup is stored as null too, so later labels at that size don't search again.
        It = FFonts.emplace(PixelSize, std::move(F)).first;
    }
    return It->second.get();
}

bool Canvas::HasFont(int PixelSize)
{
    return Font(PixelSize) != nullptr;
}

int32_t Canvas::Label(int32_t X, int32_t Y, const std::u32string& Text, int PixelSize, Rgb C)
{
    FontRenderer* F = Font(PixelSize);
    if (!F || Text.empty())
        return 0;
    std::u32string Drawable;
    // A line break also becomes '?', which keeps the label on one line.
    for (const char32_t Ch : Text)
        Drawable += (Ch != '\n' && F->CanRender(Ch)) ? Ch : U'?';
    RenderedText R;
    try {
        RenderStyle Style;
        Style.Margin = 0;
        R = F->Render(Drawable, Style);
    } catch (const ToolError&) {
        return 0;
    }
    const TjexImage& L = *R.Image;
    // Coverage blends the label colour over what is there.
    for (int32_t Row = 0; Row < L.GetHeight(); ++Row) {
        const uint8_t* In = L.GetScanLine(Row);
        const int32_t Yo = Y + Row;
        if (Yo < 0 || Yo >= Height())
            continue;
        for (int32_t Col = 0; Col < L.GetWidth(); ++Col) {
            // The rendered text is dark on white, so 255 means no ink.
            const int Ink = 255 - In[Col];
            const int32_t Xo = X + Col;
            if (Ink == 0 || Xo < 0 || Xo >= Width())
                continue;
            uint8_t* P = FImage->GetScanLine(Yo) + size_t(Xo) * 3;
            // The weights add up to 255, so the result stays in a byte: 230 at ink 102 over 255
            // gives (23460 + 39015) / 255 = 245.
            P[0] = uint8_t((C.B * Ink + P[0] * (255 - Ink)) / 255);
            P[1] = uint8_t((C.G * Ink + P[1] * (255 - Ink)) / 255);
            P[2] = uint8_t((C.R * Ink + P[2] * (255 - Ink)) / 255);
        }
    }
    return L.GetWidth();
}

} // namespace jex::tools
