// Internal to the X11 backend: the canvas controls paint on in a window.
// Clipping, font choice and picture blending happen here; the pixels go to
// the display connection of the loaded X11 module.
#pragma once

#include "X11Connection.h"

#include "vcl/Canvas.h"

namespace vcl::x11 {

class TX11Canvas : public TCanvas {
public:
    // Paints one frame of Width x Height on Connection, between its
    // BeginPaint and EndPaint.
    TX11Canvas(TX11Connection& Connection, int Width, int Height);

    void FillRect(const TRect& R, TColor Color) override;
    void TextOut(int X, int Y, std::u16string_view Text, const TFont& Font) override;
    void StretchDraw(const TRect& R, const TBitmap& Bitmap, bool Transparent) override;

private:
    // R translated by the origin and cut to the clip and the frame.
    TRect Visible(const TRect& R) const;

    TX11Connection& FConnection;
    int FWidth;
    int FHeight;
};

} // namespace vcl::x11
