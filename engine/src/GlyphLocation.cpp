// Glyph location: column runs of every line become glyphs, thin joints inside
// wide runs become cut candidates, and the scaling image is sized.
#include "InkCounts.h"
#include "Internal.h"

#include <algorithm>
#include <vector>

namespace jex {

void TjexOCR::LocateGlyphs()
{
    if (FLinesList.Count() > 0)
        ClearLines();
    LocateTextLines();
    for (int32_t i = 0; i < NoLines(); ++i)
        LocateGlyphsOnLine(uint16_t(i));
    const int32_t w = std::max<int32_t>(FMaxFoundWidth, FGlyphWidth);
    const int32_t h = std::max<int32_t>(FMaxFoundHeight, FGlyphHeight);
    if (FImageResize->GetWidth() != w)
        FImageResize->SetWidth(w);
    if (FImageResize->GetHeight() != h)
        FImageResize->SetHeight(h);
}

void TjexOCR::LocateGlyphsOnLine(uint16_t Index)
{
    if (Index >= NoLines())
        return;
    TGlyphLineRect& line = FLinesList.Items(Index).Record;
    FSpaceWidth = 32767;
    const int32_t width = FImage ? FImage->GetWidth() : 0;
    LineEntry& entry = FLinesList.Items(Index);
    std::fill_n(line.CharPos, entry.BlockSize, uint8_t(0));
    if (width <= line.x2)
        return; // the image shrank under the line: nothing safe to profile

    const int32_t x1 = line.x1, x2 = line.x2;
    const int32_t y1 = std::max(line.y1, 0);
    const int32_t y2 = std::min(line.y2, FImage->GetHeight());

    const uint8_t ink = FColorIndex;
    const size_t span = size_t(x2 - x1 + 1);
    // The line's rows from its first column, counted down sixteen columns
    // at a time.
    std::vector<const uint8_t*> rows;
    rows.reserve(size_t(std::max(0, y2 - y1)));
    for (int32_t y = y1; y < y2; ++y)
        if (const uint8_t* row = FImage->GetScanLine(y))
            rows.push_back(row + x1);
    std::vector<int32_t> C(size_t(width), 0);
    detail::AddInkDown<false>(rows.data(), rows.size(), C.data() + x1, span, ink);

    uint8_t* cp = line.CharPos;
    int32_t x = x1;
    while (x <= x2) {
        while (x <= x2 && C[size_t(x)] == 0)
            ++x;
        if (x > x2)
            break; // only when the image changed since the line was found
        cp[x] |= CP_START;
        int32_t e = x;
        while (e <= x2 && C[size_t(e)] > 0)
            ++e;
        cp[e - 1] |= CP_END;
        const int32_t w = e - x;
        if (w > FMaxFoundWidth)
            FMaxFoundWidth = w;
        if (w > 2 && w < FSpaceWidth)
            FSpaceWidth = w;
        x = e;
    }

    if (FBreakCost) {
        std::vector<int32_t> P(size_t(width), 0);
        detail::AddInkDown<true>(rows.data(), rows.size(), P.data() + x1, span, ink);
        int64_t S = 0, k = 0;
        for (int32_t xx = x1 + 1; xx <= x2; ++xx)
            if (P[size_t(xx)] > 0) {
                ++k;
                S += P[size_t(xx)];
            }
        int64_t t = k > 0 ? S / k - 1 : 5;
        if (t < 2)
            t = 2;
        const int32_t s = FGlyphMinWidth <= 3 ? 3 : FGlyphMinWidth - 1;

        x = x1;
        while (x + 3 < x2) {
            while (x < x2 && cp[x] != CP_START)
                ++x;
            x += s;
            while (x < x2 && cp[x] != CP_END) {
                while (x < x2 && cp[x] != CP_END && P[size_t(x)] <= P[size_t(x + 1)])
                    ++x;
                while (x < x2 && cp[x] != CP_END && P[size_t(x)] >= P[size_t(x + 1)])
                    ++x;
                // x == x2 holds an end marker, so x + 1 is read only inside the line.
                if (x < x2 && P[size_t(x)] < t && cp[x] == 0 && cp[x - 1] == 0 && cp[x + 1] == 0) {
                    // Rankings of 252 and more do not fit the marker byte;
                    // they are stored as 251, still a candidate.
                    cp[x] = uint8_t(CP_CUT + std::min<int32_t>(P[size_t(x)], 251));
                }
            }
        }
    }
    ++FSpaceWidth;
}

} // namespace jex
