// The imaging layer the engine calls: image storage and scan lines, palettes
// and the nearest-colour search, and binarisation by TjexImageColor.
#include "jexImage.h"
#include "jexImageColor.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

using namespace jex;
using rtl::RGB;

namespace {

// Every palette entry set to Fill.
void FillPalette(TjexImage& img, TjexPaletteEntry Fill)
{
    // All 256 entries are written, so after this call a test knows that only the entries it then
    // changes differ from Fill.
    for (int i = 0; i < 256; ++i)
        img.SetPaletteEntry(i, Fill);
}

TEST(ImagePalette, NearestIndexByRgbDistanceLowestIndexOnTies)
{
    TjexImage grey;
    grey.CreateGreyPalette();
    for (int i : {0, 1, 100, 254, 255})
        EXPECT_EQ(grey.Palette()[size_t(i)], (TjexPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i)}));

    // Squared distances decide each case: (5, 5, 0) is 25 + 25 = 50 from both entry 5 and entry 9,
    // and black is 100 from both, so the lower index wins twice. (200, 0, 0) is 55² = 3025 from
    // entry 20 but 60² + 60² = 7200 from entry 21.
    TjexImage img;
    FillPalette(img, {255, 255, 255});
    img.SetPaletteEntry(5, {10, 0, 0});
    img.SetPaletteEntry(9, {0, 10, 0});
    img.SetPaletteEntry(20, {255, 0, 0});
    img.SetPaletteEntry(21, {200, 60, 60});
    // If the index were cut to a byte, 300 would land on entry 44 and make it black, and the black
    // lookup below would give 44 instead of 5.
    img.SetPaletteEntry(300, {0, 0, 0}); // outside the palette: ignored

    struct Case {
        rtl::TColor Colour;
        int32_t Expected;
    } cases[] = {
        {RGB(5, 5, 0), 5},       // as near to 5 as to 9: the lower index
        {RGB(1, 9, 0), 9},
        {RGB(200, 0, 0), 20},    // red alone is not enough: (200, 60, 60) is farther
        {RGB(255, 255, 255), 0}, // every other entry is white: the first one
        {RGB(0, 0, 0), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Colour);
        EXPECT_EQ(img.GetNearestPaletteIndex(c.Colour), c.Expected);
    }
    EXPECT_EQ(grey.GetNearestPaletteIndex(RGB(0, 0, 0)), 0);
    EXPECT_EQ(grey.GetNearestPaletteIndex(RGB(255, 255, 255)), 255);
    // On a grey ramp the nearest entry is the mean of the three channels: 100 is 100 + 0 + 100 =
    // 200 away, while 101 is already 121 + 1 + 81 = 203 away.
    EXPECT_EQ(grey.GetNearestPaletteIndex(RGB(90, 100, 110)), 100);
}

TEST(ImageStorage, SizeAndFormatChangesReallocateAndClear)
{
    TjexImage img;
    EXPECT_EQ(img.GetImageFormat(), IF_NONE);
    img.SetImageFormat(IF_GREY8);
    img.SetSize(3, 2);
    EXPECT_EQ(img.BytesPerLine(), 3);
    img.FillAll(7);
    EXPECT_EQ(img.GetScanLine(1)[2], 7);

    // The image is filled with 7 before each change below, so a zero read afterwards shows that
    // old pixels were dropped and not carried over.
    img.SetWidth(4);
    EXPECT_EQ(img.GetWidth(), 4);
    EXPECT_EQ(img.GetHeight(), 2);
    EXPECT_EQ(img.GetScanLine(1)[3], 0);
    img.FillAll(7);
    img.SetHeight(5);
    EXPECT_EQ(img.GetScanLine(4)[3], 0);
    // This pixel existed before the height changed and held 7, so the whole image is cleared, not
    // just the added rows.
    EXPECT_EQ(img.GetScanLine(0)[0], 0);

    img.FillAll(7);
    img.SetImageFormat(IF_RGB24);
    EXPECT_EQ(img.GetImageFormat(), IF_RGB24);
    // Four pixels of three bytes make 12, so index 11 in row 4 is the last byte of the new block.
    EXPECT_EQ(img.BytesPerLine(), 12);
    EXPECT_EQ(img.GetScanLine(4)[11], 0);
    img.SetImageFormat(IF_RGBA32);
    EXPECT_EQ(img.BytesPerLine(), 16);

    // Negative sizes count as zero in both directions; they neither throw nor leave the old size
    // standing.
    img.SetSize(-3, -1);
    EXPECT_EQ(img.GetWidth(), 0);
    EXPECT_EQ(img.GetHeight(), 0);
}

