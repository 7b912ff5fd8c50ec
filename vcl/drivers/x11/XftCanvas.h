// Internal to the X11 backend: a canvas on an X drawable. Rectangles through
// Xlib, text through Xft on the face and size the font metrics use, pictures
// blended in memory and put on the drawable.
#pragma once

#include "vcl/Canvas.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <map>
#include <string>
#include <tuple>

namespace vcl::x11 {

// Xft fonts opened for one display, released with it.
class TXftFontCache {
public:
    explicit TXftFontCache(Display* D) : FDisplay(D) {}
    ~TXftFontCache();
    TXftFontCache(const TXftFontCache&) = delete;
    TXftFontCache& operator=(const TXftFontCache&) = delete;
    // nullptr when Xft cannot open the face.
    XftFont* Get(const TFont& Font);

private:
    Display* FDisplay;
    std::map<std::tuple<std::string, int, int>, XftFont*> FFonts;
};

class TXftCanvas : public TCanvas {
public:
    TXftCanvas(Display* D, Drawable Target, int Width, int Height, TXftFontCache& Fonts);
    ~TXftCanvas() override;
    TXftCanvas(const TXftCanvas&) = delete;
    TXftCanvas& operator=(const TXftCanvas&) = delete;

    void FillRect(const TRect& R, TColor Color) override;
    void TextOut(int X, int Y, std::u16string_view Text, const TFont& Font) override;
    void StretchDraw(const TRect& R, const TBitmap& Bitmap, bool Transparent) override;

private:
    // R translated by the origin and cut to the clip and the drawable.
    TRect Visible(const TRect& R) const;
    unsigned long Pixel(TColor Color) const;

    Display* FDisplay;
    Drawable FTarget;
    int FWidth;
    int FHeight;
    TXftFontCache& FFonts;
    GC FGC = nullptr;
    XftDraw* FDraw = nullptr;
};

} // namespace vcl::x11
