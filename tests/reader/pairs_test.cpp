// Touching pairs: the fixed table of pair codes, and a pair that touches on a
// training sheet trained as one glyph and read back as its two letters.
#include "Fixtures.h"
#include "GlyphPairs.h"

using namespace jex::tooltest;
using jex::reader::PairCode;
using jex::reader::Spelled;

TEST(GlyphPairs, CodesAreFixedAndSpellBothLetters)
{
    struct Case {
        char32_t First, Second;
        std::optional<char16_t> Code;
    };
    // Stored in libraries: these values never change.
    const std::vector<Case> Cases = {
        {U'0', U'0', char16_t(0xE000)}, {U'0', U'1', char16_t(0xE001)}, {U'1', U'0', char16_t(0xE000 + 68)},
        {U'r', U't', char16_t(0xE000 + 53 * 68 + 55)}, {U'r', U'.', char16_t(0xE000 + 53 * 68 + 62)},
        {U'\'', U's', char16_t(0xE000 + 66 * 68 + 54)}, {U'-', U'-', char16_t(0xE000 + 68 * 68 - 1)},
        {U' ', U'a', std::nullopt}, {U'a', U'!', std::nullopt}, {U'a', U'\u00e9', std::nullopt},
        {U'a', U'\U0001F600', std::nullopt}, {U'\uE000', U'a', std::nullopt},
        // The bracket table after it: an opener or slash before a letter or
        // digit, then a letter or digit before a closer or slash.
        {U'(', U'0', char16_t(0xF210)}, {U'(', U'a', char16_t(0xF210 + 36)},
        {U'/', U'z', char16_t(0xF210 + 3 * 62 + 61)}, {U'0', U')', char16_t(0xF210 + 248)},
        {U'b', U']', char16_t(0xF210 + 248 + 37 * 4 + 1)}, {U'5', U'/', char16_t(0xF210 + 248 + 5 * 4 + 3)},
        {U'z', U'/', char16_t(0xF210 + 496 - 1)},
        {U'(', U'(', std::nullopt}, {U')', U'a', std::nullopt}, {U'a', U'(', std::nullopt},
        {U'(', U'.', std::nullopt}, {U'.', U')', std::nullopt}, {U'/', U'/', std::nullopt},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(PairCode(C.First, C.Second), C.Code) << uint32_t(C.First) << " " << uint32_t(C.Second);
        if (C.Code) {
            EXPECT_EQ(Spelled(*C.Code), (std::u16string{char16_t(C.First), char16_t(C.Second)}));
        }
    }
    // Other characters spell as themselves, including codes past the tables.
    EXPECT_EQ(Spelled(u'a'), u"a");
    EXPECT_EQ(Spelled(char16_t(0xF210 + 496)), std::u16string(1, char16_t(0xF210 + 496)));
    EXPECT_EQ(Spelled(0), u"");
    EXPECT_EQ(jex::reader::SpelledOut(u"a\uE001-"), u"a01-");
    // --chars keeps the pairs of the characters this list holds: all of them.
    for (const auto Set : {jex::reader::PairAlphabet, jex::reader::PairOpeners, jex::reader::PairClosers})
        for (const char16_t C : Set)
            EXPECT_NE(jex::reader::PairCharacters.find(C), std::u16string_view::npos) << uint32_t(C);
}

TEST(GlyphPairs, TouchingPairIsTrainedAsOneGlyphAndReadAsTwoLetters)
{
    TempDir Dir;
    // L's foot runs on into T's stem: one glyph for two letters.
    auto Page = DrawBlocks({"LT OX"});
    constexpr int Scale = 3, Margin = 4, FootRow = Margin + 6, From = Margin + 5, To = Margin + 8;
    for (int Y = FootRow * Scale; Y < (FootRow + 1) * Scale; ++Y)
        for (int X = From * Scale; X < To * Scale; ++X)
            Page.Ink[size_t(Y) * size_t(Page.W) + size_t(X)] = 1;
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("lib.jxl");
    WritePage(Page, Sheet);

    const auto R = RunTool({"train", Sheet, "--text", "LT OX", "-o", Library});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_NE(R.Out.find("trained 2 words: 3 glyphs added"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("trained 1 words of two touching letters as one glyph each"), std::string::npos) << R.Out;
    const auto Info = RunTool({"library", "info", Library});
    EXPECT_NE(Info.Out.find("characters:       OX\n"), std::string::npos) << Info.Out;
    EXPECT_NE(Info.Out.find("touching pairs:   LT\n"), std::string::npos) << Info.Out;

    EXPECT_EQ(RunTool({"read", "-l", Library, Sheet}).Out, "LT OX\n");
    EXPECT_EQ(RunTool({"read", "-l", Library, "--spaces", "engine", Sheet}).Out, "LT OX\n");
    const auto Json = RunTool({"read", "-l", Library, "-f", "json", Sheet}).Out;
    EXPECT_NE(Json.find("\"char\":\"LT\""), std::string::npos) << Json;
    // A whitelist keeps the pair only with both of its letters.
    EXPECT_EQ(RunTool({"read", "-l", Library, "--chars", "LTOX", Sheet}).Out, "LT OX\n");
    EXPECT_EQ(RunTool({"read", "-l", Library, "--chars", "LOX", Sheet}).Out.find("LT"), std::string::npos);
}
