// Assigning the input image, fitting the region of interest, choosing the ink
// index and binarising into the working image.
#include "Inspector.h"

#include <gtest/gtest.h>

using namespace jex;

namespace {

// An image with one line of ink, so that LocateGlyphs leaves a line behind.
std::unique_ptr<TjexImage> OneLine(int32_t w = 640, int32_t h = 480)
{
    auto img = test::BlankImage(w, h);
    test::Ink(*img, 10, 10, 30, 20);
    return img;
}

std::unique_ptr<TjexImage> RgbImage()
{
    auto img = std::make_unique<TjexImage>();
    img->SetImageFormat(IF_RGB24);
    img->SetSize(20, 20);
    return img;
}

TEST(SetImage, AcceptsGrey8AndFitsTheRegionToIt)
{
    auto img = OneLine();
    TjexOCR ocr;
    ocr.SetRegion(TRect{1, 2, 3, 4});
    ocr.SetImage(img.get());
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(ocr.Image(), img.get());
    EXPECT_EQ(ocr.ImageThreshold(), img.get());
    EXPECT_EQ(ocr.Region(), (TRect{0, 0, 640, 480}));
}

TEST(SetImage, RefusesOtherFormatsAndKeepsThePreviousImage)
{
    auto grey = OneLine();
    auto rgb = RgbImage();
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.SetImage(grey.get());
    ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    ocr.SetRegion(TRect{5, 5, 100, 100});
    ocr.Threshold();
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    ASSERT_NE(ocr.ImageThreshold(), grey.get());

    ocr.SetImage(rgb.get());
    EXPECT_EQ(ocr.Error(), EC_BADIMAGEFORMAT);
    EXPECT_EQ(int(ocr.Error()), 67);
    EXPECT_EQ(ocr.Image(), grey.get());
    // The binarised image went with the refusal; the input image is read again.
    EXPECT_EQ(ocr.ImageThreshold(), grey.get());
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.Region(), (TRect{5, 5, 100, 100}));
    EXPECT_EQ(in.ColorIndex(), 255);

    // A refusal with nothing assigned leaves nothing assigned.
    TjexOCR fresh;
    fresh.SetImage(rgb.get());
    EXPECT_EQ(fresh.Error(), EC_BADIMAGEFORMAT);
    EXPECT_EQ(fresh.Image(), nullptr);
    EXPECT_EQ(fresh.ImageThreshold(), nullptr);
}

TEST(SetImage, SameImageOnlyResetsTheError)
{
    auto img = OneLine();
    auto rgb = RgbImage();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.SetRegion(TRect{0, 0, 100, 100});
    ocr.SetImage(rgb.get()); // refused: error 67
    ocr.Threshold();
    ocr.LocateGlyphs();
    TjexImage* binarised = ocr.ImageThreshold();
    ASSERT_EQ(ocr.Error(), EC_BADIMAGEFORMAT);

    // The host changes the palette: a second assignment of the same image does
    // not look at it again.
    img->SetPaletteEntry(0, {255, 255, 255});
    img->SetPaletteEntry(3, {0, 0, 0});
    ocr.SetImage(img.get());
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(ocr.Region(), (TRect{0, 0, 100, 100}));
    EXPECT_EQ(ocr.ImageThreshold(), binarised);
    EXPECT_EQ(TjexOCRInspector(ocr).ColorIndex(), 0);

    TjexOCR none;
    none.SetImage(rgb.get());
    none.SetImage(nullptr); // nothing to nothing: the error is reset all the same
    EXPECT_EQ(none.Error(), EC_OK);
}

TEST(SetImage, NothingReleasesTheBinarisedImageAndKeepsRegionAndInk)
{
    auto img = OneLine();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    ocr.SetRegion(TRect{3, 4, 50, 60});
    ocr.Threshold();
    ocr.LocateGlyphs();
    ocr.SetImage(nullptr);
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(ocr.Image(), nullptr);
    EXPECT_EQ(ocr.ImageThreshold(), nullptr);
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.Region(), (TRect{3, 4, 50, 60}));
    EXPECT_EQ(TjexOCRInspector(ocr).ColorIndex(), 255);
    // Nothing to work on: every stage does nothing, safely.
    ocr.Threshold();
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.ImageThreshold(), nullptr);
    EXPECT_EQ(ocr.NoLines(), 0);
}

