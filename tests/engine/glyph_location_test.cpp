// Glyph location: runs of ink columns become glyphs, thin joints inside a run
// become ranked cut candidates, and the scaling image is sized for the pass.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jex;

namespace {

// The marker bytes of line Index over columns From to To, inclusive.
std::vector<int> Markers(const TjexOCR& ocr, int32_t Index, int32_t From, int32_t To)
{
    const TGlyphLineRect* line = ocr.GetLine(Index);
    std::vector<int> out;
    for (int32_t x = From; x <= To; ++x)
        out.push_back(line->CharPos[x]);
    return out;
}

// Every column with a marker of 4 or more on line Index of an image Width wide.
std::vector<int32_t> Candidates(const TjexOCR& ocr, int32_t Index, int32_t Width)
{
    std::vector<int32_t> out;
    for (int32_t x = 0; x < Width; ++x)
        if (ocr.GetLine(Index)->CharPos[x] >= CP_CUT)
            out.push_back(x);
    return out;
}

// N hollow 5 x 5 boxes in rows 1 to 5, the first in columns 2 to 6 and each
// next one 7 columns on, neighbours joined in row 3 by the two columns between.
std::unique_ptr<TjexImage> JoinedBoxes(int N, int32_t Width = 24)
{
    auto img = test::BlankImage(Width, 8);
    for (int i = 0; i < N; ++i) {
        const int32_t x0 = 2 + 7 * i;
        test::Draw(*img, x0, 1, {"#####", "#...#", "#...#", "#...#", "#####"});
        if (i + 1 < N)
            test::Ink(*img, x0 + 5, 3, x0 + 6, 3);
    }
    return img;
}

TEST(GlyphLocation, NoImageSizesTheScalingImageToThePattern)
{
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.MaxFoundHeight(), 0);
    EXPECT_EQ(ocr.MaxFoundWidth(), 0);
    EXPECT_EQ(in.ScalingImage().GetWidth(), 6);
    EXPECT_EQ(in.ScalingImage().GetHeight(), 8);
    EXPECT_EQ(in.SpaceWidth(), 32767);
}

TEST(GlyphLocation, ScalingImageHoldsTheTallestBandAndTheWidestGlyph)
{
    struct Case {
        const char* Name;
        TRect Ink;
        int32_t W, H;
    } cases[] = {
        {"small glyph", {2, 2, 5, 6}, 6, 8},
        {"band two rows high", {2, 2, 20, 3}, 6, 8},
        {"tall line", {2, 1, 4, 12}, 6, 12},
        {"wide glyph", {2, 2, 11, 5}, 10, 8},
        {"tall and wide", {0, 0, 24, 14}, 25, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto img = test::BlankImage(25, 15);
        test::Ink(*img, c.Ink.Left, c.Ink.Top, c.Ink.Right, c.Ink.Bottom);
        TjexOCR ocr;
        TjexOCRInspector in(ocr);
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        EXPECT_EQ(in.ScalingImage().GetWidth(), c.W);
        EXPECT_EQ(in.ScalingImage().GetHeight(), c.H);
        EXPECT_EQ(in.ScalingImage().GetImageFormat(), IF_GREY8);
    }
    // A two-row band counts for MaxFoundHeight although it is no line.
    auto img = test::BlankImage(25, 15);
    test::Ink(*img, 2, 2, 20, 3);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.MaxFoundHeight(), 2);
}

TEST(GlyphLocation, RunsOfOneTwoAndThreeColumns)
{
    auto img = test::BlankImage(12, 5);
    test::Draw(*img, 2, 1, {"#.##.###", "#.##.###", "#.##.###"});
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(ocr.GetLineRect(0), (TRect{2, 1, 9, 4}));
    EXPECT_EQ(Markers(ocr, 0, 0, 11), (std::vector<int>{0, 0, 3, 0, 1, 2, 0, 1, 0, 2, 0, 0}));
    EXPECT_EQ(ocr.MaxFoundWidth(), 3);
    EXPECT_EQ(in.SpaceWidth(), 4);
}

