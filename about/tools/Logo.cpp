// The logo as shapes in unit coordinates, sampled 4x4 per pixel.
#include "Logo.h"

#include <cmath>

namespace jex::rc {

namespace {

// Renders a magnifying glass over a printed page by point sampling. DrawLogo takes sixteen points
// per pixel and averages what Sample returns for them. Sample tests the shapes from front to back
// and returns at the first hit, so the order of its tests is the stacking order. Coordinates run
// from 0 to 1, which makes the drawing independent of the pixel size.
struct Rgba {
    double r, g, b, a;
};

// Colour of the drawing at a point of the unit square; a = 0 outside.
Rgba Sample(double x, double y)
{
    const double cx = 0.60, cy = 0.58, radius = 0.23, ring = 0.075;
    const double dx = x - cx, dy = y - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Handle: a thick segment from the ring towards the bottom right.
    {
        // The diagonal unit vector splits the offset from the centre: t runs along the handle, n
        // is the distance from its axis. The handle spans t from 0.23 to 0.47.
        const double ux = 0.7071, uy = 0.7071;
        double t = dx * ux + dy * uy;
        double n = std::fabs(-dx * uy + dy * ux);
        if (t > radius && t < radius + 0.24 && n < 0.06)
            return {0.30, 0.18, 0.08, 1};
    }
    // Ink lies between 0.1925 and 0.2675 from the centre; anything nearer is glass.
    if (std::fabs(d - radius) < ring / 2)
        return {0.0, 0.15, 0.75, 1};
    const bool inGlass = d < radius - ring / 2;
    // The page.
    const double left = 0.10, right = 0.66, top = 0.06, bottom = 0.90;
    if (x >= left && x <= right && y >= top && y <= bottom) {
        const double edge = 0.035;
        if (x < left + edge || x > right - edge || y < top + edge || y > bottom - edge)
            return {0.35, 0.35, 0.40, 1};
        // Lines of text; magnified and darker inside the glass.
        for (int line = 0; line < 5; ++line) {
            double ly = 0.18 + line * 0.14;
            double lx2 = line % 2 ? 0.52 : 0.58;
            // Pulling the point towards the centre enlarges the text about 1.43 times. At y =
            // 0.68, a gap on the page, the glass reads 0.58 + 0.10 * 0.7 = 0.65, inside the line
            // that starts at 0.60.
            double ty = inGlass ? cy + (y - cy) * 0.7 : y;
            double tx = inGlass ? cx + (x - cx) * 0.7 : x;
            if (ty > ly && ty < ly + 0.06 && tx > 0.18 && tx < lx2)
                return inGlass ? Rgba{0, 0, 0, 1} : Rgba{0.25, 0.25, 0.25, 1};
        }
        return inGlass ? Rgba{0.85, 0.93, 1.0, 1} : Rgba{1, 1, 1, 1};
    }
    if (inGlass)
        return {0.85, 0.93, 1.0, 1};
    return {0, 0, 0, 0};
}

} // namespace

std::vector<uint32_t> DrawLogo(int Size)
{
    std::vector<uint32_t> px(size_t(Size) * size_t(Size));
    constexpr int k = 4;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < k; ++sy)
                for (int sx = 0; sx < k; ++sx) {
                    Rgba s = Sample((x + (sx + 0.5) / k) / Size, (y + (sy + 0.5) / k) / Size);
                    // Colours are weighted by alpha, so empty samples do not darken the edges.
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            uint32_t out = 0;
            if (a > 0) {
                // Dividing by a averages the covered samples only. With 8 of 16 samples white, the
                // colour stays 255 and alpha becomes 128.
                auto ch = [&](double v) { return uint32_t(std::lround(v / a * 255.0)); };
                uint32_t alpha = uint32_t(std::lround(a / (k * k) * 255.0));
                out = (alpha << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
            }
            px[size_t(y) * size_t(Size) + size_t(x)] = out;
        }
    return px;
}

} // namespace jex::rc
