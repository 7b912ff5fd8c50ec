// Glyph iteration: the walk over the markers, its results, tightening to ink
// rows, the cut candidates inside a glyph and resuming at a cut.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace jex;

namespace {

// Two hollow 5 x 5 boxes in columns 2 to 6 and 9 to 13 of rows 1 to 5, joined
// in row 3: one line (2, 1, 13, 6) holding one run with a candidate at 9.
std::unique_ptr<TjexImage> JoinedBoxes()
{
    auto img = test::BlankImage(16, 8);
    test::Draw(*img, 2, 1, {"#####", "#...#", "#...#", "#...#", "#####"});
    test::Draw(*img, 9, 1, {"#####", "#...#", "#...#", "#...#", "#####"});
    test::Ink(*img, 7, 3, 8, 3);
    return img;
}

struct Step {
    int Result;
    TRect Position;
    friend bool operator==(const Step&, const Step&) = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s)
{
    return os << s.Result << " (" << s.Position.Left << ", " << s.Position.Top << ", "
              << s.Position.Right << ", " << s.Position.Bottom << ")";
}

// The whole walk, up to and including the first 0.
std::vector<Step> Walk(TjexOCR& ocr)
{
    std::vector<Step> steps;
    TRect r;
    int res = ocr.GetFirstGlyph(r);
    steps.push_back({res, r});
    while (res != 0 && steps.size() < 100) {
        res = ocr.GetNextGlyph(r);
        steps.push_back({res, r});
    }
    return steps;
}

TEST(GlyphWalk, NoLinesGivesZeroAndAnEmptyPosition)
{
    TjexOCR ocr;
    TRect r{1, 2, 3, 4};
    EXPECT_EQ(ocr.GetFirstGlyph(r), 0);
    EXPECT_EQ(r, TRect{});
    r = TRect{1, 2, 3, 4};
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);
    EXPECT_EQ(r, TRect{});
    int32_t sep[2] = {-1, -1};
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{0, 0, 10, 10}, sep, nullptr, 2), 0);
    EXPECT_EQ(sep[0], -1);
}

TEST(GlyphWalk, ResultsTellSameLineFromLaterLine)
{
    auto img = test::BlankImage(20, 12);
    test::Ink(*img, 2, 1, 4, 4);
    test::Ink(*img, 7, 1, 9, 4);
    test::Ink(*img, 3, 7, 5, 10);
    test::Ink(*img, 8, 8, 10, 10); // starts a row lower than its neighbour
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 2);
    EXPECT_EQ(Walk(ocr), (std::vector<Step>{{1, {2, 1, 4, 4}},
                                            {1, {7, 1, 9, 4}},
                                            {2, {3, 7, 5, 10}},
                                            {1, {8, 8, 10, 10}},
                                            {0, {8, 8, 10, 10}}}));
    EXPECT_EQ(in.LineIndex(), 2);
    // Past the end: zeros from now on, and no current line to tighten on.
    TRect r{5, 5, 5, 5};
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);
    EXPECT_EQ(r, TRect{});
    TRect keep{2, 1, 4, 4};
    EXPECT_THROW(ocr.GetGlyphTopBottom(keep), rtl::EListError);
    EXPECT_EQ(keep, (TRect{2, 1, 4, 4}));
    int32_t sep[1] = {-1};
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{2, 1, 13, 5}, sep, nullptr, 1), 0);
    // A new walk starts over.
    EXPECT_EQ(Walk(ocr).size(), 5u);
}

TEST(GlyphWalk, ZeroAfterARejectedGlyphKeepsItsRectangle)
{
    auto img = test::BlankImage(20, 8);
    test::Ink(*img, 2, 1, 5, 5);
    test::Ink(*img, 8, 2, 9, 5); // two columns: rejected with GlyphMinWidth 3
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    EXPECT_EQ(Walk(ocr), (std::vector<Step>{{1, {2, 1, 5, 5}}, {0, {8, 2, 9, 5}}}));
}

