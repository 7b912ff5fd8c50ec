// Letters set tight overlap, so a run of them is cut along seams that bend
// around the overlapping ink rather than along straight columns.
#include "Fixtures.h"
#include "SeamCuts.h"

#include <string>
#include <vector>

using namespace jex::tooltest;

namespace {

std::vector<uint8_t> InkOf(const std::vector<std::string>& Art)
{
    std::vector<uint8_t> Ink;
    for (const auto& Row : Art)
        for (const char C : Row)
            Ink.push_back(C == '#');
    return Ink;
}

} // namespace

TEST(SeamCuts, SeamsBendAroundOverlappingInkWithinTheirReach)
{
    struct Case {
        const char* What;
        std::vector<std::string> Art;
        int32_t Reach;
        int32_t Boundary;
        std::vector<int32_t> Seam; // first column right of the seam, per row
    };
    const std::vector<Case> Cases = {
        {"letters apart: the blank column, straight", {"#..#", "#..#", "#..#"}, 2, 2, {2, 2, 2}},
        {"a straight blank column is kept over an equally free bend", {"#...#", "#...#"}, 1, 2, {2, 2}},
        // The right letter's bar reaches over the left letter's foot: no
        // column parts them, a seam that steps once does.
        {"a bar over the next letter's foot",
         {"..#####", "#...#..", "#...#..", "###.#.."},
         1,
         3,
         {2, 3, 3, 3}},
        // Out of reach, the seam crosses the bar where it must.
        {"the same beyond reach", {"..#####", "#...#..", "#...#..", "###.#.."}, 0, 3, {3, 3, 3, 3}},
        {"stems joined by a bar: crossed once, straight",
         {"#...#", "#####", "#...#", "##.##", "#...#", "##.##"},
         1,
         2,
         {2, 2, 2, 2, 2, 2}},
        {"a seam stays inside the box", {"##", "##"}, 3, 1, {1, 1}},
    };
    for (const auto& C : Cases) {
        const int32_t W = int32_t(C.Art.front().size()), H = int32_t(C.Art.size());
        const auto Seams = jex::reader::Seams(InkOf(C.Art), W, H, C.Reach);
        ASSERT_EQ(Seams.size(), size_t(W) + 1) << C.What;
        EXPECT_EQ(Seams[size_t(C.Boundary)], C.Seam) << C.What;
        EXPECT_EQ(Seams.front(), std::vector<int32_t>(size_t(H), 0)) << C.What;
        EXPECT_EQ(Seams.back(), std::vector<int32_t>(size_t(H), W)) << C.What;
    }
    // Ink that does not fill the box gives no seams rather than reading past it.
    EXPECT_TRUE(jex::reader::Seams(std::vector<uint8_t>(3, 1), 2, 2, 1)[1].empty());
}

TEST(SeamCuts, ALineIsSetTightWhenTwoInFiveOfItsGapsTouch)
{
    struct Case {
        const char* What;
        std::vector<int32_t> Gaps; // blank columns before each glyph after the first
        bool Tight;
        size_t Wide = 0; // of the glyphs, the first ones this many are wider than high
    };
    const std::vector<Case> Cases = {
        {"two of five touch", {0, 3, 0, 2, 1}, true},
        {"one of five, every glyph as wide as high", {0, 3, 4, 2, 1}, false},
        {"overlapping boxes touch", {-2, -1, 2, 3, 3}, true},
        {"one glyph has no gaps", {}, false},
        // 1 + 1 of 5 + 1: under two in five; 1 + 2 of 5 + 2: over.
        {"one wide glyph beside one touching gap", {0, 3, 4, 2, 1}, false, 1},
        {"two wide glyphs beside one touching gap", {0, 3, 4, 2, 1}, true, 2},
    };
    for (const auto& C : Cases) {
        std::vector<jex::reader::GlyphResult> Line;
        auto Add = [&](int32_t Left) {
            jex::reader::GlyphResult R;
            const int32_t W = Line.size() < C.Wide ? 12 : 11; // 11 wide, 11 high
            R.Rect = jex::TRect{Left, 0, Left + W - 1, 10};
            Line.push_back(R);
        };
        Add(0);
        for (const int32_t G : C.Gaps)
            Add(Line.back().Rect.Right + 1 + G);
        EXPECT_EQ(jex::reader::SetTight(Line), C.Tight) << C.What;
    }
}

TEST(SeamCuts, AChromiumSerifLineSetTightReadsRight)
{
    // Its f reaches over the r, and the library's touching pairs, drawn at
    // the font's own spacing, matched "res" loosely as one glyph.
    TempDir Dir;
    const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";
    const std::string Library = Dir.File("serif16.jexocr");
    const auto T = RunTool({"font", "Liberation Serif", "--size", "16", "--pairs", "-q", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const auto R = RunTool({"read", "-l", Library, Pages + "chromium-liberation-serif-16-tight.png"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, ReadFileText(Pages + "chromium-liberation-serif-16-tight.txt"));
}