TEST(ImageStorage, OversizedImageIsRefusedAndKeepsItsSize)
{
    TjexImage img;
    img.SetImageFormat(IF_RGBA32);
    img.SetSize(10, 10);
    // The pixel count alone, 4.9 thousand million, is past 32 bits, so a size worked out in 32-bit
    // arithmetic would wrap to a smaller block and might be granted.
    EXPECT_THROW(img.SetSize(70000, 70000), std::bad_alloc);
    EXPECT_EQ(img.GetWidth(), 10);
    EXPECT_EQ(img.GetHeight(), 10);
    ASSERT_NE(img.GetScanLine(9), nullptr);
    // Byte 39 is the last of a row of 10 pixels of 4 bytes. The write needs the old block to be
    // still allocated, so a refusal has to come before the old storage is given up.
    img.GetScanLine(9)[39] = 1; // still the old block

    // A row too long for BytesPerLine is refused even without any rows, and
    // so is a format change that would make the rows that long.
    EXPECT_THROW(img.SetSize(1 << 29, 0), std::bad_alloc);
    // 2^29 pixels of 4 bytes are 2^31 bytes, one more than a signed 32-bit number holds. The
    // refused call leaves the former row of 40 bytes.
    EXPECT_EQ(img.BytesPerLine(), 40);
    TjexImage grey;
    grey.SetImageFormat(IF_GREY8);
    // At one byte per pixel a row of 2^30 still fits, and with no rows there are no pixels to
    // store. Four bytes per pixel would make it 2^32, so the format change must throw and leave
    // the format as it was.
    grey.SetSize(1 << 30, 0);
    EXPECT_THROW(grey.SetImageFormat(IF_RGBA32), std::bad_alloc);
    EXPECT_EQ(grey.GetImageFormat(), IF_GREY8);
    EXPECT_EQ(grey.BytesPerLine(), 1 << 30);
}

TEST(ImageStorage, ScanLinesOutsideTheImageAreNull)
{
    TjexImage img;
    img.SetImageFormat(IF_GREY8);
    img.SetSize(5, 3);
    EXPECT_NE(img.GetScanLine(0), nullptr);
    EXPECT_EQ(img.GetScanLine(2) - img.GetScanLine(1), 5);
    // The two extreme values catch a bounds check that does arithmetic on the row number before
    // comparing it, since that could overflow.
    for (int32_t row : {-1, 3, 1000, INT32_MIN, INT32_MAX})
        EXPECT_EQ(img.GetScanLine(row), nullptr) << row;

    // Scan lines need both a format and a size; either one alone gives null, even for row 0.
    TjexImage noFormat;
    noFormat.SetSize(5, 3);
    EXPECT_EQ(noFormat.GetScanLine(0), nullptr);
    TjexImage empty;
    empty.SetImageFormat(IF_GREY8);
    EXPECT_EQ(empty.GetScanLine(0), nullptr);
}