TEST(GlyphWalk, FirstGlyphOnALaterLineIsReportedWithTwo)
{
    auto img = test::BlankImage(20, 12);
    test::Draw(*img, 2, 1, {"##..##..##", "##..##..##", "##..##..##"});
    test::Ink(*img, 3, 6, 6, 9);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 2);
    EXPECT_EQ(Walk(ocr), (std::vector<Step>{{2, {3, 6, 6, 9}}, {0, {3, 6, 6, 9}}}));
    ocr.SetGlyphMinWidth(2);
    EXPECT_EQ(Walk(ocr).front(), (Step{1, {2, 1, 3, 3}}));
}

TEST(GlyphWalk, OneColumnGlyphsAreReturnedOnlyWhenTheMinimumWidthAllows)
{
    // A glyph one column wide carries its start and end marker in one byte;
    // a full stop at small sizes is one.
    struct Case {
        const char* What;
        int32_t ImageWidth;
        int32_t Left; // where the row of glyphs is drawn
        const char* Row;
        uint16_t MinWidth;
        std::vector<TRect> Glyphs;
    } cases[] = {
        // Widths 1, 2, 1 and 3.
        {"mixed widths", 20, 1, "#.##.#.###", 0, {{1, 1, 1, 3}, {3, 1, 4, 3}, {6, 1, 6, 3}, {8, 1, 10, 3}}},
        {"mixed widths", 20, 1, "#.##.#.###", 1, {{1, 1, 1, 3}, {3, 1, 4, 3}, {6, 1, 6, 3}, {8, 1, 10, 3}}},
        {"mixed widths", 20, 1, "#.##.#.###", 2, {{3, 1, 4, 3}, {8, 1, 10, 3}}},
        {"mixed widths", 20, 1, "#.##.#.###", 3, {{8, 1, 10, 3}}},
        {"mixed widths", 20, 1, "#.##.#.###", 4, {}},
        // In the image's first and last columns.
        {"at both edges", 6, 0, "#..#.#", 1, {{0, 1, 0, 3}, {3, 1, 3, 3}, {5, 1, 5, 3}}},
        // Only one-column glyphs; a line needs to span more than three columns.
        {"dots", 8, 2, "#.#.#", 1, {{2, 1, 2, 3}, {4, 1, 4, 3}, {6, 1, 6, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.What) + ", minimum width " + std::to_string(c.MinWidth));
        auto img = test::BlankImage(c.ImageWidth, 6);
        test::Draw(*img, c.Left, 1, {c.Row, c.Row, c.Row});
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.SetGlyphMinWidth(c.MinWidth);
        ocr.LocateGlyphs();
        const auto steps = Walk(ocr);
        ASSERT_EQ(steps.back().Result, 0) << "the walk ends";
        std::vector<TRect> glyphs;
        for (const Step& s : steps)
            if (s.Result != 0)
                glyphs.push_back(s.Position);
        EXPECT_EQ(glyphs, c.Glyphs);
    }
}

TEST(GlyphWalk, HeightIsCountedFromTheGlyphsOwnInkRows)
{
    // A capital seven rows tall beside a small letter of three rows and one of two.
    auto img = test::BlankImage(24, 10);
    test::Ink(*img, 2, 1, 5, 7);
    test::Ink(*img, 8, 5, 11, 7);
    test::Ink(*img, 14, 6, 17, 7);
    struct Case {
        uint16_t MinHeight;
        std::vector<Step> Steps;
    } cases[] = {
        {3, {{1, {2, 1, 5, 7}}, {1, {8, 5, 11, 7}}, {0, {14, 6, 17, 7}}}},
        {0, {{1, {2, 1, 5, 7}}, {1, {8, 5, 11, 7}}, {1, {14, 6, 17, 7}}, {0, {14, 6, 17, 7}}}},
        {4, {{1, {2, 1, 5, 7}}, {0, {14, 6, 17, 7}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.MinHeight);
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.SetGlyphMinHeight(c.MinHeight);
        ocr.LocateGlyphs();
        EXPECT_EQ(Walk(ocr), c.Steps);
    }
}

TEST(GlyphWalk, JoinedBoxesSeparatorsAndResume)
{
    auto img = JoinedBoxes();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    EXPECT_EQ(r, (TRect{2, 1, 13, 5}));

    int32_t sep[10];
    uint8_t rank[10];
    std::fill(std::begin(sep), std::end(sep), -1);
    std::fill(std::begin(rank), std::end(rank), 99);
    EXPECT_EQ(ocr.GetSeparatorGlyph(r, sep, rank, 10), 1);
    EXPECT_EQ(sep[0], 9);
    EXPECT_EQ(rank[0], 1);
    EXPECT_EQ(sep[1], -1);
    EXPECT_EQ(rank[1], 99);

    std::fill(std::begin(sep), std::end(sep), -1);
    EXPECT_EQ(ocr.GetSeparatorGlyph(r, sep, nullptr, 10), 1);
    EXPECT_EQ(sep[0], 9);
    std::fill(std::begin(sep), std::end(sep), -1);
    EXPECT_EQ(ocr.GetSeparatorGlyph(r, sep, rank, 0), 0);
    EXPECT_EQ(sep[0], -1);
    // The glyph's first and last columns are not examined.
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{9, 1, 13, 5}, sep, nullptr, 10), 0);
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{2, 1, 9, 5}, sep, nullptr, 10), 0);
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{8, 1, 10, 5}, sep, nullptr, 10), 1);
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{9, 1, 9, 5}, sep, nullptr, 10), 0);
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{13, 1, 2, 5}, sep, nullptr, 10), 0);
    EXPECT_EQ(r, (TRect{2, 1, 13, 5})); // only read

    ocr.SetSeparateAt(9);
    ASSERT_EQ(ocr.GetNextGlyph(r), 1);
    EXPECT_EQ(r, (TRect{9, 1, 13, 5}));
    EXPECT_EQ(ocr.SeparateAt(), 0);
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);

    // Without the resume the run is done after its one glyph.
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);
}

