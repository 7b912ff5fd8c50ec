// Small images drawn in code for the tests of the imaging layer, the engine
// and the tools.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace jex::test {

// A white IF_GREY8 image with a grey palette (index 0 black, 255 white).
inline std::unique_ptr<TjexImage> BlankImage(int32_t w, int32_t h, uint8_t paper = 255)
{
    auto img = std::make_unique<TjexImage>();
    img->SetImageFormat(IF_GREY8);
    img->CreateGreyPalette();
    img->SetSize(w, h);
    img->FillAll(paper);
    return img;
}

// Ink (index 0) in the inclusive box from (x0, y0) to (x1, y1).
inline void Ink(TjexImage& img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t ink = 0)
{
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            img.GetScanLine(y)[x] = ink;
}

// Draws rows of text art at (x0, y0): '#' is ink, anything else paper.
inline void Draw(TjexImage& img, int32_t x0, int32_t y0, std::initializer_list<const char*> rows,
                 uint8_t ink = 0)
{
    int32_t y = y0;
    for (const char* row : rows) {
        for (int32_t x = 0; row[x]; ++x)
            if (row[x] == '#')
                img.GetScanLine(y)[x0 + x] = ink;
        ++y;
    }
}

} // namespace jex::test
