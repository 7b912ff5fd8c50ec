// At small sizes a comma, an apostrophe and even a full stop are much the same
// short stroke, and a semicolon a colon, so the engine's pattern cannot tell
// them apart; where the mark stands on its line can: an apostrophe hangs from
// the top of the line, a comma and a full stop sit at its foot, and only a
// semicolon reaches below the baseline.
#pragma once

#include "Tuning.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace jex::reader {

namespace detail {

inline bool IsLetterOrDigit(char16_t C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

} // namespace detail

// The row that most letters and digits of a line end on, their baseline; -1
// when fewer than marks::BaselineMinGlyphs of them agree on one.
template <class Glyph>
int64_t Baseline(const std::vector<Glyph>& Glyphs)
{
    std::vector<int64_t> Bottoms;
    for (const auto& G : Glyphs)
        if (detail::IsLetterOrDigit(G.Character))
            Bottoms.push_back(G.Rect.Bottom);
    std::sort(Bottoms.begin(), Bottoms.end());
    int64_t Best = -1;
    size_t BestCount = marks::BaselineMinGlyphs - 1;
    for (size_t I = 0; I < Bottoms.size();) {
        size_t J = I;
        while (J < Bottoms.size() && Bottoms[J] == Bottoms[I])
            ++J;
        if (J - I > BestCount) {
            BestCount = J - I;
            Best = Bottoms[I];
        }
        I = J;
    }
    return Best;
}

// Which of the marks placed by their height the library holds.
struct MarksHeld {
    bool Commas = false;
    bool Apostrophes = false;
    bool Colons = false;
};

// Reads the marks of one line again by their height, each change only to a
// mark the library holds (Held):
// - a comma, full stop or apostrophe nearer the top of the line's box than
//   its bottom is an apostrophe, and an apostrophe nearer the bottom a comma;
//   midway, each stays as the engine read it, and shape still tells a comma
//   from a full stop;
// - a semicolon that ends on or above the baseline is a colon;
// - a full stop that ends clear above the baseline with no blank column
//   between it and a letter or digit beside it is no mark but a speck of
//   that letter, cut off where its faint edge pixels parted from it: it goes.
// Call it before quote marks are joined, so that a double quote read as two
// commas is joined too. Glyph has Character (char16_t) and Rect (inclusive).
template <class Glyph>
void PlaceMarksByHeight(std::vector<Glyph>& Glyphs, const MarksHeld& Held)
{
    if (Glyphs.empty())
        return;
    int64_t Top = Glyphs.front().Rect.Top, Bottom = Glyphs.front().Rect.Bottom;
    for (const auto& G : Glyphs) {
        Top = std::min<int64_t>(Top, G.Rect.Top);
        Bottom = std::max<int64_t>(Bottom, G.Rect.Bottom);
    }
    const int64_t Base = Baseline(Glyphs);
    for (auto& G : Glyphs) {
        // A semicolon's tail reaches below the baseline; a colon's dot does not.
        if (G.Character == u';' && Held.Colons && Base >= 0 && G.Rect.Bottom <= Base)
            G.Character = u':';
        if (G.Character != u',' && G.Character != u'.' && G.Character != u'\'')
            continue;
        const int64_t Above = G.Rect.Top - Top, Below = Bottom - G.Rect.Bottom;
        if (Above < Below && Held.Apostrophes)
            G.Character = u'\'';
        else if (Above > Below && Held.Commas && G.Character == u'\'')
            G.Character = u',';
    }
    if (Base < 0 || Base <= Top)
        return;
    const auto Touches = [](const Glyph& Left, const Glyph& Right) {
        return int64_t(Right.Rect.Left) - int64_t(Left.Rect.Right) <= 1;
    };
    const auto Speck = [&](size_t I) {
        const Glyph& G = Glyphs[I];
        if (G.Character != u'.' || (Base - G.Rect.Bottom) * marks::SpeckRiseDen <= Base - Top)
            return false;
        return (I > 0 && detail::IsLetterOrDigit(Glyphs[I - 1].Character) && Touches(Glyphs[I - 1], G)) ||
               (I + 1 < Glyphs.size() && detail::IsLetterOrDigit(Glyphs[I + 1].Character) &&
                Touches(G, Glyphs[I + 1]));
    };
    std::vector<bool> Specks(Glyphs.size());
    for (size_t I = 0; I < Glyphs.size(); ++I)
        Specks[I] = Speck(I);
    size_t Kept = 0;
    for (size_t I = 0; I < Glyphs.size(); ++I)
        if (!Specks[I])
            Glyphs[Kept++] = std::move(Glyphs[I]);
    Glyphs.erase(Glyphs.begin() + std::ptrdiff_t(Kept), Glyphs.end());
}

} // namespace jex::reader