TEST(GlyphWalk, SeparateAtThatNamesNoCandidateIsNeitherUsedNorCleared)
{
    auto img = JoinedBoxes();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    for (int32_t bad : {8, 10, 2, 13, 14, 15, -3, 100000, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(bad);
        TRect r;
        ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
        ocr.SetSeparateAt(bad);
        EXPECT_EQ(ocr.GetNextGlyph(r), 0);
        EXPECT_EQ(ocr.SeparateAt(), bad);
    }
    // Set before the walk: GetFirstGlyph clears it.
    ocr.SetSeparateAt(9);
    TRect r;
    EXPECT_EQ(ocr.GetFirstGlyph(r), 1);
    EXPECT_EQ(ocr.SeparateAt(), 0);
    EXPECT_EQ(r, (TRect{2, 1, 13, 5}));
}

TEST(GlyphWalk, SeparateAtWaitsUntilAGlyphOfTheLineWasExamined)
{
    // Line 0: one plain glyph. Line 1: the joined boxes, moved down.
    auto img = test::BlankImage(16, 16);
    test::Ink(*img, 2, 1, 12, 4);
    test::Draw(*img, 2, 8, {"#####", "#...#", "#...#", "#...#", "#####"});
    test::Draw(*img, 9, 8, {"#####", "#...#", "#...#", "#...#", "#####"});
    test::Ink(*img, 7, 10, 8, 10);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 2);
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    // Column 9 is a candidate on line 1 only: the walk moves on, takes the
    // whole run, and keeps the value for the line it is now on.
    ocr.SetSeparateAt(9);
    EXPECT_EQ(ocr.GetNextGlyph(r), 2);
    EXPECT_EQ(r, (TRect{2, 8, 13, 12}));
    EXPECT_EQ(ocr.SeparateAt(), 9);
    EXPECT_EQ(ocr.GetNextGlyph(r), 1);
    EXPECT_EQ(r, (TRect{9, 8, 13, 12}));
    EXPECT_EQ(ocr.SeparateAt(), 0);
}

TEST(GlyphWalk, SeparatorsStopAtTheFirstGlyphsEnd)
{
    // Two runs of joined boxes side by side: a rectangle over both lists only
    // the first run's candidates.
    auto img = test::BlankImage(40, 8);
    for (int32_t x0 : {2, 20}) {
        test::Draw(*img, x0, 1, {"#####", "#...#", "#...#", "#...#", "#####"});
        test::Draw(*img, x0 + 7, 1, {"#####", "#...#", "#...#", "#...#", "#####"});
        test::Ink(*img, x0 + 5, 3, x0 + 6, 3);
    }
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    int32_t sep[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{2, 1, 31, 5}, sep, nullptr, 4), 1);
    EXPECT_EQ(sep[0], 9);
    EXPECT_EQ(sep[1], -1);
    EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{19, 1, 31, 5}, sep, nullptr, 4), 1);
    EXPECT_EQ(sep[0], 27);
}

