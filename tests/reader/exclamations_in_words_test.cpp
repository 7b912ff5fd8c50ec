// An exclamation mark between two letters of a word is a bar that a faint
// row broke into a long part over a short one: an 'l' ("fu!l" is "full"),
// or an 'I' between capitals.
#include "BarLines.h"
#include "ExclamationsInWords.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

using namespace jex::tooltest;

TEST(ExclamationsInWords, AMarkBetweenLettersIsABar)
{
    const auto Small = [](auto& Ls) { jex::reader::BarsForExclamationsInWords(Ls, true); };
    ExpectCases({
        {{u"fu!l of app!es", u"a!!otment"}, u"full of apples|allotment"},
        {{u"F!LE F!le"}, u"FILE Flle"},
        // Marks that end a word, stand alone or start one stay, and so do
        // marks beside digits or other marks.
        {{u"Stop! Now!! a ! b", u"!done x!=y 3!4 a!'b"}, u"Stop! Now!! a ! b|!done x!=y 3!4 a!'b"},
        // A touching pair counts as its two characters.
        {{u"#ab!c d!#ef"}, u"[ab]lc dl[ef]"},
        // Nothing matched beside a mark is no letter.
        {{std::u16string(u"a!") + char16_t(0)}, u"a!"},
        {{}, u""},
    }, Small);
    // A library without an 'I' gets an 'l' between capitals too.
    ExpectCases({{{u"F!LE"}, u"FlLE"}}, [](auto& Ls) { jex::reader::BarsForExclamationsInWords(Ls, false); });
}

TEST(ExclamationsInWords, AScanLikeCopyReadsItsBrokenBarsAsLetters)
{
    // A 300 dpi scan-like copy of a LibreOffice print in Liberation Serif:
    // the grain breaks the stems of 'l', which read "app!es" and "sn!d".
    // Whatever else the grain does to the reading, no mark is left between
    // two letters.
    TempDir Dir;
    const std::string Library = Dir.File("serif20.jexocr");
    const auto T = RunTool({"font", "Liberation Serif", "--size", "20", "--pairs", "-q", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const auto R = RunTool(
        {"read", "-l", Library, std::string(JEX_SOURCE_DIR) + "/tests/reader/scans/office-liberation-serif-20-scan.png"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    const auto Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
    size_t End = 0;
    for (size_t I = R.Out.find('!'); I != std::string::npos; I = R.Out.find('!', End)) {
        End = R.Out.find_first_not_of('!', I);
        EXPECT_FALSE(I > 0 && End != std::string::npos && Letter(R.Out[I - 1]) && Letter(R.Out[End]))
            << "a mark between letters at " << I << " in:\n" << R.Out;
    }
}
