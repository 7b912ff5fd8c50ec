// A glyph whose thin stroke binarising broke is read whole: the arm of a serif
// 'r' that Chromium draws with a faint joint to its stem is not a mark of its
// own ("export" as "expol't"), on a page another program drew.
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

std::string PagePath(const std::string& Name)
{
    return std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/" + Name;
}

} // namespace

TEST(BrokenGlyphs, ASerifRWithAFaintJointIsOneGlyph)
{
    TempDir Dir;
    const std::string Library = Dir.File("serif17.jexocr");
    const auto T = RunTool({"font", "Liberation Serif", "--size", "17", "-q", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const auto R = RunTool({"read", "-l", Library, PagePath("chromium-liberation-serif-17-r.png")});
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, ReadFileText(PagePath("chromium-liberation-serif-17-r.txt")));
}
