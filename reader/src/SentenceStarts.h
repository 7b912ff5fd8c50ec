// Where a library cannot tell 'I' from 'l' (one bar, refused as a copy when
// it was trained), the engine reads every such bar as 'l'. A sentence in the
// languages this tool reads starts with a capital, so a bar that starts a
// word after a full stop, question or exclamation mark is an 'I': "It",
// "In", "I".
#pragma once

#include "GlyphPairs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jex::reader {

// Turns into 'I' each 'l' that starts a word (a line's first glyph, or one
// with SpaceBefore) when the word before it ends a sentence ('.', '!' or
// '?', then perhaps closing quotes or brackets), and that stands alone or is
// followed in its word by a lowercase letter or an apostrophe. A touching
// pair counts as its two characters: "lt" becomes "It". The start of the
// text is no sentence start: a region may begin mid-sentence. Line has
// Glyphs, each with Character (char16_t) and SpaceBefore.
template <class Line>
void CapitaliseSentenceStarts(std::vector<Line>& Lines)
{
    auto Capitalised = [](char16_t Next) { return (Next >= u'a' && Next <= u'z') || Next == u'\''; };
    bool AfterSentence = false;
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        for (size_t I = 0; I < Glyphs.size(); ++I) {
            auto& G = Glyphs[I];
            const bool WordStart = I == 0 || G.SpaceBefore;
            const std::u16string Text = Spelled(G.Character);
            if (WordStart && AfterSentence && Text == u"l") {
                const bool Alone = I + 1 == Glyphs.size() || Glyphs[I + 1].SpaceBefore;
                const std::u16string Next = Alone ? std::u16string() : Spelled(Glyphs[I + 1].Character);
                if (Alone || (!Next.empty() && Capitalised(Next.front())))
                    G.Character = u'I';
            } else if (WordStart && AfterSentence && Text.size() == 2 && Text.front() == u'l' &&
                       Capitalised(Text.back())) {
                if (const auto Code = PairCode(u'I', Text.back()))
                    G.Character = *Code;
            }
            const char16_t C = Text.empty() ? char16_t(0) : Text.back();
            if (C == u'.' || C == u'!' || C == u'?')
                AfterSentence = true;
            else if (!(AfterSentence && !WordStart && (C == u'"' || C == u'\'' || C == u')' || C == u']')))
                AfterSentence = false;
        }
    }
}

// Turns into 'I' each 'l' that starts a word (as above) and is followed in
// it by one of "cdfgmnrstv": "In", "It", "Is", "If", "Item", "Image". No
// word of the languages this tool reads starts with 'l' and one of those,
// so this holds at the start of the text too. Touching pairs count as their
// two characters. Line is as above.
template <class Line>
void CapitaliseBarsBeforeConsonants(std::vector<Line>& Lines)
{
    constexpr std::u16string_view After = u"cdfgmnrstv";
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        for (size_t I = 0; I < Glyphs.size(); ++I) {
            auto& G = Glyphs[I];
            if (!(I == 0 || G.SpaceBefore))
                continue;
            const std::u16string Text = Spelled(G.Character);
            if (Text.size() == 2 && Text.front() == u'l' && After.find(Text.back()) != After.npos) {
                if (const auto Code = PairCode(u'I', Text.back()))
                    G.Character = *Code;
            } else if (Text == u"l" && I + 1 < Glyphs.size() && !Glyphs[I + 1].SpaceBefore) {
                const std::u16string Next = Spelled(Glyphs[I + 1].Character);
                if (!Next.empty() && After.find(Next.front()) != After.npos)
                    G.Character = u'I';
            }
        }
    }
}

} // namespace jex::reader
