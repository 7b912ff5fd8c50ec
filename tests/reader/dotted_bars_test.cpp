// Bars told from dotted bars by the blank rows inside them: an 'i' read as a
// plain bar, or as a '!', comes back, and nothing else changes.
#include "DottedBars.h"
#include "Fixtures.h"

using namespace jex;
using namespace jex::tooltest;

namespace {

// One glyph drawn from rows of '#' (ink) and '.', its rectangle the picture.
Bitmap Picture(const std::vector<std::string>& Rows)
{
    Bitmap B;
    B.H = int(Rows.size());
    B.W = int(Rows.front().size());
    for (const auto& Row : Rows)
        for (const char C : Row)
            B.Ink.push_back(C == '#' ? 1 : 0);
    return B;
}

} // namespace

TEST(DottedBars, ABarIsReadAgainByTheBlankInsideIt)
{
    const std::vector<std::string> DotOver{"##", "##", "..", "##", "##", "##", "##", "##", "##", "##"};
    const std::vector<std::string> DotUnder{"##", "##", "##", "##", "##", "##", "##", "..", "##", "##"};
    const std::vector<std::string> Bar{"##", "##", "##", "##", "##", "##", "##", "##", "##", "##"};
    // Two strokes alike, as a colon or a broken bar.
    const std::vector<std::string> Halves{"##", "##", "##", "##", "..", "##", "##", "##", "##", "##"};
    const std::vector<std::string> ThreeParts{"##", "..", "##", "..", "##", "##", "##", "##", "##", "##"};
    // Five columns of eight rows: no bar, whatever it was read as.
    const std::vector<std::string> Wide{"..#..", ".....", "#####", "#...#", "#...#", "#...#", "#...#", "#####"};
    // A serif 'i': the dot over the stem, the foot wider.
    const std::vector<std::string> Serif{".#..", ".#..", "....", "##..", ".#..", ".#..", ".#..", ".#..", "####"};
    const reader::DotsHeld Both{true, true}, NoI{false, true}, NoBang{true, false};
    struct Case {
        const char* What;
        std::vector<std::string> Glyph;
        char16_t Read;
        reader::DotsHeld Held;
        char16_t Want;
    };
    const std::vector<Case> Cases = {
        {"an 'i' read as 'l'", DotOver, u'l', Both, u'i'},
        {"an 'i' read as 'I'", DotOver, u'I', Both, u'i'},
        {"an 'i' read as '1'", DotOver, u'1', Both, u'i'},
        {"an 'i' read as '!'", DotOver, u'!', Both, u'i'},
        {"an 'i' read as 't'", DotOver, u't', Both, u'i'},
        {"a serif 'i' read as 'l'", Serif, u'l', Both, u'i'},
        {"an 'i' stays", DotOver, u'i', Both, u'i'},
        {"a '!' read as 'i'", DotUnder, u'i', Both, u'!'},
        {"a '!' read as 'l'", DotUnder, u'l', Both, u'!'},
        // Small text draws an 'i' as one unbroken bar: it may be either.
        {"an unbroken 'l' stays", Bar, u'l', Both, u'l'},
        {"an unbroken 'i' stays", Bar, u'i', Both, u'i'},
        {"two strokes alike", Halves, u'l', Both, u'l'},
        {"three parts", ThreeParts, u'l', Both, u'l'},
        {"a wide glyph", Wide, u't', Both, u't'},
        {"no bar read", DotOver, u'a', Both, u'a'},
        // Only into characters the library holds.
        {"no 'i' held", DotOver, u'l', NoI, u'l'},
        {"no '!' held", DotUnder, u'l', NoBang, u'l'},
    };
    for (const auto& C : Cases) {
        const Bitmap B = Picture(C.Glyph);
        const auto Image = ToImage(B);
        std::vector<reader::GlyphResult> Glyphs(1);
        Glyphs[0].Rect = rtl::TRect{0, 0, B.W - 1, B.H - 1};
        Glyphs[0].Character = C.Read;
        reader::TellDottedBars(*Image, 0, C.Held, Glyphs);
        EXPECT_EQ(Glyphs[0].Character, C.Want) << C.What;
    }
}

TEST(DottedBars, GlyphsOutsideTheImageAreLeftAlone)
{
    const auto Image = ToImage(Picture({"##", "..", "##", "##", "##", "##"}));
    for (const rtl::TRect R : {rtl::TRect{-1, 0, 1, 5}, rtl::TRect{0, 0, 1, 6}, rtl::TRect{0, 3, 1, 2},
                               rtl::TRect{1, 0, 2, 5}}) {
        std::vector<reader::GlyphResult> Glyphs(1);
        Glyphs[0].Rect = R;
        Glyphs[0].Character = u'l';
        reader::TellDottedBars(*Image, 0, {true, true}, Glyphs);
        EXPECT_EQ(Glyphs[0].Character, u'l');
    }
}

TEST(DottedBars, ReadFromAPageChromiumDrew)
{
    // Nimbus Sans at 32 px: two blank rows between each dot and its stem,
    // which the 8x12 pattern all but loses, so every 'i' matched an 'l' or
    // an 'I' better than the library's own 'i' drawings.
    const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";
    TempDir Dir;
    const std::string Library = Dir.File("sans32.jexocr");
    const auto T = RunTool({"font", "Nimbus Sans", "--size", "32", "--pairs", "-q", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const auto R = RunTool({"read", "-l", Library, Pages + "chromium-nimbus-sans-32-dots.png"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, ReadFileText(Pages + "chromium-nimbus-sans-32-dots.txt"));
}