// Rows stored last first and padded to whole words: each row still has its
// own width bytes, no row overlaps another, and everything that walks rows
// through GetScanLine (FillAll, thresholding) sees the same picture as in
// the plain layout.
TEST(ImageStorage, RowsStoredLastFirstAreReachedOnlyByScanLine)
{
    // Stride is the row's bytes rounded up to a multiple of four: 5 becomes 8, 3 pixels of RGB24
    // are 9 and become 12, 5 are 15 and become 16. The rows of 8 and 12 bytes need no padding.
    struct Case {
        TjexImageFormat Format;
        int32_t Width;
        ptrdiff_t Stride;
    } cases[] = {{IF_GREY8, 5, 8}, {IF_GREY8, 8, 8}, {IF_RGB24, 3, 12}, {IF_RGB24, 5, 16}, {IF_RGBA32, 3, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Width);
        TjexImage img;
        img.SetImageFormat(c.Format);
        img.SetSize(c.Width, 4);
        img.FillAll(9);
        img.SetBottomUp(true);
        EXPECT_TRUE(img.BottomUp());
        EXPECT_EQ(img.GetScanLine(3)[0], 0) << "a layout change clears";
        EXPECT_EQ(img.BytesPerLine(), c.Width * TjexImage::BytesPerPixel(c.Format));
        // Row r - 1 lies one stride after row r in memory, so the difference is positive here and
        // would be negative in the plain layout.
        for (int32_t r = 1; r < 4; ++r)
            EXPECT_EQ(img.GetScanLine(r - 1) - img.GetScanLine(r), c.Stride) << r;
        // Each row written with its own number reads back as written.
        for (int32_t r = 0; r < 4; ++r)
            std::fill_n(img.GetScanLine(r), img.BytesPerLine(), uint8_t(r + 1));
        // Reading starts only after all four rows are written; checking each row straight after
        // its own write would miss a later row overwriting it.
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t i = 0; i < img.BytesPerLine(); ++i)
                ASSERT_EQ(img.GetScanLine(r)[i], r + 1);
        img.FillAll(5);
        for (int32_t r = 0; r < 4; ++r)
            EXPECT_EQ(img.GetScanLine(r)[img.BytesPerLine() - 1], 5);
        EXPECT_EQ(img.GetScanLine(4), nullptr);
        img.SetBottomUp(false);
        EXPECT_EQ(img.GetScanLine(1) - img.GetScanLine(0), img.BytesPerLine());
    }

    // The same grey page in both layouts binarises to the same rows.
    auto plain = test::BlankImage(7, 3, 200);
    // Here the layout is chosen before the size, the reverse of the loop above; both orders must
    // work.
    TjexImage stored;
    stored.SetImageFormat(IF_GREY8);
    stored.SetBottomUp(true);
    stored.CreateGreyPalette();
    stored.SetSize(7, 3);
    const uint8_t rows[3][7] = {{0, 200, 10, 200, 30, 200, 250}, {200, 5, 200, 200, 200, 60, 0}, {90, 90, 200, 7, 7, 7, 200}};
    for (int32_t r = 0; r < 3; ++r) {
        std::copy_n(rows[r], 7, plain->GetScanLine(r));
        std::copy_n(rows[r], 7, stored.GetScanLine(r));
    }
    for (TjexThreshold method : {TH_FIXED, TH_OTSU}) {
        TjexImage a, b;
        for (auto [src, res] : {std::pair{plain.get(), &a}, std::pair{&stored, &b}}) {
            res->SetImageFormat(IF_GREY8);
            res->SetSize(7, 3);
            TjexImageColor colour;
            colour.SetSourceImage(0, src);
            colour.SetResImage(res);
            // The level is set afresh for each image because Threshold writes the Otsu level back
            // into it, and the second image must not start from the first one's result.
            uint16_t level = 128;
            colour.Threshold(method, level, 1, 1);
        }
        for (int32_t r = 0; r < 3; ++r)
            EXPECT_TRUE(std::equal(a.GetScanLine(r), a.GetScanLine(r) + 7, b.GetScanLine(r))) << int(method) << " row " << r;
    }
}