TEST(GlyphTopBottom, TightensToInkRowsOfTheCurrentLine)
{
    auto img = JoinedBoxes();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    struct Case {
        TRect In, Out;
    } cases[] = {
        {{2, 1, 8, 5}, {2, 1, 8, 5}},
        {{14, 1, 15, 5}, {14, 7, 15, 1}},   // no ink: Top = y2 + 1, Bottom = y1
        {{7, 1, 8, 5}, {7, 3, 8, 3}},       // only the joint
        {{7, 0, 8, 100}, {7, 3, 8, 3}},     // Bottom beyond the line starts at y2 - 1
        {{2, 4, 6, 5}, {2, 4, 6, 5}},
        {{3, 2, 5, 4}, {3, 5, 5, 1}},       // inside the box: each scan runs past the other
        {{-50, 1, 1, 5}, {-50, 7, 1, 1}},   // columns left of the image hold no ink
        {{15, 1, 1000, 5}, {15, 7, 1000, 1}},
        {{-5, 1, 30, 5}, {-5, 1, 30, 5}},
        {{2, INT32_MIN, 6, INT32_MAX}, {2, 1, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.In.Left << "," << c.In.Top << "," << c.In.Right << ","
                                        << c.In.Bottom);
        TRect p = c.In;
        ocr.GetGlyphTopBottom(p);
        EXPECT_EQ(p, c.Out);
    }
}

TEST(GlyphTopBottom, NeedsACurrentLine)
{
    TjexOCR ocr;
    TRect r{1, 2, 3, 4};
    EXPECT_THROW(ocr.GetGlyphTopBottom(r), rtl::EListError);
    EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
}

TEST(GlyphTopBottom, TextOnTheImagesLastRow)
{
    auto img = test::BlankImage(12, 6);
    test::Ink(*img, 2, 2, 6, 5);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.GetLineRect(0), (TRect{2, 2, 6, 6}));
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    EXPECT_EQ(r, (TRect{2, 2, 6, 5}));
    r.Bottom = 50;
    ocr.GetGlyphTopBottom(r);
    EXPECT_EQ(r.Bottom, 5);
}

} // namespace

