// Lines set so close that a line's descenders touch the next line's
// ascenders leave no blank row between them: measured as one band, three
// such lines made a line height three times the text's, and the font set
// was narrowed to libraries of that size.
#include "FontIdentify.h"
#include "GreyImage.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace {

using namespace jex::reader;

TEST(TouchingLines, ABandIsCutOnlyWhereTwoLinesMeet)
{
    struct Case {
        const char* What;
        std::vector<int32_t> Counts; // ink of each row of one band
        std::vector<std::pair<int32_t, int32_t>> Lines;
    };
    // An x-height of 40 pixels a row, ascenders and descenders of a few.
    const std::vector<Case> Cases = {
        {"one line, its dots above and descenders below", {3, 2, 8, 40, 36, 38, 40, 6, 4, 1}, {{0, 10}}},
        {"two lines touching at a row of one pixel",
         {2, 8, 40, 38, 40, 6, 1, 8, 40, 36, 40, 5}, {{0, 7}, {6, 12}}},
        {"three lines, each meeting the next", {6, 40, 40, 3, 2, 40, 40, 1, 9, 40, 40, 4},
         {{0, 5}, {4, 8}, {7, 12}}},
        // The thin middle of a light face's x-height is a line's own.
        {"an x-height whose middle rows hold a fifth", {4, 40, 8, 8, 8, 40, 4}, {{0, 7}}},
        // Rows of more than a sixteenth of the most ink are not a meeting.
        {"two lines overlapping by strokes", {6, 40, 40, 3, 40, 40, 4}, {{0, 7}}},
        {"a meeting row of a sixteenth", {6, 48, 48, 3, 40, 40, 4}, {{0, 4}, {3, 7}}},
    };
    for (const auto& C : Cases) {
        // Rows above and below the band, which it must leave alone.
        std::vector<int32_t> Counts(2, 0);
        Counts.insert(Counts.end(), C.Counts.begin(), C.Counts.end());
        Counts.insert(Counts.end(), 2, 0);
        auto Want = C.Lines;
        for (auto& L : Want)
            L = {L.first + 2, L.second + 2};
        EXPECT_EQ(SplitTouchingLines(Counts, 2, 2 + int32_t(C.Counts.size())), Want) << C.What;
    }
}

TEST(TouchingLines, LinesJoinedByASpeckARowAreBandsOfTheirOwn)
{
    // Four lines of 12 rows, 10 apart, and a dark pixel in every row of the
    // margin (a scan's grain, a rule down the page) that joins them; a
    // streak as wide as a tenth of a line's ink keeps them one band.
    struct Case {
        int32_t Streak; // columns
        size_t Bands;
    };
    for (const Case C : {Case{0, 4}, Case{1, 4}, Case{9, 1}}) {
        jex::reader::GreyImage G(200, 98, 250);
        for (int L = 0; L < 4; ++L)
            for (int32_t Y = 10 + 22 * L; Y < 22 + 22 * L; ++Y)
                for (int32_t X = 10; X < 190; ++X)
                    if (X % 6 < 3)
                        G.At(X, Y) = 30;
        for (int32_t Y = 0; Y < G.Height; ++Y)
            for (int32_t X = 0; X < C.Streak; ++X)
                G.At(X, Y) = 30;
        const auto Bands = TextRowBands(*jex::reader::ToPaletteImage(G));
        ASSERT_EQ(Bands.size(), C.Bands) << C.Streak << " columns";
        if (C.Bands == 4)
            for (size_t I = 0; I < 4; ++I) {
                // Each line's rows, with at most the streak's rows up to
                // its neighbours or the page's edge.
                EXPECT_LE(Bands[I].Top, 10 + 22 * int32_t(I)) << C.Streak << " columns, line " << I;
                EXPECT_GE(Bands[I].Bottom, 22 + 22 * int32_t(I)) << C.Streak << " columns, line " << I;
                EXPECT_LE(Bands[I].Height(), C.Streak == 0 ? 12 : 33) << C.Streak << " columns, line " << I;
            }
    }
}

TEST(TouchingLines, ALineIsSampledWithoutTheRowsOfTheLinesItTouches)
{
    // Bands sharing the row where they meet: a sample of the middle one
    // takes none of its neighbours' rows, where a gap would give it half
    // the gap's.
    const std::vector<RowBand> Touching = {{0, 20, 0, 10}, {19, 39, 0, 10}, {38, 58, 0, 10}};
    const auto Rows = SampleRows(Touching, 1);
    ASSERT_TRUE(Rows);
    EXPECT_EQ(std::pair(Rows->Top, Rows->Bottom), std::pair(19, 39));
    const auto All = SampleRows(Touching, 3);
    ASSERT_TRUE(All);
    EXPECT_EQ(std::pair(All->Top, All->Bottom), std::pair(0, 68));
}

// The build's font set, as a user reads with no options: Pango's DejaVu
// Sans 12 px set at nine tenths of its line height, five lines and no blank
// row between them, was read as Liberation Sans 28 to 32 px. The family is
// not held: the engine finds the sample's three lines as one, whose glyphs
// every sans face matches about as poorly. With the whole set the size band
// is the page's; the three families a quick build trains leave a near tie
// (confidence 0.07) that a serif face's 18-21 px band wins, still not the
// largest sizes.
TEST(TouchingLines, TheFontSetChoosesTheSizeOfLinesThatTouch)
{
    namespace fs = std::filesystem;
    const fs::path Set = fs::path(jex::tooltest::JexOcr).parent_path() / ".." / "share" / "jexocr" / "fonts";
    std::error_code Ec;
    const bool WholeSet = fs::exists(Set / "noto-sans-12-13.font", Ec);
    const std::string Page = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/pango-dejavu-sans-12-touching.png";
    const auto Json = jex::tooltest::RunProgram(
        "/usr/bin/env", {"-u", "JEXOCR_FONT_PATH", jex::tooltest::JexOcr, "read", "-f", "json", Page});
    ASSERT_EQ(Json.Status, 0) << Json.Err;
    if (WholeSet)
        EXPECT_NE(Json.Out.find("\"sizes\":[12,13]"), std::string::npos) << Json.Out.substr(0, 300);
    else
        EXPECT_EQ(Json.Out.find("\"sizes\":[28,"), std::string::npos) << Json.Out.substr(0, 300);
}

} // namespace
