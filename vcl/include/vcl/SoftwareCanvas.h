// A canvas that paints into a TBitmap in memory, text rendered with FreeType.
// The headless backend paints through it; tests read its pixels.
#pragma once

#include "vcl/Canvas.h"

namespace vcl {

class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& Target);

    void FillRect(const TRect& R, TColor Color) override;
    void TextOut(int X, int Y, std::u16string_view Text, const TFont& Font) override;
    void StretchDraw(const TRect& R, const TBitmap& Bitmap, bool Transparent) override;

private:
    void Blend(int X, int Y, uint32_t RGB, int Coverage); // surface coordinates, coverage 0..255
    TBitmap& FTarget;
};

} // namespace vcl