namespace {

TEST(GlyphWalkHostile, SeparatorRectanglesAtTheLimitsOfInt)
{
    auto img = JoinedBoxes();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    int32_t sep[4] = {-1, -1, -1, -1};
    struct Case {
        TRect Rect;
        uint16_t Found;
    } cases[] = {
        {{INT32_MAX, 1, INT32_MAX, 5}, 0},
        {{INT32_MIN, 1, INT32_MAX, 5}, 1},
        {{-100, 1, 100, 5}, 1},
        {{0, 1, INT32_MIN, 5}, 0},
        {{15, 1, INT32_MAX, 5}, 0}, // beyond the line's markers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rect.Left << ".." << c.Rect.Right);
        EXPECT_EQ(ocr.GetSeparatorGlyph(c.Rect, sep, nullptr, 4), c.Found);
    }
}

TEST(GlyphWalkHostile, ImageResizedAfterLocateGlyphs)
{
    // The host resizes and repaints its image between LocateGlyphs and the
    // walk: the walk reads the old markers and the new pixels, never past
    // either, and clipped glyphs fail the size test like any other.
    struct Case {
        const char* Name;
        int32_t W, H;
        int First;
        TRect Tightened; // (2, 0, 13, 7) after GetGlyphTopBottom
    } cases[] = {
        {"shrunk", 4, 3, 0, {2, 0, 13, 2}},
        {"one pixel", 1, 1, 0, {2, 7, 13, 1}},
        {"emptied", 0, 0, 0, {2, 7, 13, 1}},
        {"grown", 40, 30, 1, {2, 0, 13, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto img = JoinedBoxes();
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        img->SetSize(c.W, c.H);
        img->FillAll(0); // all ink where there still are pixels

        // Before any walk the first line is the current one.
        TRect p{2, 0, 13, 7};
        ocr.GetGlyphTopBottom(p);
        EXPECT_EQ(p, c.Tightened);
        int32_t sep[4];
        EXPECT_EQ(ocr.GetSeparatorGlyph(TRect{2, 1, 13, 5}, sep, nullptr, 4), 1);

        TRect r;
        EXPECT_EQ(ocr.GetFirstGlyph(r), c.First);
        ocr.SetSeparateAt(9);
        EXPECT_EQ(ocr.GetNextGlyph(r), c.First);
        EXPECT_EQ(ocr.GetNextGlyph(r), 0);

        // A new pass sees only the new image.
        ocr.LocateGlyphs();
        EXPECT_EQ(ocr.NoLines(), c.W >= 4 && c.H >= 3 ? 1 : 0);
        Walk(ocr);
    }
}

TEST(GlyphWalkHostile, RegionOutsideTheImageAndOnePixelImages)
{
    auto img = JoinedBoxes();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.SetRegion(TRect{1000, 1000, 2000, 2000});
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(Walk(ocr), (std::vector<Step>{{0, {}}}));

    for (uint8_t pixel : {0, 255}) {
        auto dot = test::BlankImage(1, 1, pixel);
        TjexOCR one;
        one.SetImage(dot.get());
        one.Threshold();
        one.LocateGlyphs();
        EXPECT_EQ(one.NoLines(), 0);
        EXPECT_EQ(Walk(one), (std::vector<Step>{{0, {}}}));
        EXPECT_EQ(one.ImageThreshold()->GetWidth(), 1);
    }
}

} // namespace

namespace {

TEST(GlyphWalkHostile, NoSeparatorArrayGetsNothingWritten)
{
    auto img = JoinedBoxes();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    uint8_t rank[4] = {99, 99, 99, 99};
    EXPECT_EQ(ocr.GetSeparatorGlyph(r, nullptr, rank, 4), 0);
    EXPECT_EQ(rank[0], 99);
}

TEST(GlyphWalk, LocateGlyphsLeavesTheWalkWhereItWas)
{
    auto img = JoinedBoxes();
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    EXPECT_EQ(Walk(ocr).size(), 2u);
    ocr.LocateGlyphs();
    EXPECT_EQ(in.LineIndex(), 1);
    TRect r{1, 1, 1, 1};
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);
    EXPECT_EQ(r, TRect{});
    EXPECT_EQ(ocr.GetFirstGlyph(r), 1);
}

TEST(GlyphWalk, MoreLinesThanTheLineIndexHoldsStillEnds)
{
    // 70,000 lines of one 4 x 3 glyph, one blank row between: the walk's
    // 16-bit line index must not wrap round and start over.
    constexpr int32_t Lines = 70000;
    auto img = test::BlankImage(4, Lines * 4);
    for (int32_t i = 0; i < Lines; ++i)
        test::Ink(*img, 0, 4 * i, 3, 4 * i + 2);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 65535);
    TRect r;
    int res = ocr.GetFirstGlyph(r);
    int steps = 0;
    while (res != 0 && steps <= Lines) {
        res = ocr.GetNextGlyph(r);
        ++steps;
    }
    EXPECT_EQ(res, 0);
    EXPECT_EQ(steps, 65535);
    EXPECT_EQ(TjexOCRInspector(ocr).LineIndex(), 65535);
}

} // namespace

namespace {

TEST(GlyphWalkHostile, WalkCarriedOverToNewLinesWithoutStartingOver)
{
    // A walk stopped far right on a wide page; the host swaps in a narrow page
    // and segments it, then goes on with GetNextGlyph instead of GetFirstGlyph.
    auto wide = test::BlankImage(60, 20);
    test::Ink(*wide, 2, 1, 5, 4);
    test::Ink(*wide, 50, 1, 55, 4);
    test::Ink(*wide, 2, 10, 5, 14);
    auto narrow = test::BlankImage(12, 20);
    test::Ink(*narrow, 1, 1, 4, 4);
    test::Ink(*narrow, 7, 1, 10, 4);
    TjexOCR ocr;
    ocr.SetImage(wide.get());
    ocr.LocateGlyphs();
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    ASSERT_EQ(ocr.GetNextGlyph(r), 1);
    ASSERT_EQ(r.Left, 50);
    ocr.SetSeparateAt(8);

    ocr.SetImage(narrow.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    // The old position lies past the new line's end: the walk just ends.
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);
    EXPECT_EQ(Walk(ocr).size(), 3u);
}

} // namespace
