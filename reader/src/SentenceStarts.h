// Where a library cannot tell 'I' from 'l' (one bar, refused as a copy when
// it was trained), the engine reads every such bar as 'l'. A sentence in the
// languages this tool reads starts with a capital, so a bar that starts a
// word after a full stop, question or exclamation mark is an 'I': "It",
// "In", "I"; and a bar among capitals is one too: "SYNOPSIS".
#pragma once

#include "GlyphPairs.h"
#include "Tuning.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jex::reader {

namespace detail {

// Opening quotes and brackets, which a word may start with before its letters.
inline bool IsOpening(const std::u16string& Text)
{
    return Text == u"\"" || Text == u"'" || Text == u"(" || Text == u"[";
}

// A word of letters and full stops, one or two letters between them and at
// least two stops ("e.g.", "a.m.", "i.e.", "U.S.", "Ph.D."): an
// abbreviation, after which a sentence goes on ("e.g. look").
inline bool IsDottedAbbreviation(std::u16string_view Word)
{
    size_t Stops = 0, Letters = 0;
    for (const char16_t C : Word) {
        if (C == u'.') {
            if (Letters == 0 || Letters > bars::AbbreviationMaxLetters)
                return false;
            ++Stops;
            Letters = 0;
        } else if ((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z')) {
            ++Letters;
        } else {
            return false;
        }
    }
    return Letters == 0 && Stops >= bars::AbbreviationMinStops;
}

// Whether Word (spelled out) ends a sentence: its last character but closing
// quotes and brackets is a full stop, question or exclamation mark, and it is
// no abbreviation.
inline bool EndsSentence(std::u16string_view Word)
{
    while (!Word.empty() && (Word.back() == u'"' || Word.back() == u'\'' || Word.back() == u')' || Word.back() == u']'))
        Word.remove_suffix(1);
    if (Word.empty())
        return false;
    const char16_t C = Word.back();
    return C == u'!' || C == u'?' || (C == u'.' && !IsDottedAbbreviation(Word));
}

// The spelled characters of the word of Glyphs that starts at First, and the
// index after its last glyph.
template <class Glyph>
std::u16string WordAt(const std::vector<Glyph>& Glyphs, size_t First, size_t& End)
{
    std::u16string Word;
    End = First;
    while (End < Glyphs.size() && (End == First || !Glyphs[End].SpaceBefore))
        Word += Spelled(Glyphs[End++].Character);
    return Word;
}

// Whether a bar that starts Word, before one of "cdfgmnrstv", is an 'l' by
// the words around it: the next word gives Word options (it starts with '-'
// and a letter or '-': "ls -l", "ln -s"), or Word follows a shell prompt
// ('$', '#', '%', '>'), or Word has two letters and stands within a line,
// where "in", "is", "it" and "if" are written with a dotted 'i'.
inline bool BarStaysSmall(const std::u16string& Before, const std::u16string& Word, const std::u16string& Next,
                          bool WithinLine)
{
    auto IsLetter = [](char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); };
    const bool Options = Next.size() >= 2 && Next[0] == u'-' && (IsLetter(Next[1]) || Next[1] == u'-');
    const bool Prompt = Before == u"$" || Before == u"#" || Before == u"%" || Before == u">";
    return Options || Prompt || (Word.size() == bars::DottedWordLength && WithinLine);
}

// The words of Glyphs: each one's first glyph and its characters.
template <class Glyph>
std::vector<std::pair<size_t, std::u16string>> WordsOf(const std::vector<Glyph>& Glyphs)
{
    std::vector<std::pair<size_t, std::u16string>> Words;
    for (size_t First = 0, End = 0; First < Glyphs.size(); First = End)
        Words.emplace_back(First, WordAt(Glyphs, First, End));
    return Words;
}

// Letters that no word starts with after an 'l'.
using bars::NotAfterL;

} // namespace detail

