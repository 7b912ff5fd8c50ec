// A serif face at 10 px: its letters touch ("rt", "nd", "ll"), which the
// small probe libraries of the font set hold no pairs of, so that every
// probe misreads the sample line and the page's own face ranked below the
// five that were read whole. The build's font set, with no options.
#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace {

TEST(SmallSerifChoice, APageWhoseProbesAllMisreadIsReadInItsOwnFace)
{
    // The same clauses drawn by Pango and by ImageMagick: read as Liberation
    // Sans, they came out as about 40 % of their text.
    for (const char* Name : {"pango-liberation-serif-10-clauses.png", "imagemagick-liberation-serif-10-clauses.png"}) {
        const std::string Page = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/" + Name;
        const auto Read = [&](std::vector<std::string> Args) {
            std::vector<std::string> All{"-u", "JEXOCR_FONT_PATH", jex::tooltest::JexOcr, "read"};
            All.insert(All.end(), Args.begin(), Args.end());
            All.push_back(Page);
            return jex::tooltest::RunProgram("/usr/bin/env", All);
        };
        const auto Json = Read({"-f", "json"});
        ASSERT_EQ(Json.Status, 0) << Name << ": " << Json.Err;
        EXPECT_NE(Json.Out.find("\"font\":{\"family\":\"Liberation Serif\",\"sizes\":[10,11]"), std::string::npos)
            << Name << ": " << Json.Out.substr(0, 300);
        const auto Text = Read({});
        for (const char* Words : {"The tenant", "(see clause 4)", "[24] hours", "within thirty days"})
            EXPECT_NE(Text.Out.find(Words), std::string::npos) << Name << ": " << Words << " in\n" << Text.Out;
    }
}

} // namespace
