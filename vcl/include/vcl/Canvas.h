// The drawing surface controls paint on, in the control's client coordinates.
// The software canvas (SoftwareCanvas.h) and the X11 backend implement it.
#pragma once

#include "vcl/Bitmap.h"
#include "vcl/Font.h"

#include "rtl/Types.h"

#include <string_view>

namespace vcl {

using rtl::TRect;

class TCanvas {
public:
    virtual ~TCanvas() = default;

    // Rectangles are half-open: Right and Bottom are one past the last pixel.
    virtual void FillRect(const TRect& R, TColor Color) = 0;
    // One line of text whose cell starts at (X, Y) (Y is the top of the line).
    virtual void TextOut(int X, int Y, std::u16string_view Text, const TFont& Font) = 0;
    // The bitmap scaled to R. When Transparent its alpha blends it over what
    // is already painted; otherwise it is painted opaque.
    virtual void StretchDraw(const TRect& R, const TBitmap& Bitmap, bool Transparent) = 0;

    // Translation and clipping, set by whoever walks the controls.
    void SetOrigin(int X, int Y) { FOriginX = X; FOriginY = Y; }
    int OriginX() const { return FOriginX; }
    int OriginY() const { return FOriginY; }
    // In surface coordinates.
    void SetClip(const TRect& R) { FClip = R; }
    const TRect& Clip() const { return FClip; }

    // Convenience on top of FillRect: a one-pixel frame, light on top and left.
    void Frame3D(TRect& R, TColor TopLeft, TColor BottomRight, int Width);

protected:
    int FOriginX = 0;
    int FOriginY = 0;
    TRect FClip{0, 0, 1 << 20, 1 << 20};
};

} // namespace vcl