TEST(GlyphLocation, SpaceWidthIsTheNarrowestRunOfThreeOrMoreOnTheLastLinePlusOne)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Art; // rows of the last line
        int32_t SpaceWidth;
    } cases[] = {
        {"runs 2, 3 and 5", {"##.###.#####", "##.###.#####", "##.###.#####"}, 4},
        {"runs of 1 and 2 only", {"#.##.##.#", "#.##.##.#", "#.##.##.#"}, 32768},
        {"one run of 7", {"#######", "#.....#", "#######"}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto img = test::BlankImage(20, 12);
        // An earlier line with a run of 3 does not count: only the last line does.
        test::Draw(*img, 1, 1, {"###", "###", "###", "###"});
        test::Ink(*img, 10, 1, 16, 4);
        int32_t y = 7;
        for (const char* row : c.Art)
            test::Draw(*img, 1, y++, {row});
        TjexOCR ocr;
        TjexOCRInspector in(ocr);
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.NoLines(), 2);
        EXPECT_EQ(in.SpaceWidth(), c.SpaceWidth);
        EXPECT_EQ(ocr.MaxFoundWidth(), 7); // widest of any line, wherever it is
    }
}

TEST(GlyphLocation, TwoJoinedBoxesFormOneRunWithOneCandidate)
{
    auto img = JoinedBoxes(2, 16);
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(ocr.GetLineRect(0), (TRect{2, 1, 13, 6}));
    // Column 9 sits at the bottom of the valley of adjacent ink pairs (2, 2, 2,
    // 2, 1, 1, 1, 2, ...) and lies below the line's threshold of 2: ranking 1.
    EXPECT_EQ(Markers(ocr, 0, 0, 15), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(ocr.MaxFoundWidth(), 12);
    EXPECT_EQ(in.SpaceWidth(), 13);

    ocr.SetBreakCost(false);
    ocr.LocateGlyphs();
    EXPECT_EQ(Markers(ocr, 0, 0, 15), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}));
}

TEST(GlyphLocation, CandidateThresholdIsTheMeanPairCountLessOne)
{
    // Two solid blocks ten rows tall joined by a neck V rows tall. Adjacent
    // pairs: 10 in five columns of each block, V in the neck's three, so
    // S = 100 + 3V over k = 13 columns and t = S div 13 - 1. A neck of 8
    // gives 124 div 13 = 9, t = 8: not below it. Rounding S / k instead, or
    // dropping the "- 1", would mark it.
    struct Case {
        int32_t Neck;
        bool Marked;
    } cases[] = {{1, true}, {7, true}, {8, false}, {9, false}, {10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Neck);
        auto img = test::BlankImage(20, 12);
        test::Ink(*img, 2, 1, 7, 10);
        test::Ink(*img, 8, 1, 9, c.Neck);
        test::Ink(*img, 10, 1, 15, 10);
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.NoLines(), 1);
        EXPECT_EQ(Candidates(ocr, 0, 20), c.Marked ? std::vector<int32_t>{10} : std::vector<int32_t>{});
        if (c.Marked) {
            EXPECT_EQ(ocr.GetLine(0)->CharPos[10], CP_CUT + c.Neck);
        }
    }
}

TEST(GlyphLocation, ThreeJoinedBoxesAndTheJumpLength)
{
    struct Case {
        uint16_t GlyphMinWidth;
        std::vector<int32_t> Candidates;
    } cases[] = {
        {0, {9, 16}}, {3, {9, 16}}, {4, {9, 16}},
        {6, {16}}, // the jump of 5 lands on column 7, in the first valley's floor
        {9, {16}},
        {12, {16}},
        {13, {}}, // lands on 14, in the second valley's floor: the climb passes it
    };
    auto img = JoinedBoxes(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.GlyphMinWidth);
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.SetGlyphMinWidth(c.GlyphMinWidth);
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.NoLines(), 1);
        EXPECT_EQ(ocr.GetLineRect(0), (TRect{2, 1, 20, 6}));
        EXPECT_EQ(Candidates(ocr, 0, 24), c.Candidates);
        for (int32_t x : c.Candidates)
            EXPECT_EQ(ocr.GetLine(0)->CharPos[x], 5) << x;
        EXPECT_EQ(ocr.GetLine(0)->CharPos[2], 1);
        EXPECT_EQ(ocr.GetLine(0)->CharPos[20], 2);
    }
    TjexOCR noCuts;
    noCuts.SetImage(img.get());
    noCuts.SetBreakCost(false);
    noCuts.LocateGlyphs();
    EXPECT_TRUE(Candidates(noCuts, 0, 24).empty());
}

