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

// The page read with a library that jexocr font trained for Family at Size,
// with the options given.
std::string ReadWith(const char* Family, const char* Size, const std::vector<std::string>& FontOptions,
                     const std::string& Page)
{
    TempDir Dir;
    const std::string Library = Dir.File("font.jexocr");
    std::vector<std::string> Font = {"font", Family, "--size", Size, "-q", "-o", Library};
    Font.insert(Font.end(), FontOptions.begin(), FontOptions.end());
    const auto T = RunTool(Font);
    EXPECT_EQ(T.Status, 0) << T.Err;
    const auto R = RunTool({"read", "-l", Library, PagePath(Page)});
    EXPECT_EQ(R.Status, 0) << R.Err;
    return R.Out;
}

std::string ReadSerif(const char* Size, const std::vector<std::string>& FontOptions, const std::string& Page)
{
    return ReadWith("Liberation Serif", Size, FontOptions, Page);
}

} // namespace

TEST(BrokenGlyphs, ASerifRWithAFaintJointIsOneGlyph)
{
    EXPECT_EQ(ReadSerif("17", {}, "chromium-liberation-serif-17-r.png"),
              ReadFileText(PagePath("chromium-liberation-serif-17-r.txt")));
}

TEST(BrokenGlyphs, PartsThatMatchExactlyStillJoinIntoTheirGlyph)
{
    // At 12 px the arm of a serif 'r' that LibreOffice printed and pdftoppm
    // drew at 150 dpi stands a column from its stem, and the two parts match
    // a '+' and a quote exactly, so no whole could match better than they:
    // "record" and "before" were read "+'ecord" and "befo+'e".
    const std::string Out = ReadSerif("12", {"--pairs"}, "office-liberation-serif-12-r.png");
    for (const char* Word : {"\nrecord, ", " before "})
        EXPECT_NE(Out.find(Word), std::string::npos) << Word << " in:\n" << Out;
}

TEST(BrokenGlyphs, ASerifCutOffAsASpeckIsNoFullStop)
{
    // pango-view draws the bottom-left serif of a 13 px Noto Serif 'i' a
    // pixel apart from its stem, between the 'i' and the 'n': "wi.nter".
    EXPECT_EQ(ReadWith("Noto Serif", "13", {"--pairs"}, "pango-noto-serif-13-winter.png"),
              ReadFileText(PagePath("pango-noto-serif-13-winter.txt")));
}
