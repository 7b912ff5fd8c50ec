// At small sizes a comma, an apostrophe and even a full stop are much the same
// short stroke, so the engine's pattern cannot tell them apart; where the
// stroke stands on its line can: an apostrophe hangs from the top of the line,
// a comma and a full stop sit at its foot.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace jex::tools {

// Reads each comma, full stop or apostrophe of one line again by its height:
// one nearer the top of the line's box than its bottom is an apostrophe; an
// apostrophe nearer the bottom is a comma when Commas says the library holds
// commas; midway, each stays as the engine read it. Shape still tells a comma
// from a full stop. Call it only for a library that holds apostrophes, and
// before quote marks are joined, so that a double quote read as two commas is
// joined too. Glyph has Character (char16_t) and Rect (inclusive).
template <class Glyph>
void PlaceMarksByHeight(std::vector<Glyph>& Glyphs, bool Commas)
{
    if (Glyphs.empty())
        return;
    int64_t Top = Glyphs.front().Rect.Top, Bottom = Glyphs.front().Rect.Bottom;
    for (const auto& G : Glyphs) {
        Top = std::min<int64_t>(Top, G.Rect.Top);
        Bottom = std::max<int64_t>(Bottom, G.Rect.Bottom);
    }
    for (auto& G : Glyphs) {
        if (G.Character != u',' && G.Character != u'.' && G.Character != u'\'')
            continue;
        const int64_t Above = G.Rect.Top - Top, Below = Bottom - G.Rect.Bottom;
        if (Above < Below)
            G.Character = u'\'';
        else if (Above > Below && Commas && G.Character == u'\'')
            G.Character = u',';
    }
}

} // namespace jex::tools
