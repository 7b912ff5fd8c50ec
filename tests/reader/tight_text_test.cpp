// Text set with negative letter spacing, on a page that Chromium drew: its
// letters touch, and its word gaps shrink with the letter gaps to a few
// columns, which the word-gap rule must still find.
#include "Fixtures.h"

using namespace jex::tooltest;

TEST(TightText, AChromiumLineWithNegativeLetterSpacingKeepsItsWords)
{
    TempDir Dir;
    const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";
    const std::string Library = Dir.File("sans24.jexocr");
    const auto T = RunTool({"font", "Nimbus Sans", "--size", "24", "-q", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const auto R = RunTool({"read", "-l", Library, Pages + "chromium-nimbus-sans-24-tight.png"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, ReadFileText(Pages + "chromium-nimbus-sans-24-tight.txt"));
}
