// A double quote is two strokes, so the engine finds two glyphs and reads each
// as a single quote: join such pairs back into one character.
#pragma once

#include "Tuning.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace jex::reader {

namespace detail {

template <class Glyph>
bool IsPairOfMarks(const Glyph& A, const Glyph& B)
{
    if (A.Character != u'\'' || B.Character != u'\'')
        return false;
    const int64_t Gap = int64_t(B.Rect.Left) - A.Rect.Right - 1;
    const int64_t Tall =
        std::max(int64_t(A.Rect.Bottom) - A.Rect.Top, int64_t(B.Rect.Bottom) - B.Rect.Top) + 1;
    // Both strokes hang from the same height: their rows overlap.
    const bool SideBySide = A.Rect.Top <= B.Rect.Bottom && B.Rect.Top <= A.Rect.Bottom;
    return SideBySide && Gap >= 0 && Gap <= Tall * quotes::MaxGapPerHeight;
}

} // namespace detail

// Joins each pair of neighbouring single quotes that stand side by side at
// the same height, no further apart than they are tall, into one double
// quote whose inclusive rectangle covers both. The worse error of the two
// speaks for the pair; the first mark's glyph index stays. Glyph has
// Character (char16_t), Rect (inclusive) and Error. Call before word gaps
// are measured.
template <class Glyph>
void JoinQuoteMarks(std::vector<Glyph>& Glyphs)
{
    std::vector<Glyph> Joined;
    Joined.reserve(Glyphs.size());
    for (const auto& G : Glyphs) {
        if (!Joined.empty() && detail::IsPairOfMarks(Joined.back(), G)) {
            Glyph& Mark = Joined.back();
            Mark.Character = u'"';
            Mark.Rect.Top = std::min(Mark.Rect.Top, G.Rect.Top);
            Mark.Rect.Right = G.Rect.Right;
            Mark.Rect.Bottom = std::max(Mark.Rect.Bottom, G.Rect.Bottom);
            Mark.Error = std::max(Mark.Error, G.Error);
            continue;
        }
        Joined.push_back(G);
    }
    Glyphs = std::move(Joined);
}

} // namespace jex::reader
