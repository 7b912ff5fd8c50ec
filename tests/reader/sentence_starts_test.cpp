// A bar the library cannot tell from 'l' read as 'I' where a sentence starts
// or before a consonant no word starts with after 'l', on its own and through
// jexocr read.
#include "Fixtures.h"
#include "SentenceStarts.h"

using namespace jex::tooltest;

namespace {

struct Glyph {
    char16_t Character = 0;
    bool SpaceBefore = false;
};

struct Line {
    std::vector<Glyph> Glyphs;
};

// Lines from text: a space marks the next glyph's word start, and a '#' a
// touching pair of the two characters after it, which the result spells out
// in brackets.
std::vector<Line> Lines(const std::vector<std::u16string>& Texts)
{
    std::vector<Line> Out;
    for (const auto& T : Texts) {
        Line L;
        bool Space = false;
        for (size_t I = 0; I < T.size(); ++I) {
            if (T[I] == u' ') {
                Space = true;
                continue;
            }
            char16_t C = T[I];
            if (C == u'#' && I + 2 < T.size())
                C = *jex::reader::PairCode(T[I + 1], T[I + 2]), I += 2;
            L.Glyphs.push_back({C, Space});
            Space = false;
        }
        Out.push_back(L);
    }
    return Out;
}

std::u16string Text(const std::vector<Line>& Ls)
{
    std::u16string S;
    for (const auto& L : Ls) {
        if (!S.empty())
            S += u'|';
        for (const auto& G : L.Glyphs) {
            const std::u16string Spelled = jex::reader::Spelled(G.Character);
            S += (G.SpaceBefore ? u" " : u"") + (Spelled.size() == 2 ? u"[" + Spelled + u"]" : Spelled);
        }
    }
    return S;
}

struct Case {
    std::vector<std::u16string> In;
    std::u16string Want;
};

template <class Rule>
void ExpectCases(const std::vector<Case>& Cases, Rule Apply)
{
    for (const auto& C : Cases) {
        auto Ls = Lines(C.In);
        Apply(Ls);
        EXPECT_EQ(Text(Ls), C.Want) << testing::PrintToString(Text(Lines(C.In)));
    }
}

} // namespace

TEST(SentenceStarts, ABarStartingASentenceIsACapital)
{
    ExpectCases({
        {{u"end. lt is"}, u"end. It is"},
        {{u"end! ln"}, u"end! In"},
        {{u"end? l see"}, u"end? I see"},
        {{u"end. l'm"}, u"end. I'm"},
        {{u"end.\" lt"}, u"end.\" It"},
        {{u"end.) lt"}, u"end.) It"},
        // Across lines.
        {{u"the end.", u"lt is"}, u"the end.|It is"},
        // The text's start may be mid-sentence.
        {{u"lt is"}, u"lt is"},
        // No sentence end before it.
        {{u"a lot"}, u"a lot"},
        {{u"3.5 lt"}, u"3.5 lt"},
        {{u"end, lt"}, u"end, lt"},
        // Not followed by a lowercase letter: a code, not a word.
        {{u"end. lT2"}, u"end. lT2"},
        {{u"end. l2"}, u"end. l2"},
        // Only the word's first glyph.
        {{u"end. all"}, u"end. all"},
        {{u"end. xl"}, u"end. xl"},
        {{}, u""},
    }, [](auto& Ls) { jex::reader::CapitaliseSentenceStarts(Ls); });
}

TEST(SentenceStarts, TouchingPairsCountAsTheirTwoCharacters)
{
    ExpectCases({
        {{u"end. #le is"}, u"end. [Ie] is"},
        // A pair that ends a sentence.
        {{u"en#d. lt"}, u"en[d.] It"},
        {{u"en#d. #la"}, u"en[d.] [Ia]"},
        {{u"end, #le"}, u"end, [le]"},
    }, [](auto& Ls) { jex::reader::CapitaliseSentenceStarts(Ls); });
}

TEST(SentenceStarts, ABarBeforeAConsonantNoWordStartsWithIsACapital)
{
    ExpectCases({
        {{u"lt is"}, u"It is"},
        {{u"a ln", u"lmage lf"}, u"a In|Image If"},
        {{u"#lt #ls"}, u"[It] [Is]"},
        // 'l' before a vowel, 'y', 'l' or 'b' starts words ("like", "lbs").
        {{u"la ly ll lbs"}, u"la ly ll lbs"},
        {{u"#la"}, u"[la]"},
        // Only a word's first glyph; a bar alone is left to the sentence rule.
        {{u"alt xlt"}, u"alt xlt"},
        {{u"l t"}, u"l t"},
        {{u"l2 lT"}, u"l2 lT"},
    }, [](auto& Ls) { jex::reader::CapitaliseBarsBeforeConsonants(Ls); });
}

TEST(SentenceStarts, ReadWhereTheLibraryRefusedTheCapitalAsACopy)
{
    TempDir Dir;
    // 'l' comes first, so training refuses 'I' as a copy of it.
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("bar.jxl");
    WritePage(DrawBlocks({"HELL. lt It"}), Sheet);
    const auto T = RunTool({"train", Sheet, "--text", "HELL. lt It", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    ASSERT_EQ(RunTool({"library", "info", Library}).Out.find("characters:       .EHLlt\n") != std::string::npos, true)
        << RunTool({"library", "info", Library}).Out;

    const std::string Page = Dir.File("page.png");
    WritePage(DrawBlocks({"lt HELL. l HELL. It", "HELL HELL.", "lt HELL"}), Page);
    struct Case {
        std::vector<std::string> Args;
        std::string Want;
    };
    const std::vector<Case> Cases = {
        // The text's first "lt" too: no word starts with 'l' and 't'.
        {{}, "It HELL. I HELL. It\nHELL HELL.\nIt HELL\n"},
        // Without word starts there are no sentence starts.
        {{"--spaces", "none"}, "ltHELL.lHELL.lt\nHELLHELL.\nltHELL\n"},
        // --chars without 'I' keeps the bar an 'l'.
        {{"--chars", "HEL.lt"}, "lt HELL. l HELL. lt\nHELL HELL.\nlt HELL\n"},
    };
    for (const auto& C : Cases) {
        std::vector<std::string> Args{"read", "-l", Library};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        Args.push_back(Page);
        const auto R = RunTool(Args);
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, C.Want) << testing::PrintToString(C.Args);
    }
}
