// Double quotes: the two strokes the engine reads as single quotes are joined
// back, on their own and through jexocr read.
#include "Fixtures.h"
#include "MarkGlyphs.h"
#include "QuoteMarks.h"

using namespace jex::tooltest;

TEST(QuoteMarks, JoinsOnlyMarksSideBySide)
{
    struct Case {
        const char* What;
        std::vector<Mark> Glyphs;
        std::u16string Want;
    };
    const std::vector<Case> Cases = {
        {"a pair", {{{10, 5, 11, 11}, u'\''}, {{15, 5, 16, 11}, u'\''}}, u"\""},
        {"touching columns", {{{10, 5, 11, 11}, u'\''}, {{12, 6, 13, 12}, u'\''}}, u"\""},
        // Further apart than tall: two quotes, e.g. around a space.
        {"far apart", {{{10, 5, 11, 11}, u'\''}, {{20, 5, 21, 11}, u'\''}}, u"''"},
        // One high, one low: not one character.
        {"different heights", {{{10, 5, 11, 8}, u'\''}, {{13, 12, 14, 15}, u'\''}}, u"''"},
        {"overlapping columns", {{{10, 5, 13, 11}, u'\''}, {{12, 5, 15, 11}, u'\''}}, u"''"},
        {"a letter between", {{{0, 5, 1, 11}, u'\''}, {{3, 5, 6, 11}, u'n'}, {{8, 5, 9, 11}, u'\''}}, u"'n'"},
        // Three strokes: the first two join, the third stays.
        {"three marks",
         {{{0, 5, 1, 11}, u'\''}, {{4, 5, 5, 11}, u'\''}, {{8, 5, 9, 11}, u'\''}},
         u"\"'"},
        {"no glyphs", {}, u""},
    };
    for (const auto& C : Cases) {
        auto Glyphs = C.Glyphs;
        jex::reader::JoinQuoteMarks(Glyphs);
        EXPECT_EQ(Spelled(Glyphs), C.Want) << C.What;
    }

    std::vector<Mark> Pair = {{{10, 5, 11, 11}, u'\'', 0.25f}, {{14, 4, 15, 10}, u'\'', 0.5f}};
    jex::reader::JoinQuoteMarks(Pair);
    ASSERT_EQ(Pair.size(), 1u);
    EXPECT_EQ(Pair[0].Rect, (rtl::TRect{10, 4, 15, 11}));
    EXPECT_EQ(Pair[0].Error, 0.5f);
}

TEST(QuoteMarks, ReadAsDoubleQuotesExceptWithTheEnginesSpaces)
{
    TempDir Dir;
    const std::string Text = "\"Where is it?\" she asked.\n";
    WriteFileText(Dir.File("page.txt"), Text);
    const std::string Page = Dir.File("page.png");
    ASSERT_EQ(RunTool({"render", "DejaVu Sans", "--size", "24", "--text-file", Dir.File("page.txt"), "-o", Page})
                  .Status,
              0);
    EXPECT_EQ(RunTool({"read", Page}).Out, Text);
    EXPECT_EQ(RunTool({"read", "--spaces", "none", Page}).Out, "\"Whereisit?\"sheasked.\n");
    // The engine's strings exactly: each stroke is a glyph.
    EXPECT_EQ(RunTool({"read", "--spaces", "engine", Page}).Out.substr(0, 2), "''");
}