// A w x 1 grey image whose left half is Dark and right half Light.
std::unique_ptr<TjexImage> TwoGreys(uint8_t Dark, uint8_t Light, int32_t w = 10)
{
    // Both rows are alike. With w = 10, columns 0 to 4 become Dark and 5 to 9 keep Light, as the
    // corners given to Ink are inclusive.
    auto img = test::BlankImage(w, 2, Light);
    test::Ink(*img, 0, 0, w / 2 - 1, 1, Dark);
    return img;
}

struct Binarised {
    TjexErrorCode Result;
    uint16_t Level;
    TjexImage Image;
};

// Runs one Threshold into a fresh image that has neither format nor size, which Threshold must
// supply. Level goes in as the request and comes back in the result as the call left it, so tests
// can tell a chosen level from an untouched one.
std::unique_ptr<Binarised> Binarise(TjexImage& Source, TjexThreshold Method, uint16_t Level)
{
    auto out = std::make_unique<Binarised>();
    TjexImageColor colour;
    colour.SetSourceImage(0, &Source);
    colour.SetResImage(&out->Image);
    out->Level = Level;
    out->Result = colour.Threshold(Method, out->Level, 1, 1);
    return out;
}

TEST(Threshold, OtsuPicksALevelBetweenTwoGreyPopulationsAndWritesItBack)
{
    // 60 and 90 both lie below the default 128, so only a chosen level splits them.
    for (auto [dark, light] : {std::pair{60, 90}, std::pair{10, 240}, std::pair{200, 201}}) {
        SCOPED_TRACE(dark);
        auto src = TwoGreys(uint8_t(dark), uint8_t(light));
        auto r = Binarise(*src, TH_OTSU, 128);
        EXPECT_EQ(r->Result, EC_OK);
        // A pixel is black when its luminance is below the level, so the level must be above dark
        // but may equal light. For 200 and 201 only 201 satisfies both bounds.
        EXPECT_GT(r->Level, dark);
        EXPECT_LE(r->Level, light);
        EXPECT_EQ(r->Image.GetScanLine(0)[0], 0);
        EXPECT_EQ(r->Image.GetScanLine(1)[9], 255);
    }
}

TEST(Threshold, FixedLevelIsUsedAndLeftAlone)
{
    auto src = TwoGreys(60, 90);
    // Level 60 turns the grey 60 white because the comparison is strict. Level 300 is above every
    // 8-bit grey and so gives all black; cut to a byte it would be 44 and give all white.
    struct Case {
        uint16_t Level;
        uint8_t Left, Right;
    } cases[] = {{128, 0, 0}, {70, 0, 255}, {60, 255, 255}, {0, 255, 255}, {300, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        auto r = Binarise(*src, TH_FIXED, c.Level);
        EXPECT_EQ(r->Level, c.Level);
        EXPECT_EQ(r->Image.GetScanLine(0)[0], c.Left);
        EXPECT_EQ(r->Image.GetScanLine(0)[9], c.Right);
    }
}

TEST(Threshold, PixelsAreTheSourcePalettesBlackAndWhiteIndices)
{
    // A palette out of grey order: black at 7, white at 3, mid-grey elsewhere.
    auto src = test::BlankImage(6, 2, 20);
    FillPalette(*src, {128, 128, 128});
    src->SetPaletteEntry(7, {0, 0, 0});
    src->SetPaletteEntry(3, {255, 255, 255});
    src->SetPaletteEntry(10, {30, 30, 30});
    src->SetPaletteEntry(20, {220, 220, 220});
    src->SetPaletteEntry(0, {240, 240, 240});
    test::Ink(*src, 0, 0, 2, 1, 10);
    // Code that took the index for the grey value would make this pixel black; through the palette
    // it is 240 and must come out as index 3.
    src->GetScanLine(0)[5] = 0; // index 0 is light here

    for (TjexThreshold method : {TH_FIXED, TH_OTSU, TH_NONE}) {
        SCOPED_TRACE(int(method));
        auto r = Binarise(*src, method, 128);
        std::set<uint8_t> seen;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 6; ++x)
                seen.insert(r->Image.GetScanLine(y)[x]);
        // Nothing but the two chosen indices may remain: a source index such as 10 or 20 in the
        // set would mean that a pixel was copied and not binarised.
        EXPECT_EQ(seen, (std::set<uint8_t>{3, 7}));
        EXPECT_EQ(r->Image.GetScanLine(0)[0], 7);
        EXPECT_EQ(r->Image.GetScanLine(1)[4], 3);
        EXPECT_EQ(r->Image.GetScanLine(0)[5], 3);
        EXPECT_EQ(r->Image.Palette(), src->Palette());
        EXPECT_EQ(r->Image.GetNearestPaletteIndex(rtl::clBlack), 7);
    }
}

