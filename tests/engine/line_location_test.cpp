// The line finder: bands of ink rows in the region of interest, the height and
// width rules, MaxFoundHeight, and images or regions the host changed under it.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jex;

namespace {

std::vector<TRect> Lines(const TjexOCR& ocr)
{
    std::vector<TRect> out;
    for (int32_t i = 0; i < ocr.NoLines(); ++i)
        out.push_back(ocr.GetLineRect(uint16_t(i)));
    return out;
}

// Runs the segmentation pass on Img and returns its lines.
std::vector<TRect> Locate(TjexOCR& ocr, TjexImage& Img)
{
    ocr.SetImage(&Img);
    ocr.LocateGlyphs();
    return Lines(ocr);
}

TEST(LineFinder, BandsBecomeLinesByHeightAndSpan)
{
    // Each case: one box of ink (inclusive) on a 20 x 12 page, and the lines.
    struct Case {
        const char* Name;
        TRect Ink;
        std::vector<TRect> Lines;
        int32_t MaxFoundHeight;
    } cases[] = {
        {"rows 1 to 3", {5, 1, 12, 3}, {{5, 1, 12, 4}}, 3},
        {"two rows high", {5, 1, 12, 2}, {}, 2},
        {"one row high", {5, 6, 12, 6}, {}, 1},
        {"spans columns 5 to 8", {5, 4, 8, 6}, {{5, 4, 8, 7}}, 3},
        {"spans columns 5 to 7", {5, 4, 7, 6}, {}, 3},
        {"into the bottom row", {2, 8, 9, 11}, {{2, 8, 9, 12}}, 4},
        {"every pixel", {0, 0, 19, 11}, {{0, 0, 19, 12}}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto img = test::BlankImage(20, 12);
        test::Ink(*img, c.Ink.Left, c.Ink.Top, c.Ink.Right, c.Ink.Bottom);
        TjexOCR ocr;
        EXPECT_EQ(Locate(ocr, *img), c.Lines);
        EXPECT_EQ(ocr.MaxFoundHeight(), c.MaxFoundHeight);
        EXPECT_EQ(ocr.Error(), EC_OK);
    }
}

TEST(LineFinder, OneBlankRowSeparatesLinesAndColumnGapsDoNot)
{
    auto img = test::BlankImage(40, 14);
    test::Ink(*img, 2, 1, 6, 4);    // upper line, left block
    test::Ink(*img, 30, 2, 35, 3);  // same rows, far to the right: same line
    test::Ink(*img, 8, 6, 12, 9);   // row 5 blank: a second line
    test::Ink(*img, 20, 11, 21, 12); // two rows only: no line, but counted
    TjexOCR ocr;
    EXPECT_EQ(Locate(ocr, *img), (std::vector<TRect>{{2, 1, 35, 5}, {8, 6, 12, 10}}));
    EXPECT_EQ(ocr.MaxFoundHeight(), 4);
    EXPECT_EQ(ocr.MaxFoundWidth(), 6);
}

TEST(LineFinder, ARejectedBandStillRaisesMaxFoundHeight)
{
    // A two-row rule above a three-row word: the rule is taller than nothing.
    auto img = test::BlankImage(30, 10);
    test::Ink(*img, 1, 1, 2, 7); // seven rows, but only two columns wide
    test::Ink(*img, 10, 1, 20, 3);
    TjexOCR ocr;
    // Rows 1 to 7 form one band: it spans columns 1 to 20.
    EXPECT_EQ(Locate(ocr, *img), (std::vector<TRect>{{1, 1, 20, 8}}));
    EXPECT_EQ(ocr.MaxFoundHeight(), 7);

    auto narrow = test::BlankImage(30, 12);
    test::Ink(*narrow, 1, 1, 2, 9); // nine rows, two columns: no line
    test::Ink(*narrow, 10, 11, 20, 11);
    TjexOCR other;
    EXPECT_TRUE(Locate(other, *narrow).empty());
    EXPECT_EQ(other.MaxFoundHeight(), 9);
}

TEST(LineFinder, OnlyTheRegionIsSearched)
{
    auto img = test::BlankImage(30, 16);
    test::Ink(*img, 0, 2, 29, 9); // a wide band reaching past the region on both sides
    test::Ink(*img, 5, 13, 25, 15); // below the region
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.SetRegion(TRect{4, 4, 20, 7}); // columns 4 to 19, rows 4 to 6
    ocr.LocateGlyphs();
    // The band runs into the region's bottom edge: y2 is Region.Bottom.
    EXPECT_EQ(Lines(ocr), (std::vector<TRect>{{4, 4, 19, 7}}));
    EXPECT_EQ(ocr.MaxFoundHeight(), 3);

    for (TRect empty : {TRect{10, 4, 10, 20}, TRect{4, 9, 20, 9}, TRect{20, 4, 4, 7}, TRect{4, 10, 20, 2}}) {
        ocr.SetRegion(empty);
        ocr.LocateGlyphs();
        EXPECT_EQ(ocr.NoLines(), 0);
        EXPECT_EQ(ocr.MaxFoundHeight(), 0);
    }
}

TEST(LineFinder, NoImageGivesNoLinesAndResetsTheFigures)
{
    auto img = test::BlankImage(20, 10);
    test::Ink(*img, 2, 2, 9, 6);
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.MaxFoundHeight(), 0);
    EXPECT_EQ(ocr.MaxFoundWidth(), 0);
    EXPECT_EQ(in.SpaceWidth(), 32767);

    Locate(ocr, *img);
    ASSERT_EQ(ocr.MaxFoundHeight(), 5);
    ocr.SetImage(nullptr);
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.MaxFoundHeight(), 0);
    EXPECT_EQ(ocr.MaxFoundWidth(), 0);
    EXPECT_EQ(in.SpaceWidth(), 32767);

