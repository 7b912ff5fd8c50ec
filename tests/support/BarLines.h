// Lines of glyphs written as text, for the tests of the rules that read a
// bar as 'I' or 'l' by the words around it: a space marks the next glyph's
// word start, and a '#' a touching pair of the two characters after it,
// which the result spells out in brackets; lines are joined with '|'.
#pragma once

#include "GlyphPairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jex::tooltest {

struct BarGlyph {
    char16_t Character = 0;
    bool SpaceBefore = false;
};

struct BarLine {
    std::vector<BarGlyph> Glyphs;
};

// One line of glyphs per text.
inline std::vector<BarLine> BarLinesOf(const std::vector<std::u16string>& Texts)
{
    std::vector<BarLine> Out;
    for (const auto& T : Texts) {
        BarLine L;
        bool Space = false;
        for (size_t I = 0; I < T.size(); ++I) {
            if (T[I] == u' ') {
                Space = true;
                continue;
            }
            char16_t C = T[I];
            if (C == u'#' && I + 2 < T.size())
                C = *reader::PairCode(T[I + 1], T[I + 2]), I += 2;
            L.Glyphs.push_back({C, Space});
            Space = false;
        }
        Out.push_back(L);
    }
    return Out;
}

// The lines as text again.
inline std::u16string TextOf(const std::vector<BarLine>& Ls)
{
    std::u16string S;
    for (const auto& L : Ls) {
        if (!S.empty())
            S += u'|';
        for (const auto& G : L.Glyphs) {
            const std::u16string Spelled = reader::Spelled(G.Character);
            S += (G.SpaceBefore ? u" " : u"") + (Spelled.size() == 2 ? u"[" + Spelled + u"]" : Spelled);
        }
    }
    return S;
}

struct BarCase {
    std::vector<std::u16string> In;
    std::u16string Want;
};

// Applies the rule to each case's lines and compares their text.
template <class Rule>
void ExpectCases(const std::vector<BarCase>& Cases, Rule Apply)
{
    for (const auto& C : Cases) {
        auto Ls = BarLinesOf(C.In);
        Apply(Ls);
        EXPECT_EQ(TextOf(Ls), C.Want) << testing::PrintToString(TextOf(BarLinesOf(C.In)));
    }
}

} // namespace jex::tooltest
