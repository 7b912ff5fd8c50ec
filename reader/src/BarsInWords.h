// Where a library holds both an 'I' and an 'l' of one bar that stand alike
// on the line (cap height and ascender lie within a pixel or so in the common
// sans fonts, so size and place cannot tell them apart either), the engine
// reads an 'l' as 'I' wherever the capital's pattern fits a little better:
// "fuII", "Ieft". Inside a word of the languages this tool reads, a capital
// I after a lowercase letter hardly occurs, and a word that starts with 'I'
// and a lowercase vowel hardly either ("Iowa", against "left", "look",
// "lunch"): there the bar is an 'l'.
#pragma once

#include "GlyphPairs.h"
#include "SentenceStarts.h"
#include "Tuning.h"

#include <string>
#include <string_view>
#include <vector>

namespace jex::reader {

// Turns into 'l' each 'I' that follows a lowercase letter in its word; each
// 'I' that starts a word (perhaps after opening quotes or brackets) and is
// followed in it by one of "aeou"; and each 'I' that starts a word before one
// of "cdfgmnrstv" where the words around it make it an 'l' ("$ ls -l", "a ln",
// as CapitaliseBarsBeforeConsonants keeps it). A touching pair counts as its
// two characters ("uI" becomes "ul", "Ie" at a word's start "le"). The
// pronoun ("I", "I'm"), capitals before capitals ("IBM", "OIL") and "In",
// "It", "If" where a sentence may start stay. Line has Glyphs, each with
// Character (char16_t) and SpaceBefore.
template <class Line>
void LowerBarsInWords(std::vector<Line>& Lines)
{
    constexpr std::u16string_view Vowels = bars::VowelsAfterSmallBar;
    auto Lower = [](char16_t C) { return C >= u'a' && C <= u'z'; };
    const std::u16string None;
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        const auto Words = detail::WordsOf(Glyphs);
        for (size_t W = 0; W < Words.size(); ++W) {
            const size_t First = Words[W].first, End = W + 1 < Words.size() ? Words[W + 1].first : Glyphs.size();
            // A capital bar that starts the word before a consonant, in a
            // command's words or a word of two letters within a line.
            std::u16string Word = Words[W].second;
            bool Command = false;
            if (Word.size() >= 2 && Word[0] == u'I' && detail::NotAfterL.find(Word[1]) != std::u16string_view::npos) {
                Word[0] = u'l';
                Command = detail::BarStaysSmall(W > 0 ? Words[W - 1].second : None, Word,
                                                W + 1 < Words.size() ? Words[W + 1].second : None, W > 0);
            }
            size_t Start = First;
            while (Start < End && detail::IsOpening(Spelled(Glyphs[Start].Character)))
                ++Start;
            char16_t Before = 0; // the last character so far, as changed
            for (size_t I = Start; I < End; ++I) {
                std::u16string Text = Spelled(Glyphs[I].Character);
                if (Text.empty()) {
                    Before = 0; // nothing matched: no letter to go by
                    continue;
                }
                const std::u16string Following = I + 1 < End ? Spelled(Glyphs[I + 1].Character) : std::u16string();
                const char16_t After = Following.empty() ? char16_t(0) : Following.front();
                for (size_t K = 0; K < Text.size(); ++K) {
                    if (Text[K] != u'I')
                        continue;
                    const char16_t Next = K + 1 < Text.size() ? Text[K + 1] : After;
                    const bool Starts = I == First && K == 0;
                    if ((K > 0 ? Lower(Text[K - 1]) : Lower(Before)) ||
                        (I == Start && K == 0 && Vowels.find(Next) != Vowels.npos) || (Starts && Command))
                        Text[K] = u'l';
                }
                if (Text != Spelled(Glyphs[I].Character)) {
                    if (Text.size() == 1)
                        Glyphs[I].Character = Text[0];
                    else if (const auto Code = PairCode(Text[0], Text[1]))
                        Glyphs[I].Character = *Code;
                }
                Before = Text.back();
            }
        }
    }
}

} // namespace jex::reader
