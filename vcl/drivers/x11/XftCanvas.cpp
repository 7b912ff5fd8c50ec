// The X11 canvas: Xlib fills, Xft text, pictures blended in memory.
#include "XftCanvas.h"

#include "FontEngine.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace vcl::x11 {

// Draws fills, text and pictures on an X drawable in surface coordinates, adding the canvas origin
// to what callers pass. Fills and pictures are cut by Visible, text by an Xft clip rectangle. The
// canvas borrows its fonts from the cache, which keeps them open between canvases; so the cache
// must outlive each canvas using it, and the display must still be open when the cache closes its
// fonts.
TXftFontCache::~TXftFontCache()
{
    for (auto& [key, font] : FFonts)
        if (font)
            XftFontClose(FDisplay, font);
}

XftFont* TXftFontCache::Get(const TFont& Font)
{
    detail::TFaceChoice face = detail::FaceChoice(Font);
    auto key = std::make_tuple(face.File, face.Index, face.EmPixels);
    auto it = FFonts.find(key);
    if (it != FFonts.end())
        return it->second;
    XftFont* font = nullptr;
    // Opening by file and index keeps the glyphs those of the measured face. The size is cast
    // because the variadic call reads a double there.
    if (!face.File.empty())
        font = XftFontOpen(FDisplay, DefaultScreen(FDisplay), FC_FILE, FcTypeString,
                           reinterpret_cast<const FcChar8*>(face.File.c_str()), FC_INDEX, FcTypeInteger, face.Index,
                           FC_PIXEL_SIZE, FcTypeDouble, double(face.EmPixels), FC_ANTIALIAS, FcTypeBool, FcTrue,
                           nullptr);
    // A failure is stored as null too, so a face that cannot be opened is tried once, not at every
    // text call.
    FFonts.emplace(key, font);
    return font;
}

TXftCanvas::TXftCanvas(Display* D, Drawable Target, int Width, int Height, TXftFontCache& Fonts)
    : FDisplay(D), FTarget(Target), FWidth(Width), FHeight(Height), FFonts(Fonts)
{
    int screen = DefaultScreen(D);
    FGC = XCreateGC(D, Target, 0, nullptr);
    FDraw = XftDrawCreate(D, Target, DefaultVisual(D, screen), DefaultColormap(D, screen));
}

TXftCanvas::~TXftCanvas()
{
    if (FDraw)
        XftDrawDestroy(FDraw);
    XFreeGC(FDisplay, FGC);
}

TRect TXftCanvas::Visible(const TRect& R) const
{
    // With origin (100, 0), clip {0, 0, 120, 200} and a 640 by 480 drawable, {10, 10, 50, 30}
    // becomes {110, 10, 120, 30}. A rectangle wholly outside comes back with Left >= Right or Top
    // >= Bottom, which callers must test.
    return TRect{std::max({R.Left + FOriginX, FClip.Left, 0}), std::max({R.Top + FOriginY, FClip.Top, 0}),
                 std::min({R.Right + FOriginX, FClip.Right, FWidth}),
                 std::min({R.Bottom + FOriginY, FClip.Bottom, FHeight})};
}

unsigned long TXftCanvas::Pixel(TColor Color) const
{
    // True-colour visuals of depth 24/32 hold 0xRRGGBB.
    TColor rgb = ColorToRGB(Color);
    // TColor keeps red in the low byte, so the ends swap: clMaroon, 0x000080, becomes 0x800000.
    return (unsigned long)rtl::GetRValue(rgb) << 16 | (unsigned long)rtl::GetGValue(rgb) << 8 | rtl::GetBValue(rgb);
}

void TXftCanvas::FillRect(const TRect& R, TColor Color)
{
    TRect v = Visible(R);
    // Without this test a negative width would turn into a huge unsigned one.
    if (v.Left >= v.Right || v.Top >= v.Bottom)
        return;
    XSetForeground(FDisplay, FGC, Pixel(Color));
    XFillRectangle(FDisplay, FTarget, FGC, v.Left, v.Top, unsigned(v.Right - v.Left), unsigned(v.Bottom - v.Top));
}

