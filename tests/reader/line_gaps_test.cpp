// The gaps the word-gap rule takes: a descender reaching back under the
// glyph before leaves the gap open, the arm of an f over the gap after it
// leaves part of it, and tabular 1s lose their extra room;
// on their own and through jexocr read.
#include "Fixtures.h"
#include "LineGaps.h"

using namespace jex::tooltest;
using jex::reader::GlyphColumns;

TEST(LineGaps, ADescenderUnderTheGlyphBeforeLeavesTheGapOpen)
{
    // Rows 0..5 above a baseline at row 5: an "r" at columns 0..3, a "j"
    // whose stem stands at column 8 and whose hook reaches back under the r
    // to column 2 on row 7, cut apart at column 5 as the engine cuts, and a
    // comma at 10..11 whose tail goes down to the left.
    auto Image = MakeGrey(16, 8);
    auto Ink = [&](int X, int Y) { Image->GetScanLine(Y)[X] = 0; };
    for (int Y = 1; Y <= 5; ++Y)
        Ink(0, Y), Ink(8, Y);
    Ink(1, 1), Ink(2, 1), Ink(3, 1);
    for (int X = 2; X <= 8; ++X)
        Ink(X, 7);
    Ink(11, 5), Ink(10, 6);
    const std::vector<jex::TRect> Rects = {{0, 1, 4, 7}, {5, 1, 8, 7}, {10, 5, 11, 6}};
    struct Case {
        const char* Name;
        std::u16string Characters;
        int64_t Baseline;
        std::vector<int32_t> Want;
    };
    const std::vector<Case> Cases = {
        {"letters on the baseline", u"rj,", 5, {4, 1}},
        {"no baseline: the boxes", u"rj,", -1, {0, 1}},
        // A mark keeps its box, as a comma's tail is part of it.
        {"marks keep their boxes", u"r,,", 5, {1, 1}},
    };
    for (const auto& C : Cases) {
        const auto Columns = jex::reader::ColumnsOnAndAboveBaseline(*Image, 0, Rects, C.Characters, C.Baseline);
        EXPECT_EQ(jex::reader::GapsBetween(Columns), C.Want) << C.Name;
    }
    // A rectangle partly outside the image keeps its own columns.
    const auto Outside = jex::reader::ColumnsOnAndAboveBaseline(*Image, 0, {{10, 2, 20, 9}}, u"j", 5);
    EXPECT_EQ(Outside.front().Left, 10);
    EXPECT_EQ(Outside.front().Right, 20);
}

TEST(LineGaps, TheGapAfterAnFWidensByHalfItsArm)
{
    // Rows 1..9 above a baseline at row 9 (x-height 5): an f whose stem
    // stands at column 2, its arm on row 1 reaching to column 6 and its bar
    // on row 5 from 1 to 4, then an o at columns 9..12 on rows 5..9: a box
    // gap of 2 columns, and an arm 4 columns past the stem.
    auto Image = MakeGrey(16, 12);
    auto Ink = [&](int X, int Y) { Image->GetScanLine(Y)[X] = 0; };
    for (int Y = 1; Y <= 9; ++Y)
        Ink(2, Y);
    for (int X = 2; X <= 6; ++X)
        Ink(X, 1);
    for (int X = 1; X <= 4; ++X)
        Ink(X, 5);
    for (int Y = 5; Y <= 9; ++Y)
        Ink(9, Y), Ink(12, Y);
    for (int X = 9; X <= 12; ++X)
        Ink(X, 5), Ink(X, 9);
    const std::vector<jex::TRect> Rects = {{1, 1, 6, 9}, {9, 5, 12, 9}};
    struct Case {
        const char* Name;
        std::u16string Characters;
        int64_t Baseline;
        int32_t Want;
    };
    const std::vector<Case> Cases = {
        {"an f before a letter", u"fo", 9, 4},
        // Marks keep their gap: a full stop after an f stands under its arm.
        {"an f before a mark", u"f.", 9, 2},
        {"no f", u"ro", 9, 2},
        // Without a baseline, or an x-height letter to tell the stem's rows.
        {"no baseline", u"fo", -1, 2},
        {"no x-height letter", u"fl", 9, 2},
    };
    for (const auto& C : Cases) {
        const auto Columns = jex::reader::ColumnsOnAndAboveBaseline(*Image, 0, Rects, C.Characters, C.Baseline);
        auto Gaps = jex::reader::GapsBetween(Columns);
        ASSERT_EQ(Gaps, std::vector<int32_t>{2}) << C.Name;
        jex::reader::OpenGapsUnderArms(Gaps, *Image, 0, Rects, Columns, C.Characters, C.Baseline);
        EXPECT_EQ(Gaps, std::vector<int32_t>{C.Want}) << C.Name;
    }
}