TEST(SetImage, OwnBinarisedImageHandedBackAsInput)
{
    auto img = OneLine(40, 30);
    auto rgb = RgbImage();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.Threshold();
    TjexImage* bin = ocr.ImageThreshold();
    ocr.SetImage(bin);
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(ocr.Image(), bin);
    EXPECT_EQ(ocr.ImageThreshold(), bin);
    EXPECT_EQ(ocr.Region(), (TRect{0, 0, 40, 30}));
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 1);
    ocr.Threshold(); // binarises it in place
    EXPECT_EQ(ocr.ImageThreshold(), bin);
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 1);

    // Refusing the next image releases the binarised image; it cannot stay
    // assigned, so nothing is.
    ocr.SetImage(rgb.get());
    EXPECT_EQ(ocr.Error(), EC_BADIMAGEFORMAT);
    EXPECT_EQ(ocr.Image(), nullptr);
    EXPECT_EQ(ocr.ImageThreshold(), nullptr);
    ocr.LocateGlyphs();
    EXPECT_EQ(ocr.NoLines(), 0);

    // Or the host moves on to an image of its own.
    ocr.SetImage(img.get());
    ocr.Threshold();
    ocr.SetImage(ocr.ImageThreshold());
    ocr.SetImage(img.get());
    EXPECT_EQ(ocr.Image(), img.get());
    EXPECT_EQ(ocr.ImageThreshold(), img.get());
}

TEST(SetRegion, IsClampedToTheWorkingImage)
{
    auto img = OneLine();
    struct Case {
        TRect In, Out;
    } cases[] = {
        {{-5, -5, 900, 900}, {0, 0, 640, 480}},
        {{700, 10, 800, 20}, {640, 10, 640, 20}},      // empty, but kept
        {{10, 20, 5, 3}, {10, 20, 5, 3}},              // inverted, kept as given
        {{639, 479, 640, 480}, {639, 479, 640, 480}},  // the last pixel
        {{-1, 500, -7, 480}, {0, 480, 0, 480}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.In.Left << "," << c.In.Top << "," << c.In.Right << ","
                                        << c.In.Bottom);
        TjexOCR ocr;
        ocr.SetImage(img.get());
        TRect given = c.In;
        ocr.SetRegion(given);
        EXPECT_EQ(ocr.Region(), c.Out);
        EXPECT_EQ(given, c.In); // the caller's rectangle is not written
    }
}

TEST(SetRegion, ClearsTheLinesEvenWhenUnchanged)
{
    auto img = OneLine();
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    ocr.SetRegion(ocr.Region());
    EXPECT_EQ(ocr.NoLines(), 0);
}

TEST(SetRegion, WithoutAnImageOnlyNegativesAreFixed)
{
    TjexOCR ocr;
    ocr.SetRegion(TRect{-3, 7, 5000, -1});
    EXPECT_EQ(ocr.Region(), (TRect{0, 7, 5000, 0}));
    ocr.SetRegion(TRect{100, 200, 5000, 6000});
    EXPECT_EQ(ocr.Region(), (TRect{100, 200, 5000, 6000}));
    auto img = OneLine(64, 48);
    ocr.SetImage(img.get());
    EXPECT_EQ(ocr.Region(), (TRect{0, 0, 64, 48}));
}

TEST(Threshold, MakesAReusedBinarisedImageOfTheInputsSize)
{
    auto img = OneLine(40, 30);
    TjexOCR ocr;
    ocr.Threshold(); // no image: nothing happens
    EXPECT_EQ(ocr.ImageThreshold(), nullptr);

    ocr.SetImage(img.get());
    ocr.SetRegion(TRect{1, 1, 39, 29});
    ocr.LocateGlyphs();
    ocr.Threshold();
    TjexImage* bin = ocr.ImageThreshold();
    ASSERT_NE(bin, nullptr);
    EXPECT_NE(bin, img.get());
    EXPECT_EQ(ocr.Image(), img.get());
    EXPECT_EQ(bin->GetWidth(), 40);
    EXPECT_EQ(bin->GetHeight(), 30);
    EXPECT_EQ(bin->GetImageFormat(), IF_GREY8);
    // The thresholding object lived for the call only.
    EXPECT_EQ(ocr.ComponentCount(), 0);
    // Threshold leaves the error, the region and the lines alone.
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(ocr.Region(), (TRect{1, 1, 39, 29}));
    EXPECT_EQ(ocr.NoLines(), 1);

    // The host resizes its image: the same binarised image follows it.
    img->SetSize(50, 20); // cleared to index 0
    img->FillAll(255);
    test::Ink(*img, 40, 2, 45, 8);
    ocr.Threshold();
    EXPECT_EQ(ocr.ImageThreshold(), bin);
    EXPECT_EQ(bin->GetWidth(), 50);
    EXPECT_EQ(bin->GetHeight(), 20);
    EXPECT_EQ(bin->GetScanLine(5)[42], 0);
    EXPECT_EQ(bin->GetScanLine(5)[30], 255);
}

