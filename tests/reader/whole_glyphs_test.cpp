// The cut search keeps a whole glyph that matches well: an "m" is not read as
// the "r" its left part matches and a poor rest ("time" as "tirt}e"), on
// pages that other programs drew, read with a library from jexocr font.
#include "Fixtures.h"

#include <algorithm>
#include <sstream>

using namespace jex::tooltest;

namespace {

std::string PagePath(const std::string& Name)
{
    return std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/" + Name;
}

// Each line of Text without its blanks: the characters the glyphs gave.
std::vector<std::string> LettersByLine(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) {
        Line.erase(std::remove(Line.begin(), Line.end(), ' '), Line.end());
        Lines.push_back(Line);
    }
    return Lines;
}

class WholeGlyphs : public ::testing::Test {
protected:
    // One library for every page: the font and size the pages were drawn in.
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<TempDir>();
        Library = Dir->File("sans16.jexocr");
        const auto T = RunTool({"font", "Liberation Sans", "--size", "16", "--pairs", "-q", "-o", Library});
        ASSERT_EQ(T.Status, 0) << T.Err;
    }
    static void TearDownTestSuite() { Dir.reset(); }
    static inline std::unique_ptr<TempDir> Dir;
    static inline std::string Library;
};

} // namespace

TEST_F(WholeGlyphs, AnMAfterAnIStaysWhole)
{
    // ImageMagick draws the "m" of "im" one column off the "m" trained, so
    // its left part matches an "r" exactly and the whole only nearly.
    struct Case {
        const char* Page;
    };
    const Case Cases[] = {
        {"imagemagick-liberation-sans-16-time"},
        {"chromium-liberation-sans-16-of-the"},
    };
    for (const auto& C : Cases) {
        const auto R = RunTool({"read", "-l", Library, PagePath(std::string(C.Page) + ".png")});
        ASSERT_EQ(R.Status, 0) << C.Page << ": " << R.Err;
        EXPECT_EQ(LettersByLine(R.Out), LettersByLine(ReadFileText(PagePath(std::string(C.Page) + ".txt"))))
            << C.Page << " read as:\n"
            << R.Out;
    }
}

TEST_F(WholeGlyphs, OfTheKeepsItsWordGapWhereTheBrowserDrewIt)
{
    const auto R = RunTool({"read", "-l", Library, PagePath("chromium-liberation-sans-16-of-the.png")});
    EXPECT_EQ(R.Out, ReadFileText(PagePath("chromium-liberation-sans-16-of-the.txt")));
}