TEST(GlyphLocation, LinesThatGetNoCandidates)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Art;
    } cases[] = {
        // Only four columns: the walk needs x + 3 < x2.
        {"four columns", {"####", "#..#", "####", "#..#", "####"}},
        // No two horizontally adjacent ink pixels: no pairs anywhere.
        {"checkerboard", {"#.#.#.#.#.#.", ".#.#.#.#.#.#", "#.#.#.#.#.#.", ".#.#.#.#.#.#"}},
        // The valley at the end lies right beside the end marker.
        {"valley beside the end", {"####...", "####...", "####...", "#######", ".....##"}},
        // Thin joints below the threshold, but in the jump after the start.
        {"joint inside the jump", {"#.######", "########", "#.######"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto img = test::BlankImage(20, 8);
        int32_t y = 1;
        for (const char* row : c.Art)
            test::Draw(*img, 3, y++, {row});
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.NoLines(), 1);
        EXPECT_TRUE(Candidates(ocr, 0, 20).empty());
    }
}

TEST(GlyphLocation, ValleyMovedOffTheEndMarkerIsMarked)
{
    // The "valley beside the end" glyph with one more column: the valley
    // floor now has an unmarked neighbour on both sides.
    auto img = test::BlankImage(20, 8);
    test::Draw(*img, 3, 1, {"####....", "####....", "####....", "########", ".....###"});
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(Candidates(ocr, 0, 20), (std::vector<int32_t>{8}));
    EXPECT_EQ(ocr.GetLine(0)->CharPos[8], 4 + 1);
}

TEST(GlyphLocation, WalkAfterANarrowGlyphRunsOnIntoTheNextOne)
{
    // A glyph two columns wide, then one whose thin joint lies 3 columns in.
    // The jump from the narrow glyph's start lands on the next glyph's start,
    // so the walk finds that joint; from its own start it would jump past it.
    auto img = test::BlankImage(16, 6);
    test::Draw(*img, 2, 1, {"##.##.###", "##.######", "##.##.###", "##.##.###"});
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(Markers(ocr, 0, 2, 10), (std::vector<int>{1, 2, 0, 1, 0, 0, 5, 0, 2}));

    auto alone = test::BlankImage(16, 6);
    test::Draw(*alone, 5, 1, {"##.###", "######", "##.###", "##.###"});
    TjexOCR other;
    other.SetImage(alone.get());
    other.LocateGlyphs();
    ASSERT_EQ(other.NoLines(), 1);
    EXPECT_TRUE(Candidates(other, 0, 16).empty());
}

TEST(GlyphLocation, RankingTooLargeForTheMarkerByteStaysACandidate)
{
    // 300 rows tall: two solid blocks joined by a neck of 280 rows.
    auto img = test::BlankImage(24, 302);
    test::Ink(*img, 2, 1, 8, 300);
    test::Ink(*img, 9, 11, 10, 290);
    test::Ink(*img, 11, 1, 17, 300);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    const auto cuts = Candidates(ocr, 0, 24);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0], 11); // the rightmost column of the neck's floor
    EXPECT_EQ(ocr.GetLine(0)->CharPos[11], 255);
}

