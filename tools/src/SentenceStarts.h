// Where a library cannot tell 'I' from 'l' (one bar, refused as a copy when
// it was trained), the engine reads every such bar as 'l'. A sentence in the
// languages this tool reads starts with a capital, so a bar that starts a
// word after a full stop, question or exclamation mark is an 'I': "It",
// "In", "I".
#pragma once

#include <cstdint>
#include <vector>

namespace jex::tools {

// Turns into 'I' each 'l' that starts a word (a line's first glyph, or one
// with SpaceBefore) when the word before it ends a sentence ('.', '!' or
// '?', then perhaps closing quotes or brackets), and that stands alone or is
// followed in its word by a lowercase letter or an apostrophe. The start of
// the text is no sentence start: a region may begin mid-sentence. Line has
// Glyphs, each with Character (char16_t) and SpaceBefore.
template <class Line>
void CapitaliseSentenceStarts(std::vector<Line>& Lines)
{
    bool AfterSentence = false;
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        for (size_t I = 0; I < Glyphs.size(); ++I) {
            auto& G = Glyphs[I];
            const bool WordStart = I == 0 || G.SpaceBefore;
            if (WordStart && AfterSentence && G.Character == u'l') {
                const bool Alone = I + 1 == Glyphs.size() || Glyphs[I + 1].SpaceBefore;
                const char16_t Next = Alone ? 0 : Glyphs[I + 1].Character;
                if (Alone || (Next >= u'a' && Next <= u'z') || Next == u'\'')
                    G.Character = u'I';
            }
            const char16_t C = G.Character;
            if (C == u'.' || C == u'!' || C == u'?')
                AfterSentence = true;
            else if (!(AfterSentence && !WordStart && (C == u'"' || C == u'\'' || C == u')' || C == u']')))
                AfterSentence = false;
        }
    }
}

} // namespace jex::tools