TEST(Threshold, ResultTakesTheSourceSizeAndGreyFormat)
{
    auto src = TwoGreys(0, 255, 8);
    auto r = std::make_unique<Binarised>();
    // The result starts with another format, width and height, so the checks below hold only if
    // Threshold replaces all three.
    r->Image.SetImageFormat(IF_RGB24);
    r->Image.SetSize(100, 1);
    TjexImageColor colour;
    colour.SetSourceImage(0, src.get());
    colour.SetResImage(&r->Image);
    uint16_t level = 128;
    colour.Threshold(TH_FIXED, level, 1, 1);
    EXPECT_EQ(r->Image.GetImageFormat(), IF_GREY8);
    EXPECT_EQ(r->Image.GetWidth(), 8);
    EXPECT_EQ(r->Image.GetHeight(), 2);
    // With a width of 8 the dark half ends at column 3, so these two reads sit on either side of
    // the edge.
    EXPECT_EQ(r->Image.GetScanLine(1)[3], 0);
    EXPECT_EQ(r->Image.GetScanLine(1)[4], 255);
}

TEST(Threshold, Rgb24SourceGivesAGreyPaletteResult)
{
    TjexImage src;
    src.SetImageFormat(IF_RGB24);
    src.SetSize(2, 1);
    uint8_t* p = src.GetScanLine(0);
    // Blue, green, red: a dark red, then a light grey.
    p[0] = 0, p[1] = 0, p[2] = 80;
    // The first pixel has no channel above 80 and the second has 200 in all three, so they fall on
    // opposite sides of 128 however the channels are weighted.
    p[3] = 200, p[4] = 200, p[5] = 200;
    auto r = Binarise(src, TH_FIXED, 128);
    EXPECT_EQ(r->Result, EC_OK);
    EXPECT_EQ(r->Image.GetImageFormat(), IF_GREY8);
    EXPECT_EQ(r->Image.GetScanLine(0)[0], 0);
    EXPECT_EQ(r->Image.GetScanLine(0)[1], 255);
    EXPECT_EQ(r->Image.Palette()[255], (TjexPaletteEntry{255, 255, 255}));
}

TEST(Threshold, MissingImagesAreReportedAndEmptySourcesAreHarmless)
{
    TjexImage res;
    TjexImageColor colour;
    uint16_t level = 128;
    // The images are supplied one at a time: with neither, and then with a source but no result,
    // the call reports EC_NOIMAGE. Once both are set, a source of 0 x 0 counts as success.
    EXPECT_EQ(colour.Threshold(TH_OTSU, level), EC_NOIMAGE);
    auto src = test::BlankImage(0, 0);
    colour.SetSourceImage(0, src.get());
    EXPECT_EQ(colour.Threshold(TH_OTSU, level), EC_NOIMAGE);
    colour.SetResImage(&res);
    EXPECT_EQ(colour.Threshold(TH_OTSU, level), EC_OK);
    EXPECT_EQ(res.GetWidth(), 0);
    // Indices outside the kernel's sources are ignored.
    colour.SetSourceImage(4, src.get());
    colour.SetSourceImage(-1, src.get());
    EXPECT_EQ(colour.GetSourceImage(4), nullptr);
    EXPECT_EQ(colour.GetSourceImage(-1), nullptr);
}

} // namespace
