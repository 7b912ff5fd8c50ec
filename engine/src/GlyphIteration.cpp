// Glyph iteration: the walk over the markers of every line, tightening to the
// glyph's ink rows, the cut candidates inside a glyph and resuming at a cut.
#include "Internal.h"

#include <algorithm>

namespace jex {

namespace {

// A glyph one column wide carries both markers in that column.
bool StartsGlyph(uint8_t Marker)
{
    return Marker == CP_START || Marker == (CP_START | CP_END);
}

} // namespace

TGlyphLineRect& TjexOCR::CurrentLine() const
{
    // Raises the list's index error when the walk stands past the last line.
    return FLinesList.Items(FLineIndex).Record;
}

int TjexOCR::GetFirstGlyph(TRect& Position)
{
    FLineIndex = 0;
    FCharPos = 0;
    FScanFrom = 0;
    FSeparateAt = 0;
    return GetNextGlyph(Position);
}

int TjexOCR::GetNextGlyph(TRect& Position)
{
    bool found = false, crossed = false;
    if (FLineIndex >= NoLines()) {
        Position = TRect{};
        return 0;
    }
    while (FLineIndex < NoLines() && !found) {
        const TGlyphLineRect& line = CurrentLine();
        const uint8_t* cp = line.CharPos;
        const int32_t x2 = line.x2;
        int32_t x = FScanFrom;
        bool resume = false;
        if (FCharPos > 0 && FSeparateAt > 0 && FSeparateAt < x2 && cp[FSeparateAt] >= CP_CUT) {
            x = FSeparateAt;
            FSeparateAt = 0;
            resume = true;
        }
        while (x < x2 && !found) {
            if (!resume)
                while (x < x2 && !StartsGlyph(cp[x]))
                    ++x;
            if (StartsGlyph(cp[x]) || resume) {
                const bool oneColumn = !resume && cp[x] == (CP_START | CP_END);
                resume = false;
                int32_t e = oneColumn ? x : x + 1;
                while (!oneColumn && e < x2 && cp[e] != CP_START && cp[e] != CP_END)
                    ++e;
                // Past the end, which a one-column glyph also starts at.
                const int32_t next = oneColumn ? e + 1 : e;
                if (oneColumn || cp[e] == CP_END) {
                    FCharPos = e;
                    FScanFrom = next;
                    Position = TRect{x, line.y1, e, line.y2 - 1};
                    GetGlyphTopBottom(Position);
                    if (Position.Bottom - Position.Top + 1 >= int32_t(FGlyphMinHeight) &&
                        Position.Right - Position.Left + 1 >= int32_t(FGlyphMinWidth))
                        found = true;
                }
                x = next;
            }
        }
        if (!found) {
            ++FLineIndex;
            FCharPos = 0;
            FScanFrom = 0;
            crossed = true;
        }
    }
    if (!found)
        return 0;
    return crossed ? 2 : 1;
}

void TjexOCR::GetGlyphTopBottom(TRect& Position)
{
    const TGlyphLineRect& line = CurrentLine();
    int32_t top = line.y2 + 1;
    // Rows above the image hold no ink: starting at row 0 gives the same
    // result without walking up from a far negative Top.
    for (int32_t y = std::max(Position.Top, 0); y <= line.y2 - 1; ++y)
        if (RowHasInk(y, Position.Left, Position.Right)) {
            top = y;
            break;
        }
    int32_t bottom = line.y1;
    for (int32_t y = std::min(Position.Bottom, line.y2 - 1); y >= line.y1; --y)
        if (RowHasInk(y, Position.Left, Position.Right)) {
            bottom = y;
            break;
        }
    Position.Top = top;
    Position.Bottom = bottom;
}

uint16_t TjexOCR::GetSeparatorGlyph(const TRect& Position, PVectorI Separators, PVectorB Ranking,
                                    uint16_t Count)
{
    if (FLineIndex >= NoLines() || !Separators)
        return 0;
    const TGlyphLineRect& line = CurrentLine();
    const LineEntry& entry = FLinesList.Items(FLineIndex);
    const int32_t last = int32_t(std::min<size_t>(entry.BlockSize, size_t(INT32_MAX)));
    uint16_t n = 0;
    // In 64 bits: Left + 1 must not overflow for a Left of INT32_MAX.
    int64_t x = std::max<int64_t>(int64_t(Position.Left) + 1, 0);
    while (x < Position.Right && x < last && line.CharPos[x] != CP_END && n < Count) {
        if (line.CharPos[x] >= CP_CUT) {
            Separators[n] = int32_t(x);
            if (Ranking)
                Ranking[n] = uint8_t(line.CharPos[x] - CP_CUT);
            ++n;
        }
        ++x;
    }
    return n;
}

} // namespace jex
