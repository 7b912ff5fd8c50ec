// Lines that hold a column as well as words, drawn by Pango and read with a
// library from jexocr font for the page's font and size: the one wide gap
// before an option's description or an amount must not leave the line's word
// gaps among its letter gaps ("-s stopatthefirsterror"), nor do two columns
// of figures beside a single space in a monospaced list ("Copperwire 30").
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

std::string PagePath(const std::string& Name)
{
    return std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/" + Name;
}

// The text with each run of spaces one space.
std::string OneSpace(const std::string& Text)
{
    std::string Out;
    for (const char C : Text)
        if (C != ' ' || Out.empty() || Out.back() != ' ')
            Out += C;
    return Out;
}

} // namespace

TEST(ColumnGaps, WordsBesideAColumnKeepTheirGaps)
{
    struct Case {
        std::string Family, Page, Text;
    };
    const std::vector<Case> Cases = {
        {"DejaVu Sans", "pango-dejavu-sans-16-columns.png", "pango-16-columns.txt"},
        {"DejaVu Sans Mono", "pango-dejavu-sans-mono-16-columns.png", "pango-16-columns.txt"},
        {"DejaVu Sans Mono", "pango-dejavu-sans-mono-16-list.png", "pango-16-list.txt"},
    };
    TempDir Dir;
    for (const auto& C : Cases) {
        const std::string Library = Dir.File(C.Page + ".jexocr");
        const auto T = RunTool({"font", C.Family, "--size", "16", "--pairs", "-q", "-o", Library});
        ASSERT_EQ(T.Status, 0) << T.Err;
        const auto R = RunTool({"read", "-l", Library, PagePath(C.Page)});
        ASSERT_EQ(R.Status, 0) << R.Err;
        // The reading has one space where the page has a column's blank.
        EXPECT_EQ(R.Out, OneSpace(ReadFileText(PagePath(C.Text)))) << C.Page;
    }
}
