// The X11 canvas: rectangles and text on the connection's frame, lines of
// underlined text from our own metrics, pictures blended over what is painted.
#include "X11Canvas.h"

#include "FontEngine.h"

#include <algorithm>
#include <vector>

namespace vcl::x11 {

namespace {

uint32_t Rgb(TColor Color)
{
    TColor rgb = ColorToRGB(Color);
    return uint32_t(rtl::GetRValue(rgb)) << 16 | uint32_t(rtl::GetGValue(rgb)) << 8 | rtl::GetBValue(rgb);
}

} // namespace

TX11Canvas::TX11Canvas(TX11Connection& Connection, int Width, int Height)
    : FConnection(Connection), FWidth(Width), FHeight(Height)
{
}

TRect TX11Canvas::Visible(const TRect& R) const
{
    return TRect{std::max({R.Left + FOriginX, FClip.Left, 0}), std::max({R.Top + FOriginY, FClip.Top, 0}),
                 std::min({R.Right + FOriginX, FClip.Right, FWidth}),
                 std::min({R.Bottom + FOriginY, FClip.Bottom, FHeight})};
}

void TX11Canvas::FillRect(const TRect& R, TColor Color)
{
    TRect v = Visible(R);
    FConnection.FillRect(v.Left, v.Top, v.Right, v.Bottom, Rgb(Color));
}

void TX11Canvas::TextOut(int X, int Y, std::u16string_view Text, const TFont& Font)
{
    // Xft draws the face and size the layout measured with.
    detail::TFaceChoice face = detail::FaceChoice(Font);
    detail::TLineMetrics m = detail::LineMetrics(Font);
    FConnection.DrawText(TX11Face{face.File, face.Index, face.EmPixels}, X + FOriginX, Y + FOriginY + m.Ascent,
                         detail::ToCodePoints(Text), Rgb(Font.Color()), FClip.Left, FClip.Top, FClip.Right,
                         FClip.Bottom);
    // Lines from our own metrics, so they match what the layout measured.
    int width = detail::MeasureText(Font, Text);
    if (Font.Style() & FontStyle(fsUnderline))
        FillRect(TRect{X, Y + m.Ascent + m.UnderlinePos, X + width, Y + m.Ascent + m.UnderlinePos + m.UnderlineThickness},
                 Font.Color());
    if (Font.Style() & FontStyle(fsStrikeOut))
        FillRect(TRect{X, Y + m.Ascent - m.Ascent / 3, X + width, Y + m.Ascent - m.Ascent / 3 + m.UnderlineThickness},
                 Font.Color());
}

void TX11Canvas::StretchDraw(const TRect& R, const TBitmap& Bitmap, bool Transparent)
{
    TRect v = Visible(R);
    int w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (Bitmap.Empty() || w <= 0 || h <= 0 || v.Left >= v.Right || v.Top >= v.Bottom)
        return;
    int vw = v.Right - v.Left, vh = v.Bottom - v.Top;
    // What is under the picture, to blend over when it is transparent.
    std::vector<uint32_t> pixels;
    if (!FConnection.GetPixels(v.Left, v.Top, vw, vh, pixels))
        return;
    for (int y = 0; y < vh; ++y) {
        int sy = int(int64_t(v.Top - (R.Top + FOriginY) + y) * Bitmap.Height() / h);
        for (int x = 0; x < vw; ++x) {
            int sx = int(int64_t(v.Left - (R.Left + FOriginX) + x) * Bitmap.Width() / w);
            uint32_t p = Bitmap.Pixel(sx, sy);
            int a = Transparent ? int(p >> 24) : 255;
            uint32_t& under = pixels[size_t(y) * size_t(vw) + size_t(x)];
            auto ch = [&](int shift) {
                int o = int((p >> shift) & 0xFF), u = int((under >> shift) & 0xFF);
                return uint32_t((o * a + u * (255 - a) + 127) / 255) << shift;
            };
            under = ch(16) | ch(8) | ch(0);
        }
    }
    FConnection.PutPixels(v.Left, v.Top, vw, vh, pixels);
}

} // namespace vcl::x11
