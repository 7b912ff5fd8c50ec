// The in-memory canvas: clipped rectangle fills, FreeType text blended by
// coverage, and nearest-neighbour picture scaling with alpha.
#include "vcl/SoftwareCanvas.h"

#include "FontEngine.h"

#include <algorithm>

namespace vcl {

namespace {

// The colour goes through ColorToRGB before its channels are read. Red lands in bits 16-23 and
// alpha is always opaque: red 0x12, green 0x34, blue 0x56 gives 0xFF123456.
uint32_t ToARGB(TColor c)
{
    TColor rgb = ColorToRGB(c);
    return 0xFF000000u | uint32_t(rtl::GetRValue(rgb)) << 16 | uint32_t(rtl::GetGValue(rgb)) << 8 |
           rtl::GetBValue(rgb);
}

// Alpha runs from 0 (all Under) to 255 (all Over). Adding 127 rounds to nearest: Over 200, Under
// 100, Alpha 2 gives 25827 / 255 = 101, where plain truncation would give 100.
uint32_t Mix(uint32_t Under, uint32_t Over, int Alpha)
{
    auto ch = [&](int shift) {
        int u = int((Under >> shift) & 0xFF), o = int((Over >> shift) & 0xFF);
        return uint32_t((o * Alpha + u * (255 - Alpha) + 127) / 255) << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

} // namespace

void TCanvas::Frame3D(TRect& R, TColor TopLeft, TColor BottomRight, int Width)
{
    for (int i = 0; i < Width && R.Right > R.Left && R.Bottom > R.Top; ++i) {
        FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, TopLeft);
        FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, TopLeft);
        // Drawn after the top and left edges, so BottomRight wins the two corners they share.
        FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
        FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, BottomRight);
        // R is the caller's rectangle, so it comes back as the interior: 0,0,10,10 with Width 2
        // ends as 2,2,8,8.
        R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    }
}

TBitmapCanvas::TBitmapCanvas(TBitmap& Target) : FTarget(Target) {}

// X and Y are bitmap coordinates; callers have already added the origin.
void TBitmapCanvas::Blend(int X, int Y, uint32_t RGB, int Coverage)
{
    if (X < FClip.Left || Y < FClip.Top || X >= FClip.Right || Y >= FClip.Bottom)
        return;
    // The clip may reach past the bitmap, so its bounds are tested separately.
    if (X < 0 || Y < 0 || X >= FTarget.Width() || Y >= FTarget.Height())
        return;
    if (Coverage >= 255)
        FTarget.SetPixel(X, Y, RGB);
    else if (Coverage > 0)
        FTarget.SetPixel(X, Y, Mix(FTarget.Pixel(X, Y), RGB, Coverage));
}

void TBitmapCanvas::FillRect(const TRect& R, TColor Color)
{
    uint32_t px = ToARGB(Color);
    // Only R is shifted by the origin; FClip is already in bitmap coordinates. An empty
    // intersection leaves the loops with nothing to do.
    int l = std::max({R.Left + FOriginX, FClip.Left, 0});
    int t = std::max({R.Top + FOriginY, FClip.Top, 0});
    int r = std::min({R.Right + FOriginX, FClip.Right, FTarget.Width()});
    int b = std::min({R.Bottom + FOriginY, FClip.Bottom, FTarget.Height()});
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            FTarget.SetPixel(x, y, px);
}

void TBitmapCanvas::TextOut(int X, int Y, std::u16string_view Text, const TFont& Font)
{
    uint32_t px = ToARGB(Font.Color());
    detail::RenderText(Font, Text, X + FOriginX, Y + FOriginY,
                       [&](int x, int y, int coverage) { Blend(x, y, px, coverage); });
}

void TBitmapCanvas::StretchDraw(const TRect& R, const TBitmap& Bitmap, bool Transparent)
{
    int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (Bitmap.Empty() || w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y) {
        // The 64-bit product avoids overflow, and y < h keeps sy below the height. Two source rows
        // stretched to five are picked as 0,0,0,1,1.
        int sy = int(int64_t(y) * Bitmap.Height() / h);
        for (int x = 0; x < w; ++x) {
            int sx = int(int64_t(x) * Bitmap.Width() / w);
            uint32_t p = Bitmap.Pixel(sx, sy);
            // When Transparent is false, the source alpha is ignored and pixels are copied opaque.
            int alpha = Transparent ? int(p >> 24) : 255;
            Blend(R.Left + FOriginX + x, R.Top + FOriginY + y, 0xFF000000u | (p & 0xFFFFFF), alpha);
        }
    }
}

} // namespace vcl