TEST(GlyphLocation, CandidatesAreNeverNextToAnotherMarker)
{
    // A row of glyphs of every width from 1 to 14, each made of two solid
    // halves joined by one row, plus the three joined boxes: every candidate
    // must sit strictly inside a run with unmarked neighbours.
    auto img = test::BlankImage(200, 8);
    int32_t x = 1;
    for (int32_t w = 1; w <= 14; ++w) {
        test::Ink(*img, x, 1, x + w / 2 - 1, 5);
        test::Ink(*img, x, 3, x + w - 1, 3);
        test::Ink(*img, x + w / 2 + 1, 1, x + w - 1, 5);
        x += w + 1;
    }
    for (int i = 0; i < 3; ++i) {
        test::Draw(*img, x + 7 * i, 1, {"#####", "#...#", "#...#", "#...#", "#####"});
        if (i < 2)
            test::Ink(*img, x + 7 * i + 5, 3, x + 7 * i + 6, 3);
    }
    for (uint16_t minWidth : {3, 5, 8}) {
        SCOPED_TRACE(minWidth);
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.SetGlyphMinWidth(minWidth);
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.NoLines(), 1);
        const uint8_t* cp = ocr.GetLine(0)->CharPos;
        int found = 0;
        for (int32_t c = 1; c + 1 < 200; ++c) {
            if (cp[c] < CP_CUT)
                continue;
            ++found;
            EXPECT_EQ(cp[c - 1], 0) << c;
            EXPECT_EQ(cp[c + 1], 0) << c;
        }
        EXPECT_GT(found, 0);
    }
}

TEST(GlyphLocation, SecondPassClearsTheMarkersOfTheFirst)
{
    auto img = JoinedBoxes(2, 16);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    const auto before = Markers(ocr, 0, 0, 15);
    ocr.SetBreakCost(false);
    TjexOCRInspector(ocr).LocateGlyphsOnLine(0);
    EXPECT_EQ(Markers(ocr, 0, 0, 15), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}));
    ocr.SetBreakCost(true);
    TjexOCRInspector(ocr).LocateGlyphsOnLine(0);
    EXPECT_EQ(Markers(ocr, 0, 0, 15), before);
    // An index beyond the lines changes nothing, not even the space width.
    TjexOCRInspector(ocr).SetSpaceWidth(99);
    TjexOCRInspector(ocr).LocateGlyphsOnLine(1);
    EXPECT_EQ(TjexOCRInspector(ocr).SpaceWidth(), 99);
}

TEST(GlyphLocation, LineCutByTheRegionIsProfiledFromItsOwnRowsOnly)
{
    // Two glyphs joined below the region's bottom edge: inside the region
    // they are two runs, and the joint below it must not merge them.
    auto img = test::BlankImage(16, 10);
    test::Ink(*img, 2, 2, 5, 7);
    test::Ink(*img, 8, 2, 11, 7);
    test::Ink(*img, 6, 5, 7, 7);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.SetRegion(TRect{0, 0, 16, 5});
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(ocr.GetLineRect(0), (TRect{2, 2, 11, 5}));
    EXPECT_EQ(Markers(ocr, 0, 2, 11), (std::vector<int>{1, 0, 0, 2, 0, 0, 1, 0, 0, 2}));
    EXPECT_EQ(ocr.MaxFoundWidth(), 4);
}

TEST(GlyphLocation, InkTouchingEveryBorder)
{
    // A frame on the image's outermost pixels: one line, one run, no reads outside.
    auto img = test::BlankImage(9, 6);
    test::Ink(*img, 0, 0, 8, 0);
    test::Ink(*img, 0, 5, 8, 5);
    test::Ink(*img, 0, 0, 0, 5);
    test::Ink(*img, 8, 0, 8, 5);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(ocr.GetLineRect(0), (TRect{0, 0, 8, 6}));
    EXPECT_EQ(ocr.GetLine(0)->CharPos[0], 1);
    EXPECT_EQ(ocr.GetLine(0)->CharPos[8], 2);
    EXPECT_EQ(ocr.MaxFoundWidth(), 9);
}

} // namespace
