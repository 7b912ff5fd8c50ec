// The font set chooses a page's font on the page as it is read: turned
// level and upright, its text region cut out. On a page turned by a
// quarter the rows cross every line, on one turned 2 degrees the lines'
// rows run into each other, and on a screen the desktop and a title bar make
// bands of their own: measured there, the line height picks the wrong size.
#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace {

using jex::tooltest::RunProgram;
using jex::tooltest::TempDir;

std::string PagePath(const std::string& Name)
{
    return std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/" + Name;
}

// A set of one family at two sizes and another family at one of them, so
// that both the size and the family are chosen.
class TurnedFontChoice : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<TempDir>();
        for (const auto& [Family, Size] : {std::pair{"DejaVu Sans", "16"}, std::pair{"DejaVu Sans", "32"},
                                           std::pair{"DejaVu Serif", "16"}}) {
            const auto R =
                jex::tooltest::RunTool({"font", Family, "--size", Size, "--pairs", "-q", "--add-to", Dir->File("fonts")});
            ASSERT_EQ(R.Status, 0) << R.Err;
        }
    }
    static void TearDownTestSuite() { Dir.reset(); }

    static jex::tooltest::RunResult Read(const std::vector<std::string>& Args)
    {
        std::vector<std::string> All{"JEXOCR_FONT_PATH=" + Dir->File("fonts"), jex::tooltest::JexOcr, "read"};
        All.insert(All.end(), Args.begin(), Args.end());
        return RunProgram("/usr/bin/env", All);
    }

    static inline std::unique_ptr<TempDir> Dir;
};

TEST_F(TurnedFontChoice, ThePageIsMeasuredAsItIsRead)
{
    const std::string Text = jex::tooltest::ReadFileText(PagePath("imagemagick-dejavu-sans-16-harbour.txt"));
    struct Case {
        std::string Page;
        bool Exact; // read to its text; otherwise only the size band is its own
    };
    const std::vector<Case> Cases = {
        {"imagemagick-dejavu-sans-16-harbour-quarter.png", true},
        {"imagemagick-dejavu-sans-16-harbour-screen.png", true},
        // Resampled twice, by ImageMagick and back level by us: its glyphs
        // match poorly, and which family fits best is not clear from them.
        {"imagemagick-dejavu-sans-16-harbour-turn2.png", false},
    };
    for (const auto& C : Cases) {
        const auto Json = Read({"-f", "json", PagePath(C.Page)});
        ASSERT_EQ(Json.Status, 0) << Json.Err;
        EXPECT_NE(Json.Out.find("\"sizes\":[16]"), std::string::npos) << C.Page << ": " << Json.Out.substr(0, 300);
        if (!C.Exact)
            continue;
        EXPECT_NE(Json.Out.find("\"font\":{\"family\":\"DejaVu Sans\""), std::string::npos) << C.Page;
        EXPECT_EQ(Read({PagePath(C.Page)}).Out, Text) << C.Page;
    }
}

} // namespace
