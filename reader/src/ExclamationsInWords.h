// A bar broken by a faint row, as a scanner's grain or blur breaks the stem
// of an 'l', falls into a long part over a short one: the shape of a '!',
// which the dotted bars' rule then reads it as ("a!!otment", "he!p"). An
// exclamation mark ends a word or stands alone; between two letters of one
// word it is a broken bar: an 'l', or an 'I' between capitals ("F!LE").
#pragma once

#include "GlyphPairs.h"

#include <string>
#include <vector>

namespace jex::reader {

// Turns into a bar each run of '!' glyphs with a letter (a to z, A to Z, or
// one of a touching pair) right before and right after it in one word: 'I'
// where both letters are capitals and the library holds an 'I', 'l'
// otherwise. Line has Glyphs, each with Character (char16_t) and SpaceBefore.
template <class Line>
void BarsForExclamationsInWords(std::vector<Line>& Lines, bool CapitalI)
{
    auto Letter = [](char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); };
    auto Capital = [](char16_t C) { return C >= u'A' && C <= u'Z'; };
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        for (size_t I = 0; I < Glyphs.size();) {
            if (Glyphs[I].Character != u'!') {
                ++I;
                continue;
            }
            size_t End = I + 1;
            while (End < Glyphs.size() && Glyphs[End].Character == u'!' && !Glyphs[End].SpaceBefore)
                ++End;
            const std::u16string Before = I > 0 && !Glyphs[I].SpaceBefore ? Spelled(Glyphs[I - 1].Character) : u"";
            const std::u16string After =
                End < Glyphs.size() && !Glyphs[End].SpaceBefore ? Spelled(Glyphs[End].Character) : u"";
            if (!Before.empty() && !After.empty() && Letter(Before.back()) && Letter(After.front())) {
                const char16_t Bar = CapitalI && Capital(Before.back()) && Capital(After.front()) ? u'I' : u'l';
                for (size_t K = I; K < End; ++K)
                    Glyphs[K].Character = Bar;
            }
            I = End;
        }
    }
}

} // namespace jex::reader
