// The font set's library when no sample tells the fonts apart: the one
// nearest the page's lines in height. The set's first entry, the fallback
// before, is its smallest or a terminal font, and --verbose and -f json
// named it for a page it had nothing to do with.
#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace {

using jex::tooltest::RunProgram;
using jex::tooltest::TempDir;

TEST(FontFallback, NoSampleReadTakesTheLibraryNearestTheLinesHeight)
{
    TempDir Dir;
    const std::string Fonts = Dir.File("fonts");
    // Listed 10, 24, 25: the first is the set's entry 0, and the page's
    // lines are near the other two, so that the choice reads samples.
    for (const std::string Size : {"10", "24", "25"}) {
        const auto R = jex::tooltest::RunTool(
            {"font", "DejaVu Sans", "--size", Size, "--hinting", "light", "-q", "--add-to", Fonts});
        ASSERT_EQ(R.Status, 0) << R.Err;
    }
    const auto Drawn = jex::tooltest::RunTool({"render", "DejaVu Sans", "--size", "24", "--text",
                                               "The quick brown fox jumps\nover the lazy dog again", "-o",
                                               Dir.File("page.png")});
    ASSERT_EQ(Drawn.Status, 0) << Drawn.Err;
    struct Case {
        const char* What;
        std::vector<std::string> Options;
        std::string Font;
    };
    const std::vector<Case> Cases = {
        // At level 0 nothing is ink: no sample reads a glyph.
        {"no sample reads", {"--threshold", "0"}, "\"font\":{\"family\":\"DejaVu Sans\",\"sizes\":[24],\"confidence\":0.000}"},
        {"the samples decide", {}, "\"font\":{\"family\":\"DejaVu Sans\",\"sizes\":[24],"},
    };
    for (const auto& C : Cases) {
        std::vector<std::string> Args{"JEXOCR_FONT_PATH=" + Fonts, jex::tooltest::JexOcr, "read", "-f", "json"};
        Args.insert(Args.end(), C.Options.begin(), C.Options.end());
        Args.push_back(Dir.File("page.png"));
        const auto R = RunProgram("/usr/bin/env", Args);
        ASSERT_EQ(R.Status, 0) << C.What << ": " << R.Err;
        EXPECT_NE(R.Out.find(C.Font), std::string::npos) << C.What << ": " << R.Out.substr(0, 200);
    }
}

} // namespace