TEST(LineGaps, TabularOnesLoseTheirExtraRoom)
{
    // Medians: the other digits against the 1s; less than two columns of
    // difference is no tabular 1.
    EXPECT_EQ(jex::reader::TabularOneRoom({6, 6, 7}, {8, 8, 9, 7}), 1.0);
    EXPECT_EQ(jex::reader::TabularOneRoom({9}, {12, 12}), 1.5);
    EXPECT_EQ(jex::reader::TabularOneRoom({7}, {8, 8}), 0.0);
    EXPECT_EQ(jex::reader::TabularOneRoom({}, {8}), 0.0);
    EXPECT_EQ(jex::reader::TabularOneRoom({4}, {}), 0.0);

    struct Case {
        std::u16string Characters;
        std::vector<int32_t> Gaps;
        double Room;
        std::vector<int32_t> Want;
    };
    const std::vector<Case> Cases = {
        // Both sides of "11" lose room, one side of "31" and "1.".
        {u"311.4", {3, 4, 4, 2}, 1.0, {2, 2, 3, 2}},
        {u"11", {6}, 1.5, {3}},
        {u"31", {5}, 1.5, {4}},
        // Letters beside a 1 keep their gap.
        {u"a1b", {5, 5}, 1.0, {5, 5}},
        {u"11", {4}, 0.0, {4}},
    };
    for (const auto& C : Cases) {
        auto Gaps = C.Gaps;
        jex::reader::DiscountTabularOnes(Gaps, C.Characters, C.Room);
        EXPECT_EQ(Gaps, C.Want) << testing::PrintToString(std::string(C.Characters.begin(), C.Characters.end()));
    }
}

TEST(LineGaps, ReadsTabularOnesAsOneNumber)
{
    TempDir Dir;
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("figures.jxl");
    WritePage(DrawBlocks({"HELL 41.4"}), Sheet);
    const auto T = RunTool({"train", Sheet, "--text", "HELL 41.4", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const std::string Page = Dir.File("page.png");
    WritePage(DrawBlocks({"HELL 411 HELL 41 414 1", "14 HELL 111"}), Page);
    const auto R = RunTool({"read", "-l", Library, Page});
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, "HELL 411 HELL 41 414 1\n14 HELL 111\n");
}

TEST(LineGaps, MonospacedCellsHoldTheirGlyphsBlanks)
{
    // Lines of 12-column cells whose glyphs are 3 to 9 columns wide, centred
    // within a column, with a word space of a cell after every eight; against
    // glyphs as wide as those of "thequickbrownfox" at 16 pixels, set one
    // column apart.
    const int32_t mono[] = {7, 3, 9, 6, 8, 5, 7, 4};
    const int32_t proportional[] = {5, 7, 7, 7, 7, 2, 6, 7, 7, 4, 7, 10, 7, 5, 7, 7};
    std::vector<std::vector<GlyphColumns>> Mono(3), Proportional(3);
    for (size_t L = 0; L < 3; ++L) {
        int32_t Cell = 0, X = 0;
        for (int I = 0; I < 24; ++I) {
            const int32_t W = mono[size_t(I) % 8], P = proportional[size_t(I) % 16];
            const int32_t Left = Cell * 12 + (12 - W) / 2 + (int32_t(L) + I) % 3 / 2;
            Mono[L].push_back({Left, Left + W - 1});
            Proportional[L].push_back({X, X + P - 1});
            Cell += I % 8 == 7 ? 2 : 1;
            X += P + (I % 8 == 7 ? 5 : 1);
        }
    }
    EXPECT_EQ(jex::reader::MonospaceWidth(Mono), 6.5);
    EXPECT_EQ(jex::reader::MonospaceWidth(Proportional), 0.0);
    // Too few neighbours to tell.
    EXPECT_EQ(jex::reader::MonospaceWidth({std::vector<GlyphColumns>(Mono[0].begin(), Mono[0].begin() + 8)}), 0.0);
    // A line of 12-column cells, glyphs 3, 7, 7, 7 wide: twenty neighbours
    // tell, nineteen do not, though a third of either are narrow.
    for (const size_t N : {20, 21}) {
        std::vector<GlyphColumns> Line;
        for (size_t I = 0; I < N; ++I) {
            const int32_t W = I % 4 ? 7 : 3, Left = int32_t(I) * 12 + (12 - W) / 2;
            Line.push_back({Left, Left + W - 1});
        }
        EXPECT_EQ(jex::reader::MonospaceWidth({Line}), N > 20 ? 7.0 : 0.0) << N << " glyphs";
    }
    // Thirty glyphs 7 wide in such cells, four of them 3 wide: narrow ones
    // inside the line have eight narrow neighbours, which tell; with the
    // last glyph narrow, seven do not.
    for (const size_t LastNarrow : {26, 29}) {
        std::vector<GlyphColumns> Line;
        for (size_t I = 0; I < 30; ++I) {
            const bool Narrow = I == 5 || I == 12 || I == 19 || I == LastNarrow;
            const int32_t W = Narrow ? 3 : 7, Left = int32_t(I) * 12 + (12 - W) / 2;
            Line.push_back({Left, Left + W - 1});
        }
        EXPECT_EQ(jex::reader::MonospaceWidth({Line}), LastNarrow == 26 ? 7.0 : 0.0) << LastNarrow;
    }

    struct Case {
        const char* Name;
        std::vector<GlyphColumns> Columns;
        std::u16string Characters;
        std::vector<int32_t> Want;
    };
    // 10-column cells of glyphs 6 wide, whose letter gaps are 4.
    const std::vector<Case> Cases = {
        // The bracket and the full stop of "t]." are narrow: their blanks
        // are no space.
        {"narrow marks", {{2, 7}, {14, 16}, {24, 25}}, u"t].", {5, 4}},
        // A word space stays a cell wider than a letter gap.
        {"a word space", {{2, 7}, {22, 27}}, u"ab", {14}},
        // A touching pair fills two cells, and its ink reaches into the blank.
        {"a pair", {{2, 7}, {11, 27}}, u"a\uE000", {6}},
    };
    for (const auto& C : Cases) {
        std::vector<int32_t> Gaps = jex::reader::GapsBetween(C.Columns);
        jex::reader::DiscountCellRoom(Gaps, C.Columns, C.Characters, 6.0);
        EXPECT_EQ(Gaps, C.Want) << C.Name;
    }
}
