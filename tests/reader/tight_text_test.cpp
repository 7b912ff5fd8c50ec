// Text set with negative letter spacing, on pages that Chromium drew: its
// letters touch, and its word gaps shrink with the letter gaps to a few
// columns, which the word-gap rule must still find.
#include "Fixtures.h"
#include "GlyphRepair.h"

#include <iterator>
#include <sstream>

using namespace jex::tooltest;

TEST(TightText, WideGlyphsGetTheMatchesTheirCuttingNeeds)
{
    struct Case {
        const char* What;
        std::vector<std::pair<int32_t, int32_t>> Sizes; // width, height
        int Letters;                                    // 9 by 11 glyphs after them
        int64_t Budget;
    };
    const int64_t G = jex::reader::RepairBudgetPerGlyph;
    const std::vector<Case> Cases = {
        {"letters", {{5, 16}, {11, 11}}, 1, 3 * G},
        {"an empty line", {}, 0, 0},
        // "spring" run together at 24 px, 49 columns by 20 rows, whose cuts
        // take some 1,100 matches to search: 1 + 15 * (2.45^2 - 1) = 76
        // glyphs' worth, on a line of letters.
        {"a run among letters", {{49, 20}}, 30, G * 76 + 30 * G},
        // The line's bound, four times its count: two glyphs get 8.
        {"a run beside a letter", {{49, 20}}, 1, 4 * 2 * G},
        // Wider than the widest run repaired counts as that (96 / 30 = 3.2:
        // 1 + 15 * 9.24 = 139), wider than four heights as four (1 + 15 * 15).
        {"a very wide run", {{200, 30}}, 60, G * 139 + 60 * G},
        {"a long low run", {{90, 10}}, 80, G * 226 + 80 * G},
        // A rectangle without area is one glyph.
        {"inverted rectangles", {{0, 5}, {-3, 7}}, 0, 2 * G},
    };
    for (const auto& C : Cases) {
        std::vector<jex::reader::GlyphResult> Line;
        int32_t X = 0;
        auto Add = [&](int32_t W, int32_t H) {
            jex::reader::GlyphResult R;
            R.Rect = jex::TRect{X, 0, X + W - 1, H - 1};
            Line.push_back(R);
            X += std::max(W, 0) + 2;
        };
        for (const auto& [W, H] : C.Sizes)
            Add(W, H);
        for (int I = 0; I < C.Letters; ++I)
            Add(9, 11);
        EXPECT_EQ(jex::reader::RepairBudgetOf(Line), C.Budget) << C.What;
    }
}

namespace {

const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";

// A page of tests/reader/pages read with a library that `jexocr font` trains
// for its own font and size.
RunResult ReadWithItsFont(const std::string& Family, int Size, const std::string& Page)
{
    TempDir Dir;
    const std::string Library = Dir.File("page.jexocr");
    const auto T = RunTool({"font", Family, "--size", std::to_string(Size), "-q", "-o", Library});
    if (T.Status != 0)
        return T;
    return RunTool({"read", "-l", Library, Pages + Page});
}

} // namespace

TEST(TightText, AChromiumLineWithNegativeLetterSpacingKeepsItsWords)
{
    const auto R = ReadWithItsFont("Nimbus Sans", 24, "chromium-nimbus-sans-24-tight.png");
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, ReadFileText(Pages + "chromium-nimbus-sans-24-tight.txt"));
}

// Set 3 pixels tight at 32 pixels, the word gaps are 3 to 5 columns on
// lines 33 high, and every one of them was lost where it had to reach a
// tenth of the height. The words may still be misread ("in" as "M"), but
// each line keeps its count of them.
TEST(TightText, LargeTextSetTightKeepsItsWordGaps)
{
    const auto R = ReadWithItsFont("Noto Serif", 32, "chromium-noto-serif-32-tight.png");
    ASSERT_EQ(R.Status, 0) << R.Err;
    const auto Words = [](const std::string& Text) {
        std::vector<size_t> Counts;
        std::istringstream Lines(Text);
        for (std::string Line; std::getline(Lines, Line);) {
            std::istringstream In(Line);
            Counts.push_back(size_t(std::distance(std::istream_iterator<std::string>(In),
                                                  std::istream_iterator<std::string>())));
        }
        return Counts;
    };
    EXPECT_EQ(Words(R.Out), Words(ReadFileText(Pages + "chromium-noto-serif-32-tight.txt"))) << R.Out;
}