TEST(Threshold, OtsuWritesItsLevelBackAndFixedKeepsTheSetting)
{
    // Text of grey 60 on paper of grey 90: both below 128.
    auto img = test::BlankImage(30, 10, 90);
    test::Ink(*img, 5, 2, 20, 7, 60);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.Threshold();
    const uint16_t level = ocr.ThresholdLevel();
    EXPECT_GT(level, 60);
    EXPECT_LE(level, 90);
    // Ink is exactly the index chosen for black: the line is found.
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(ocr.GetLineRect(0), (TRect{5, 2, 20, 8}));

    ocr.SetThreshold(TH_FIXED);
    ocr.SetThresholdLevel(128);
    ocr.Threshold();
    EXPECT_EQ(ocr.ThresholdLevel(), 128);
    ocr.LocateGlyphs(); // everything is dark now: one band over the whole image
    ASSERT_EQ(ocr.NoLines(), 1);
    EXPECT_EQ(ocr.GetLineRect(0), (TRect{0, 0, 29, 10}));
}

TEST(Threshold, KeepsTheInkIndexOfAPaletteOutOfGreyOrder)
{
    // Black at index 7 and white at index 3; the text is a dark grey at 10.
    auto img = test::BlankImage(30, 10, 20);
    for (int i = 0; i < 256; ++i)
        img->SetPaletteEntry(i, {128, 128, 128});
    img->SetPaletteEntry(7, {0, 0, 0});
    img->SetPaletteEntry(3, {255, 255, 255});
    img->SetPaletteEntry(10, {40, 40, 40});
    img->SetPaletteEntry(20, {230, 230, 230});
    test::Ink(*img, 4, 2, 12, 6, 10);

    for (auto [colour, ink] : {std::pair{GC_BLACK_ON_WHITE, 7}, std::pair{GC_WHITE_ON_BLACK, 3}}) {
        SCOPED_TRACE(ink);
        TjexOCR ocr;
        TjexOCRInspector in(ocr);
        ocr.SetImage(img.get());
        ocr.SetGlyphColor(colour);
        EXPECT_EQ(in.ColorIndex(), ink);
        // Before binarising nothing holds index 7 (or 3): no lines.
        ocr.LocateGlyphs();
        EXPECT_EQ(ocr.NoLines(), 0);
        ocr.Threshold();
        EXPECT_EQ(in.ColorIndex(), ink);
        EXPECT_EQ(ocr.ImageThreshold()->GetScanLine(4)[8], 7);
        EXPECT_EQ(ocr.ImageThreshold()->GetScanLine(0)[0], 3);
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.NoLines(), 1);
        // Dark text on light paper; read white-on-black, the paper is the "ink".
        EXPECT_EQ(ocr.GetLineRect(0), colour == GC_BLACK_ON_WHITE ? (TRect{4, 2, 12, 7}) : (TRect{0, 0, 29, 10}));
        // Rewriting the colour recomputes on the binarised image: same indices.
        ocr.SetGlyphColor(colour);
        EXPECT_EQ(in.ColorIndex(), ink);
    }
}

TEST(InkIndex, GreyPaletteGivesZeroForBlackAndTwoFiftyFiveForWhite)
{
    auto img = test::BlankImage(8, 8);
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    ocr.SetImage(img.get());
    EXPECT_EQ(in.ColorIndex(), 255);
    ocr.SetGlyphColor(GC_BLACK_ON_WHITE);
    EXPECT_EQ(in.ColorIndex(), 0);
}

} // namespace
