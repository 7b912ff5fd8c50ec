// The line finder: a row projection of the region of interest, grouped into
// bands of ink rows. Glyph location (GlyphLocation.cpp) runs it first.
#include "InkCounts.h"
#include "Internal.h"

#include <algorithm>
#include <vector>

namespace jex {

void TjexOCR::LocateTextLines()
{
    FMaxFoundHeight = 0;
    FMaxFoundWidth = 0;
    FSpaceWidth = 32767;
    if (!FImage || FImage->GetHeight() <= 0 || FImage->GetWidth() <= 0)
        return;

    const int32_t width = FImage->GetWidth(), height = FImage->GetHeight();
    // The region clipped to the image: the host may have resized the image
    // since the region was fitted.
    const int32_t left = std::clamp(FRegion.Left, 0, width);
    const int32_t right = std::clamp(FRegion.Right, 0, width);
    const int32_t top = std::clamp(FRegion.Top, 0, height);
    const int32_t bottom = std::clamp(FRegion.Bottom, 0, height);

    std::vector<int32_t> count(size_t(height), 0), first(size_t(height), 0), last(size_t(height), 0);

    const uint8_t ink = FColorIndex;
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* row = FImage->GetScanLine(y);
        if (!row)
            continue;
        const int32_t n = right > left ? int32_t(detail::CountInk(row + left, size_t(right - left), ink)) : 0;
        count[size_t(y)] = n;
        if (n == 0)
            continue;
        int32_t x = left;
        while (row[x] != ink)
            ++x;
        first[size_t(y)] = x;
        x = right - 1;
        while (row[x] != ink)
            --x;
        last[size_t(y)] = x;
    }

    int32_t y = top;
    while (y < bottom) {
        if (count[size_t(y)] == 0) {
            ++y;
            continue;
        }
        const int32_t start = y;
        int32_t minx = first[size_t(y)], maxx = last[size_t(y)];
        while (y < bottom && count[size_t(y)] != 0) {
            minx = std::min(minx, first[size_t(y)]);
            maxx = std::max(maxx, last[size_t(y)]);
            ++y;
        }
        const int32_t end = y;
        const int32_t h = end - start;
        if (h > FMaxFoundHeight)
            FMaxFoundHeight = h;
        // Line indices are 16 bits wide in the walk; lines beyond them are
        // not recorded so that every walk reaches its end.
        if (h > 2 && maxx - minx > 2 && FLinesList.Count() < 65535) {
            auto line = std::make_unique<LineEntry>();
            line->Block = std::make_unique<uint8_t[]>(size_t(width)); // zero-filled
            line->BlockSize = size_t(width);
            line->Record = TGlyphLineRect{minx, start, maxx, end, line->Block.get()};
            FLinesList.Add(std::move(line));
        }
        y = end + 1;
    }
}

TRect TjexOCR::GetLineRect(uint16_t Index) const
{
    if (Index >= FLinesList.Count())
        return TRect{};
    const TGlyphLineRect& l = FLinesList.Items(Index).Record;
    return TRect{l.x1, l.y1, l.x2, l.y2};
}

const TGlyphLineRect* TjexOCR::GetLine(int32_t Index) const
{
    if (Index < 0 || Index >= FLinesList.Count())
        return nullptr;
    return &FLinesList.Items(Index).Record;
}

} // namespace jex
