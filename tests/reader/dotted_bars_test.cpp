// Bars told from dotted bars by the blank rows inside them: an 'i' read as a
// plain bar, or as a '!', comes back, an unbroken bar read as an 'i' is an
// 'l' on a page whose dots stand apart, and nothing else changes.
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

const std::vector<std::string> DotOver{"##", "##", "..", "##", "##", "##", "##", "##", "##", "##"};
const std::vector<std::string> Bar{"##", "##", "##", "##", "##", "##", "##", "##", "##", "##"};

// Glyphs read as Read, the pictures side by side on one line, one column
// apart, told by TellDottedBars; returns what they are read as then.
std::u16string Told(const std::vector<std::vector<std::string>>& Pictures, std::u16string Read,
                    const reader::DotsHeld& Held)
{
    std::vector<std::string> Rows(Pictures.front().size());
    std::vector<reader::LineResult> Lines(1);
    for (size_t I = 0; I < Pictures.size(); ++I) {
        reader::GlyphResult G;
        G.Rect = rtl::TRect{int32_t(Rows[0].size()), 0, int32_t(Rows[0].size() + Pictures[I][0].size()) - 1,
                            int32_t(Rows.size()) - 1};
        G.Character = Read[I];
        Lines[0].Glyphs.push_back(G);
        for (size_t Y = 0; Y < Rows.size(); ++Y)
            Rows[Y] += Pictures[I][Y] + ".";
    }
    const auto Image = ToImage(Picture(Rows));
    reader::TellDottedBars(*Image, 0, Held, Lines);
    std::u16string Out;
    for (const auto& G : Lines[0].Glyphs)
        Out += G.Character;
    return Out;
}

} // namespace

TEST(DottedBars, ABarIsReadAgainByTheBlankInsideIt)
{
    const std::vector<std::string> DotUnder{"##", "##", "##", "##", "##", "##", "##", "..", "##", "##"};
    // Two strokes alike, as a colon or a broken bar.
    const std::vector<std::string> Halves{"##", "##", "##", "##", "..", "##", "##", "##", "##", "##"};
    const std::vector<std::string> ThreeParts{"##", "..", "##", "..", "##", "##", "##", "##", "##", "##"};
    // A monospaced 'i', its serifs as wide as two thirds of its height.
    const std::vector<std::string> Mono{"..#...", "......", "###...", "..#...", "..#...", "..#...", "..#...",
                                        "..#...", "######"};
    // Nine columns of eight rows: no bar, whatever it was read as.
    const std::vector<std::string> Wide{"....#....", ".........", "#########", "#.......#", "#.......#",
                                        "#.......#", "#.......#", "#########"};
    // A serif 'i': the dot over the stem, the foot wider.
    const std::vector<std::string> Serif{".#..", ".#..", "....", "##..", ".#..",
                                         ".#..", ".#..", ".#..", "####"};
    const reader::DotsHeld Both{true, true, true}, NoI{false, true, true}, NoBang{true, false, true};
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
        {"a monospaced 'i' read as 'l'", Mono, u'l', Both, u'i'},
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
    for (const auto& C : Cases)
        EXPECT_EQ(Told({C.Glyph}, std::u16string(1, C.Read), C.Held), std::u16string(1, C.Want)) << C.What;
}

TEST(DottedBars, AnUnbrokenBarIsAnIOnlyWhereThePageDrawsItsDotsInto)
{
    const reader::DotsHeld All{true, true, true}, NoL{true, true, false};
    struct Case {
        const char* What;
        std::vector<std::vector<std::string>> Glyphs;
        std::u16string Read;
        reader::DotsHeld Held;
        std::u16string Want;
    };
    const std::vector<Case> Cases = {
        {"more dots apart than unbroken 'i's", {DotOver, Bar, DotOver}, u"lil", All, u"ili"},
        {"as many", {DotOver, Bar}, u"li", All, u"ii"},
        {"no dots apart", {Bar, Bar}, u"ii", All, u"ii"},
        {"no 'l' held", {DotOver, Bar, DotOver}, u"lil", NoL, u"iii"},
        // Only a bar read as an 'i' is told so; a capital stays a capital.
        {"an unbroken 'I'", {DotOver, Bar, DotOver}, u"lIl", All, u"iIi"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Told(C.Glyphs, C.Read, C.Held), C.Want) << C.What;
}

TEST(DottedBars, GlyphsOutsideTheImageAreLeftAlone)
{
    const auto Image = ToImage(Picture({"##", "..", "##", "##", "##", "##"}));
    for (const rtl::TRect R : {rtl::TRect{-1, 0, 1, 5}, rtl::TRect{0, 0, 1, 6}, rtl::TRect{0, 3, 1, 2},
                               rtl::TRect{1, 0, 2, 5}}) {
        std::vector<reader::LineResult> Lines(1);
        Lines[0].Glyphs.resize(1);
        Lines[0].Glyphs[0].Rect = R;
        Lines[0].Glyphs[0].Character = u'l';
        reader::TellDottedBars(*Image, 0, {true, true, true}, Lines);
        EXPECT_EQ(Lines[0].Glyphs[0].Character, u'l');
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
