// A bar the library cannot tell from 'l' read as 'I' where a sentence starts,
// before a consonant no word starts with after 'l' and among capitals, and
// left an 'l' after an abbreviation and in commands; on its own and through jexocr read.
#include "BarLines.h"
#include "Fixtures.h"
#include "SentenceStarts.h"

using namespace jex::tooltest;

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
        // Only the word's first glyph, after opening quotes or brackets.
        {{u"end. all"}, u"end. all"},
        {{u"end. xl"}, u"end. xl"},
        {{u"end. \"lt is"}, u"end. \"It is"},
        {{u"end. (l"}, u"end. (I"},
        // No sentence ends after an abbreviation of letters and stops.
        {{u"e.g. look"}, u"e.g. look"},
        {{u"the a.m. lunch"}, u"the a.m. lunch"},
        {{u"i.e. lines", u"U.S. law"}, u"i.e. lines|U.S. law"},
        {{u"a Ph.D. lab"}, u"a Ph.D. lab"},
        // One stop, or longer parts, end a sentence.
        {{u"etc. lt"}, u"etc. It"},
        {{u"see www.example.com. lt"}, u"see www.example.com. It"},
        {{u"mail ibm.com. lt"}, u"mail ibm.com. It"},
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
        {{u"lmage of lndia"}, u"Image of India"},
        // Each of those consonants.
        {{u"lcy ldea lfs lgloo lmp lnk lrk lsle ltem lvy"}, u"Icy Idea Ifs Igloo Imp Ink Irk Isle Item Ivy"},
        {{u"#lt is", u"#ls it"}, u"[It] is|[Is] it"},
        // Mid-sentence "in", "is", "it" and "if" have a dotted 'i': a bar in a
        // word of two letters within a line is an 'l'.
        {{u"a ln", u"lmage lf"}, u"a ln|Image lf"},
        {{u"type ls to list"}, u"type ls to list"},
        {{u"#lt #ls"}, u"[It] [ls]"},
        // Commands with options, or after a shell prompt, keep their 'l'.
        {{u"ls -l"}, u"ls -l"},
        {{u"ln -s a b"}, u"ln -s a b"},
        {{u"lsblk --all"}, u"lsblk --all"},
        {{u"$ ls -l /var/log", u"$ lsof"}, u"$ ls -l /var/log|$ lsof"},
        // A word that only looks like an option does not.
        {{u"lt -"}, u"It -"},
        // 'l' before a vowel, 'y', 'l' or 'b' starts words ("like", "lbs").
        {{u"la ly ll lbs"}, u"la ly ll lbs"},
        {{u"#la"}, u"[la]"},
        // Only a word's first glyph; a bar alone is left to the sentence rule.
        {{u"alt xlt"}, u"alt xlt"},
        {{u"l t"}, u"l t"},
        {{u"l2 lT"}, u"l2 lT"},
    }, [](auto& Ls) { jex::reader::CapitaliseBarsBeforeConsonants(Ls); });
}

TEST(SentenceStarts, ABarAmongCapitalsIsACapital)
{
    ExpectCases({
        {{u"SYNOPSlS", u"DESCRlPTlON"}, u"SYNOPSIS|DESCRIPTION"},
        {{u"EXlT STATUS 0"}, u"EXIT STATUS 0"},
        // A run of letters within a word: an option's value, a bracket.
        {{u"--since=TlME, (FlLES)"}, u"--since=TIME, (FILES)"},
        {{u"#lO#NS lN"}, u"[IO][NS] lN"},
        {{u"ll lll LlL"}, u"ll lll LIL"},
        // A lowercase letter beside it, or one capital alone, keeps the 'l'.
        {{u"Hello NaCl lS Al ml -lS"}, u"Hello NaCl lS Al ml -lS"},
        {{u"lA2"}, u"lA2"},
        // Runs part at marks and digits and spaces, not at touching pairs.
        {{u"l.AB A2l l BC"}, u"l.AB A2l l BC"},
    }, [](auto& Ls) { jex::reader::CapitaliseBarsAmongCapitals(Ls); });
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