// Turns into 'I' each 'l' that starts a word (a line's first glyph, or one
// with SpaceBefore, perhaps after opening quotes or brackets) when the word
// before it ends a sentence ('.', '!' or '?', then perhaps closing quotes or
// brackets, and no abbreviation such as "e.g." or "a.m."), and that stands
// alone or is followed in its word by a lowercase letter or an apostrophe. A
// touching pair counts as its two characters: "lt" becomes "It". The start
// of the text is no sentence start: a region may begin mid-sentence. Line has
// Glyphs, each with Character (char16_t) and SpaceBefore.
template <class Line>
void CapitaliseSentenceStarts(std::vector<Line>& Lines)
{
    auto Capitalised = [](char16_t Next) { return (Next >= u'a' && Next <= u'z') || Next == u'\''; };
    bool AfterSentence = false;
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        for (size_t First = 0, End = 0; First < Glyphs.size(); First = End) {
            const std::u16string Word = detail::WordAt(Glyphs, First, End);
            size_t I = First;
            while (I < End && detail::IsOpening(Spelled(Glyphs[I].Character)))
                ++I;
            if (AfterSentence && I < End) {
                auto& G = Glyphs[I];
                const std::u16string Text = Spelled(G.Character);
                if (Text == u"l") {
                    const bool Alone = I + 1 == End;
                    const std::u16string Next = Alone ? std::u16string() : Spelled(Glyphs[I + 1].Character);
                    if (Alone || (!Next.empty() && Capitalised(Next.front())))
                        G.Character = u'I';
                } else if (Text.size() == 2 && Text.front() == u'l' && Capitalised(Text.back())) {
                    if (const auto Code = PairCode(u'I', Text.back()))
                        G.Character = *Code;
                }
            }
            AfterSentence = detail::EndsSentence(Word);
        }
    }
}

// Turns into 'I' each 'l' that starts a word (as above, not after opening
// marks) and is followed in it by one of "cdfgmnrstv": "In", "It", "Is",
// "If", "Item", "Image". No word of the languages this tool reads starts
// with 'l' and one of those, but commands do: the bar stays an 'l' where the
// words around it say so (detail::BarStaysSmall). This holds at the start of
// the text too. Touching pairs count as their two characters. Line is as
// above.
template <class Line>
void CapitaliseBarsBeforeConsonants(std::vector<Line>& Lines)
{
    const std::u16string None;
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        const auto Words = detail::WordsOf(Glyphs);
        for (size_t W = 0; W < Words.size(); ++W) {
            const std::u16string& Word = Words[W].second;
            if (Word.size() < 2 || Word[0] != u'l' || detail::NotAfterL.find(Word[1]) == std::u16string_view::npos)
                continue;
            if (detail::BarStaysSmall(W > 0 ? Words[W - 1].second : None, Word,
                                      W + 1 < Words.size() ? Words[W + 1].second : None, W > 0))
                continue;
            auto& G = Glyphs[Words[W].first];
            const std::u16string Text = Spelled(G.Character);
            if (Text == u"l") {
                G.Character = u'I';
            } else if (Text.size() == 2) {
                if (const auto Code = PairCode(u'I', Text.back()))
                    G.Character = *Code;
            }
        }
    }
}

// Turns into 'I' each 'l' in a run of letters of a word that holds at least
// bars::CapitalsAroundBar capitals and no other lowercase letter: headings
// and names in capitals ("SYNOPSlS", "--since=TlME"), where a small l
// hardly occurs. Touching pairs count as their two characters. Line is as
// above.
template <class Line>
void CapitaliseBarsAmongCapitals(std::vector<Line>& Lines)
{
    auto IsLetter = [](char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); };
    for (auto& L : Lines) {
        auto& Glyphs = L.Glyphs;
        // Each glyph's characters, and for each character its glyph; a run
        // of letters ends at any other character and at a word's end.
        std::vector<std::u16string> Texts;
        for (const auto& G : Glyphs)
            Texts.push_back(Spelled(G.Character));
        std::vector<std::pair<size_t, size_t>> Run; // glyph, character in it
        auto Settle = [&] {
            size_t Capitals = 0, Small = 0;
            for (const auto& [G, K] : Run) {
                const char16_t C = Texts[G][K];
                Capitals += C >= u'A' && C <= u'Z';
                Small += C >= u'a' && C <= u'z' && C != u'l';
            }
            if (Capitals >= bars::CapitalsAroundBar && Small == 0)
                for (const auto& [G, K] : Run)
                    if (Texts[G][K] == u'l')
                        Texts[G][K] = u'I';
            Run.clear();
        };
        for (size_t I = 0; I < Glyphs.size(); ++I) {
            if (Glyphs[I].SpaceBefore)
                Settle();
            for (size_t K = 0; K < Texts[I].size(); ++K) {
                if (IsLetter(Texts[I][K]))
                    Run.emplace_back(I, K);
                else
                    Settle();
            }
            if (Texts[I].empty())
                Settle();
        }
        Settle();
        for (size_t I = 0; I < Glyphs.size(); ++I) {
            const std::u16string& Text = Texts[I];
            if (Text == Spelled(Glyphs[I].Character))
                continue;
            if (Text.size() == 1)
                Glyphs[I].Character = Text[0];
            else if (const auto Code = PairCode(Text[0], Text[1]))
                Glyphs[I].Character = *Code;
        }
    }
}

} // namespace jex::reader