void TXftCanvas::TextOut(int X, int Y, std::u16string_view Text, const TFont& Font)
{
    XftFont* font = FFonts.Get(Font);
    detail::TLineMetrics m = detail::LineMetrics(Font);
    // Y is the top of the line but Xft wants the baseline: Y 10, origin 20 and ascent 12 give 42.
    int x = X + FOriginX, baseline = Y + FOriginY + m.Ascent;
    TColor rgb = ColorToRGB(Font.Color());
    // Times 257 stretches 8 bits to the full 16: 255 becomes 65535.
    XRenderColor rc{uint16_t(rtl::GetRValue(rgb) * 257), uint16_t(rtl::GetGValue(rgb) * 257),
                    uint16_t(rtl::GetBValue(rgb) * 257), 0xFFFF};
    int screen = DefaultScreen(FDisplay);
    XftColor color;
    // The colour is allocated last, so an early return leaves none to free.
    if (!font || !FDraw ||
        !XftColorAllocValue(FDisplay, DefaultVisual(FDisplay, screen), DefaultColormap(FDisplay, screen), &rc, &color))
        return;
    XRectangle clip{short(FClip.Left), short(FClip.Top), uint16_t(std::max(0, FClip.Right - FClip.Left)),
                    uint16_t(std::max(0, FClip.Bottom - FClip.Top))};
    // XRectangle has 16-bit fields: the default clip side of 1 << 20 would be cut to 0 and hide
    // all text, so a huge clip becomes the whole drawable.
    if (FClip.Right - FClip.Left > 30000 || FClip.Bottom - FClip.Top > 30000)
        clip = XRectangle{0, 0, uint16_t(FWidth), uint16_t(FHeight)};
    XftDrawSetClipRectangles(FDraw, 0, 0, &clip, 1);
    std::u32string cps = detail::ToCodePoints(Text);
    std::vector<FcChar32> chars(cps.begin(), cps.end());
    XftDrawString32(FDraw, &color, font, x, baseline, chars.data(), int(chars.size()));
    XftColorFree(FDisplay, DefaultVisual(FDisplay, screen), DefaultColormap(FDisplay, screen), &color);
    // Lines from our own metrics, so they match what the layout measured.
    int width = detail::MeasureText(Font, Text);
    // Uses X and Y without the origin, because FillRect adds it.
    if (Font.Style() & FontStyle(fsUnderline))
        FillRect(TRect{X, Y + m.Ascent + m.UnderlinePos, X + width, Y + m.Ascent + m.UnderlinePos + m.UnderlineThickness},
                 Font.Color());
    if (Font.Style() & FontStyle(fsStrikeOut))
        FillRect(TRect{X, Y + m.Ascent - m.Ascent / 3, X + width, Y + m.Ascent - m.Ascent / 3 + m.UnderlineThickness},
                 Font.Color());
}

void TXftCanvas::StretchDraw(const TRect& R, const TBitmap& Bitmap, bool Transparent)
{
    TRect v = Visible(R);
    // The scale comes from the full rectangle, not the visible part, so clipping cuts the picture
    // instead of squeezing it.
    int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (Bitmap.Empty() || w <= 0 || h <= 0 || v.Left >= v.Right || v.Top >= v.Bottom)
        return;
    int vw = v.Right - v.Left, vh = v.Bottom - v.Top;
    // What is under the picture, to blend over when it is transparent.
    XImage* img = XGetImage(FDisplay, FTarget, v.Left, v.Top, unsigned(vw), unsigned(vh), AllPlanes, ZPixmap);
    if (!img)
        return;
    for (int y = 0; y < vh; ++y) {
        // Nearest source row: 16 rows drawn 32 high with the top 10 cut off start at 10 * 16 / 32
        // = 5. The 64-bit product cannot overflow.
        int sy = int(int64_t(v.Top - (R.Top + FOriginY) + y) * Bitmap.Height() / h);
        for (int x = 0; x < vw; ++x) {
            int sx = int(int64_t(v.Left - (R.Left + FOriginX) + x) * Bitmap.Width() / w);
            uint32_t p = Bitmap.Pixel(sx, sy);
            int a = Transparent ? int(p >> 24) : 255;
            unsigned long under = XGetPixel(img, x, y);
            auto ch = [&](int shift) {
                int o = int((p >> shift) & 0xFF), u = int((under >> shift) & 0xFF);
                // Adding 127 rounds to nearest: 100 at alpha 127 over 0 gives 12827 / 255 = 50,
                // not 49. Alpha 255 returns the source value exactly.
                return (unsigned long)((o * a + u * (255 - a) + 127) / 255) << shift;
            };
            XPutPixel(img, x, y, ch(16) | ch(8) | ch(0));
        }
    }
    XPutImage(FDisplay, FTarget, FGC, img, 0, 0, v.Left, v.Top, unsigned(vw), unsigned(vh));
    // Frees the pixel data along with the image.
    XDestroyImage(img);
}

} // namespace vcl::x11
