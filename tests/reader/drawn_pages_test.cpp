// The word rules on pages that other programs drew, read with a library from
// jexocr font for the page's font and size: where Liberation Sans draws 'I'
// and 'l' as one bar, the bar becomes an 'I' at a sentence's or a line's
// start and stays an 'l' in commands and after abbreviations.
#include "Fixtures.h"

using namespace jex::tooltest;

namespace {

std::string PagePath(const std::string& Name)
{
    return std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/" + Name;
}

// The library the pages were drawn for, made once for the whole suite.
const std::string& Sans16()
{
    static TempDir Dir;
    static const std::string Library = [] {
        const std::string File = Dir.File("sans16.jexocr");
        const auto T = RunTool({"font", "Liberation Sans", "--size", "16", "--pairs", "-q", "-o", File});
        EXPECT_EQ(T.Status, 0) << T.Err;
        return File;
    }();
    return Library;
}

} // namespace

TEST(DrawnPages, ABarIsACapitalOnlyWhereItsWordsSaySo)
{
    const std::string Page = PagePath("imagemagick-liberation-sans-16-bars.png");
    struct Case {
        std::vector<std::string> Args;
        std::string Want;
    };
    const std::vector<Case> Cases = {
        // "ls -l", "ln -s", "e.g. look" and "a.m. lunch" keep their 'l';
        // "In" starting the line and "It" starting a sentence take the 'I'.
        {{}, ReadFileText(PagePath("imagemagick-liberation-sans-16-bars.txt"))},
        // Without word starts the rules stay out: the engine gives every bar
        // as 'l', so the page holds no 'I' of its own.
        {{"--spaces", "none"}, "ls-landln-s\ne.g.look,a.m.lunch\nlntheend.ltis\n"},
    };
    for (const auto& C : Cases) {
        std::vector<std::string> Args{"read", "-l", Sans16()};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        Args.push_back(Page);
        const auto R = RunTool(Args);
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, C.Want) << testing::PrintToString(C.Args);
    }
}

TEST(DrawnPages, PagesReadToTheirText)
{
    struct Case {
        const char* Family;
        int Size;
        const char* Page; // the page's text is beside it, in a .txt of its name
    };
    const std::vector<Case> Cases = {
        // At 12 px the letter gaps round to 1 and 2 columns and the word gaps
        // to 3 and 4: every space of these lines was lost.
        {"Noto Serif", 12, "imagemagick-noto-serif-12-words"},
        // Pango draws "fi" and "fl" as Noto Serif's ligatures, whose i has no
        // dot of its own: trained from the two letters alone, "fine" read as
        // "flne". The ff ligature is two f's side by side.
        {"Noto Serif", 20, "pango-noto-serif-20-ligatures"},
        // Chromium draws the left edge of a 14 px Nimbus Sans 'a' in pixels
        // that part from it at twice the size, read as a full stop: ".a".
        {"Nimbus Sans", 14, "chromium-nimbus-sans-14-flecks"},
        // The arm of an f reaches past its advance over the gap after it:
        // "of the", "off to", "half past" and "If the" ran together, and
        // "from", "before" and "left" are to stay whole.
        {"DejaVu Sans", 12, "pango-dejavu-sans-12-arms"},
        {"Noto Serif", 16, "pango-noto-serif-16-arms"},
        // DejaVu Sans draws 'I' and 'l' as one bar: among capitals it is
        // an 'I' ("SYNOPSlS", "--since=TlME").
        {"DejaVu Sans", 16, "pango-dejavu-sans-16-capitals"},
        // At 10 px the strokes of Nimbus Sans's 'w' part twice: three pieces
        // read "'rv", of which the quote stands where no quote does.
        {"Nimbus Sans", 10, "pango-nimbus-sans-10-saw"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Page);
        TempDir Dir;
        const std::string Library = Dir.File("font.jexocr");
        const auto T = RunTool({"font", C.Family, "--size", std::to_string(C.Size), "--pairs", "-q", "-o", Library});
        ASSERT_EQ(T.Status, 0) << T.Err;
        const auto R = RunTool({"read", "-l", Library, PagePath(std::string(C.Page) + ".png")});
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, ReadFileText(PagePath(std::string(C.Page) + ".txt")));
    }
}