    auto empty = test::BlankImage(0, 0);
    ocr.SetImage(empty.get());
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);
}

TEST(LineFinder, RunningTwiceGivesTheSameLines)
{
    auto img = test::BlankImage(30, 20);
    test::Ink(*img, 2, 2, 9, 6);
    test::Ink(*img, 12, 10, 25, 16);
    TjexOCR ocr;
    const auto first = Locate(ocr, *img);
    ocr.LocateGlyphs();
    EXPECT_EQ(Lines(ocr), first);
    EXPECT_EQ(first.size(), 2u);
}

TEST(LineFinder, GetLineRectOutsideTheListReadsNoLine)
{
    auto img = test::BlankImage(20, 10);
    test::Ink(*img, 2, 2, 9, 6);
    TjexOCR ocr;
    EXPECT_EQ(ocr.GetLineRect(0), TRect{});
    Locate(ocr, *img);
    EXPECT_EQ(ocr.GetLineRect(0), (TRect{2, 2, 9, 7}));
    EXPECT_EQ(ocr.GetLineRect(1), TRect{});
    EXPECT_EQ(ocr.GetLineRect(65535), TRect{});
    EXPECT_EQ(ocr.GetLine(-1), nullptr);
    EXPECT_EQ(ocr.GetLine(1), nullptr);
}

TEST(LineFinder, TinyAndLopsidedImages)
{
    struct Case {
        int32_t W, H;
        bool Ink;
        size_t Lines;
        int32_t MaxFoundHeight;
    } cases[] = {
        {1, 1, true, 0, 1}, {1, 1, false, 0, 0}, {4, 3, true, 1, 3},
        {3, 50, true, 0, 50}, {200, 1, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        auto img = test::BlankImage(c.W, c.H, c.Ink ? 0 : 255);
        TjexOCR ocr;
        EXPECT_EQ(Locate(ocr, *img).size(), c.Lines);
        EXPECT_EQ(ocr.MaxFoundHeight(), c.MaxFoundHeight);
        TRect r;
        ocr.GetFirstGlyph(r);
    }
}

TEST(LineFinder, ImageShrunkAfterTheRegionWasSetIsReadOnlyInside)
{
    auto img = test::BlankImage(60, 40);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.SetRegion(TRect{0, 0, 60, 40});
    // The host shrinks and redraws its image behind the component's back.
    img->SetSize(20, 10);
    img->FillAll(255);
    test::Ink(*img, 15, 5, 19, 9);
    ocr.LocateGlyphs();
    EXPECT_EQ(Lines(ocr), (std::vector<TRect>{{15, 5, 19, 10}}));
    EXPECT_EQ(ocr.Region(), (TRect{0, 0, 60, 40}));

    // Grown instead: the region still limits the search.
    img->SetSize(80, 50);
    img->FillAll(255);
    test::Ink(*img, 50, 30, 79, 49);
    ocr.LocateGlyphs();
    EXPECT_EQ(Lines(ocr), (std::vector<TRect>{{50, 30, 59, 40}}));

    // Emptied: no rows, no columns.
    img->SetSize(0, 0);
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);
    TRect r{1, 2, 3, 4};
    EXPECT_EQ(ocr.GetFirstGlyph(r), 0);
}

TEST(LineFinder, ImageWhoseFormatTheHostChangedHasNoRowsToRead)
{
    auto img = test::BlankImage(20, 10);
    test::Ink(*img, 2, 2, 9, 6);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    img->SetImageFormat(IF_NONE); // no pixel storage at all
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);
}

} // namespace
