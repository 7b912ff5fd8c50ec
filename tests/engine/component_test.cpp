// The OCR component object: records, defaults after creation, the write rules
// of the settings, the working pattern, clearing and destruction.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace jex;

namespace {

// An empty pattern passes for any value, since there is no byte to disagree; the checks of Size
// next to the calls rule that case out.
bool AllBytesAre(const TjexGlyph& g, uint8_t v)
{
    return std::all_of(g.Pattern, g.Pattern + g.Size, [v](uint8_t b) { return b == v; });
}

TEST(Records, FreshRecordsAreZeroed)
{
    TjexGlyph g;
    EXPECT_EQ(g.yPos, 0);
    EXPECT_EQ(g.Reservedw1, 0);
    EXPECT_EQ(g.Reservedw2, 0);
    EXPECT_EQ(g.Reserved, 0u);
    EXPECT_EQ(g.Pattern, nullptr);
    TGlyphLineRect l;
    EXPECT_EQ(l.CharPos, nullptr);
    EXPECT_EQ(sizeof(TjexGlyphMatch), 1u);
    EXPECT_EQ(sizeof(TjexGlyphColor), 1u);
    EXPECT_EQ(int(OGG_CASE9), 13);
}

TEST(Records, NewLineMarkersAreOneZeroBytePerImageColumn)
{
    // The image is 23 columns wide while the ink covers only a few of them, so a marker block
    // sized by the inked part would be too short.
    auto img = test::BlankImage(23, 6);
    test::Ink(*img, 4, 1, 9, 4);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    TjexOCRInspector(ocr).LocateTextLines(); // lines without markers yet
    ASSERT_EQ(ocr.NoLines(), 1);
    const TGlyphLineRect* line = ocr.GetLine(0);
    // All 23 bytes are read: the sanitizer build catches a shorter block.
    EXPECT_TRUE(std::all_of(line->CharPos, line->CharPos + 23, [](uint8_t b) { return b == 0; }));
}

TEST(Records, GlyphTrainedByTheEngineHasZeroReservedFields)
{
    auto img = test::BlankImage(12, 8);
    test::Ink(*img, 2, 1, 6, 6);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    // The glyphs have to be located before GetFirstGlyph can fill r, and r is what AddGlyph takes
    // its pattern from.
    ocr.LocateGlyphs();
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    ASSERT_EQ(ocr.AddGlyph(u'I', OGG_UPPERCASE, r), 0);
    const TjexGlyph& g = *ocr.GetGlyph(0);
    EXPECT_EQ(g.yPos, 0);
    EXPECT_EQ(g.Reservedw1, 0);
    EXPECT_EQ(g.Reservedw2, 0);
    EXPECT_EQ(g.Reserved, 0u);
    // The size is that of the normalised pattern, 8 by 6 cells by default, and not that of the
    // inked area in the image.
    EXPECT_EQ(g.Size, 48u);
}

TEST(Component, DefaultsAfterCreate)
{
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(ocr.Image(), nullptr);
    EXPECT_EQ(ocr.ImageThreshold(), nullptr);
    EXPECT_EQ(ocr.Region(), (TRect{0, 0, 0, 0}));
    EXPECT_EQ(ocr.NoGlyph(), 0);
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.MaxFoundHeight(), 0);
    EXPECT_EQ(ocr.MaxFoundWidth(), 0);
    EXPECT_EQ(ocr.SeparateAt(), 0);
    EXPECT_EQ(in.LineIndex(), 0);
    EXPECT_EQ(in.CharPos(), 0);
    EXPECT_EQ(ocr.MatchMethod(), OMM_FEATUREPIXELS);
    // The matching function is bound from the start, so a component whose match method was never
    // set can already match.
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::FeatureProc());

    EXPECT_FALSE(ocr.AddSpaces());
    EXPECT_TRUE(ocr.CutLargeGlyphs());
    EXPECT_EQ(ocr.GlyphColor(), GC_BLACK_ON_WHITE);
    EXPECT_EQ(ocr.GlyphHeight(), 8);
    EXPECT_EQ(ocr.GlyphWidth(), 6);
    EXPECT_EQ(ocr.GlyphMaxHeight(), 17);
    EXPECT_EQ(ocr.GlyphMaxWidth(), 15);
    EXPECT_EQ(ocr.GlyphMinHeight(), 3);
    EXPECT_EQ(ocr.GlyphMinWidth(), 3);
    EXPECT_FALSE(ocr.ReplaceGlyph());
    EXPECT_EQ(ocr.ThresholdMethod(), TH_OTSU);
    EXPECT_EQ(ocr.ThresholdLevel(), 128);
    EXPECT_TRUE(ocr.UseAspectRatio());
    EXPECT_FALSE(ocr.OnDuplicateGlyph());
    EXPECT_EQ(in.ColorIndex(), 0);
    EXPECT_EQ(in.SpaceWidth(), 32767);
    EXPECT_EQ(in.GlyphMinSpace(), 0);
    EXPECT_EQ(in.StringCount(), 0);

    const TjexGlyph& wp = in.WorkingPattern();
    EXPECT_EQ(wp.Height, 8);
    EXPECT_EQ(wp.Width, 6);
    EXPECT_EQ(wp.Size, 48u);
    ASSERT_NE(wp.Pattern, nullptr);
    // A newly built pattern holds 2 in every cell. Later tests lean on this: they write a 0 and
    // look whether it is still there or a rebuild has turned it back into 2.
    EXPECT_TRUE(AllBytesAre(wp, 2));
    EXPECT_EQ(wp.Identifier, 0);
    EXPECT_EQ(wp.Aspect, 0.0f);

    // The scaling image is an 8-bit grey image from the start.
    EXPECT_EQ(in.ScalingImage().GetImageFormat(), IF_GREY8);
    // One entry with red, green and blue equal to its index stands for the whole grey ramp.
    EXPECT_EQ(in.ScalingImage().Palette()[200], (TjexPaletteEntry{200, 200, 200}));
}

TEST(Component, MmxFlagMatchesTheProcessor)
{
    TjexOCR ocr;
#if defined(__x86_64__) || defined(__i386__)
    // The compiler's own processor detection serves as an independent answer to compare with. On
    // other processor families the flag has to be false.
    __builtin_cpu_init();
    EXPECT_EQ(ocr.HasMMX(), bool(__builtin_cpu_supports("mmx")));
#else
    EXPECT_FALSE(ocr.HasMMX());
#endif
}

TEST(Component, PatternSideSettersIgnoreTwoOrLessOverTwoFiftySixAndTheCurrentValue)
{
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    const TjexGlyph& wp = in.WorkingPattern();
    wp.Pattern[0] = 0; // a mark that a rebuild would wipe

    // 0, 1 and 2 are too small, 257 and 65535 too large, and 8 is the height already in force.
    for (uint16_t v : {0, 1, 2, 8, 257, 65535}) {
        SCOPED_TRACE(v);
        ocr.SetGlyphHeight(v);
        // The current width is 6, so 6 replaces 8 here. A width of 8 would be a valid change and
        // would rebuild the pattern.
        ocr.SetGlyphWidth(v == 8 ? 6 : v);
        EXPECT_EQ(ocr.GlyphHeight(), 8);
        EXPECT_EQ(ocr.GlyphWidth(), 6);
        EXPECT_EQ(wp.Size, 48u);
        EXPECT_EQ(wp.Pattern[0], 0);
    }

    // 3 is the smallest side accepted. With the width still 6 there are 18 cells, rounded up to 24
    // bytes.
    ocr.SetGlyphHeight(3);
    EXPECT_EQ(ocr.GlyphHeight(), 3);
    EXPECT_EQ(wp.Height, 3);
    EXPECT_EQ(wp.Width, 6);
    EXPECT_EQ(wp.Size, 24u);
    EXPECT_TRUE(AllBytesAre(wp, 2));

    // The mark is set again so that the check for 2 in every byte proves a second rebuild. 3 by 3
    // gives 9 cells, rounded up to 16.
    wp.Pattern[0] = 0;
    ocr.SetGlyphWidth(3);
    EXPECT_EQ(wp.Width, 3);
    EXPECT_EQ(wp.Size, 16u);
    EXPECT_TRUE(AllBytesAre(wp, 2));
}

TEST(Component, PatternSizeIsTheSmallestMultipleOfEightHoldingEveryCell)
{
    struct Case {
        uint16_t Height, Width;
        uint32_t Size;
    } cases[] = {{8, 6, 48}, {5, 5, 32}, {9, 7, 64}, {3, 3, 16}, {4, 4, 16}, {3, 11, 40}, {256, 256, 65536}};
    // 5 by 5 is 25 cells and takes 32 bytes, 9 by 7 is 63 and takes 64, while 4 by 4 is 16 and
    // needs no padding. The largest pattern, 256 by 256, has 65536 bytes, one more than 16 bits
    // can count. The first case repeats the defaults, which the setters ignore, so it sees the
    // pattern made at creation.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Height << "x" << c.Width);
        TjexOCR ocr;
        ocr.SetGlyphHeight(c.Height);
        ocr.SetGlyphWidth(c.Width);
        const TjexGlyph& wp = TjexOCRInspector(ocr).WorkingPattern();
        EXPECT_EQ(wp.Height, c.Height);
        EXPECT_EQ(wp.Width, c.Width);
        EXPECT_EQ(wp.Size, c.Size);
        EXPECT_TRUE(AllBytesAre(wp, 2));
    }
}

TEST(Component, PlainSettingsAcceptEveryValueAndCheckNothingAgainstEachOther)
{
    TjexOCR ocr;
    for (uint16_t v : {0, 1, 65535}) {
        SCOPED_TRACE(v);
        ocr.SetGlyphMinHeight(v);
        ocr.SetGlyphMinWidth(v);
        // The maximum runs against the minimum: at v = 65535 the minimum is 65535 and the maximum
        // 0, and both are still taken as given.
        ocr.SetGlyphMaxHeight(uint16_t(65535 - v));
        ocr.SetGlyphMaxWidth(uint16_t(65535 - v));
        ocr.SetThresholdLevel(v);
        EXPECT_EQ(ocr.GlyphMinHeight(), v);
        EXPECT_EQ(ocr.GlyphMinWidth(), v);
        EXPECT_EQ(ocr.GlyphMaxHeight(), 65535 - v);
        EXPECT_EQ(ocr.GlyphMaxWidth(), 65535 - v);
        EXPECT_EQ(ocr.ThresholdLevel(), v);
    }
    // Two of these setters are read back under other names: SetBreakCost through CutLargeGlyphs
    // and SetUseAspect through UseAspectRatio.
    ocr.SetBreakCost(false);
    ocr.SetUseAspect(false);
    ocr.SetAddSpaces(true);
    ocr.SetReplaceGlyph(true);
    ocr.SetThreshold(TH_NONE);
    EXPECT_FALSE(ocr.CutLargeGlyphs());
    EXPECT_FALSE(ocr.UseAspectRatio());
    EXPECT_TRUE(ocr.AddSpaces());
    EXPECT_TRUE(ocr.ReplaceGlyph());
    EXPECT_EQ(ocr.ThresholdMethod(), TH_NONE);
    // No setter touched the working pattern.
    EXPECT_EQ(TjexOCRInspector(ocr).WorkingPattern().Size, 48u);
}

TEST(Component, MatchMethodRebindsTheMatchingFunction)
{
    TjexOCR ocr;
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    EXPECT_EQ(ocr.MatchMethod(), OMM_ALLPIXELS);
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::PixelsProc());
    // Going back to the first method shows that the function follows every change and is not just
    // bound once.
    ocr.SetMatchMethod(OMM_FEATUREPIXELS);
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::FeatureProc());
}

TEST(Component, GlyphColorRecomputesTheInkIndexEvenForTheSameValue)
{
    auto img = test::BlankImage(8, 8);
    TjexOCR ocr;
    TjexOCRInspector in(ocr);
    // Without a working image the index stays where it is.
    ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    EXPECT_EQ(in.ColorIndex(), 0);
    // Back to black on white, so that the index found after SetImage belongs to the black entry.
    ocr.SetGlyphColor(GC_BLACK_ON_WHITE);

    ocr.SetImage(img.get());
    EXPECT_EQ(in.ColorIndex(), 0);
    ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    // In the grey palette white is the last entry, 255, and black the first, 0.
    EXPECT_EQ(in.ColorIndex(), 255);

    // The host moves black and white in the palette; rewriting the same
    // colour picks the new indices up.
    img->SetPaletteEntry(0, {128, 128, 128});
    // With entries 0 and 255 both turned to middle grey, the black put at 9 and the white put at
    // 40 are what the search has to find.
    img->SetPaletteEntry(255, {128, 128, 128});
    img->SetPaletteEntry(9, {0, 0, 0});
    img->SetPaletteEntry(40, {255, 255, 255});
    // The colour is already white on black, so a setter that returned early on an equal value
    // would leave the index at 255.
    ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    EXPECT_EQ(in.ColorIndex(), 40);
    ocr.SetGlyphColor(GC_BLACK_ON_WHITE);
    EXPECT_EQ(in.ColorIndex(), 9);
    ocr.SetGlyphColor(GC_BLACK_ON_WHITE);
    EXPECT_EQ(in.ColorIndex(), 9);
}

// An image with two glyphs on one line, read into a component with settings
// away from the defaults, one trained glyph and one recognised string.
struct Busy {
    // Declared before the component so that it is destroyed after it: the component holds a plain
    // pointer to this image and does not own it.
    std::unique_ptr<TjexImage> Img = test::BlankImage(20, 10);
    TjexOCR Ocr;

    Busy()
    {
        test::Ink(*Img, 2, 2, 5, 7);
        test::Ink(*Img, 9, 2, 13, 7);
        Ocr.SetImage(Img.get());
        Ocr.SetRegion(TRect{1, 1, 19, 9});
        // The pattern sides are set before AddGlyph below, so the trained glyph is made at 9 by 7
        // and matches the working pattern.
        Ocr.SetGlyphHeight(9);
        Ocr.SetGlyphWidth(7);
        Ocr.SetGlyphMinWidth(2);
        Ocr.SetThreshold(TH_FIXED);
        Ocr.SetThresholdLevel(77);
        Ocr.SetAddSpaces(true);
        Ocr.SetMatchMethod(OMM_ALLPIXELS);
        // The order matters from here on: the image is binarised, the glyphs are located in the
        // result, the first is trained as 'A', and only then can ReadText find something in the
        // library.
        Ocr.Threshold();
        Ocr.LocateGlyphs();
        TRect r;
        Ocr.GetFirstGlyph(r);
        Ocr.AddGlyph(u'A', OGG_UPPERCASE, r);
        // A value other than the default 0, so that a Clear which reset it would be noticed.
        Ocr.SetSeparateAt(4);
        Ocr.ReadText();
    }
};

TEST(Component, ClearEmptiesLinesGlyphsAndStringsAndKeepsEverythingElse)
{
    Busy b;
    TjexOCR& ocr = b.Ocr;
    TjexOCRInspector in(ocr);
    ASSERT_EQ(ocr.NoLines(), 1);
    ASSERT_EQ(ocr.NoGlyph(), 1);
    ASSERT_EQ(in.StringCount(), 1);
    TjexImage* working = ocr.ImageThreshold();
    // Threshold made an image of its own, so this pointer differs from the host's, and the check
    // after Clear shows that it was not dropped.
    ASSERT_NE(working, b.Img.get());
    // These values come from the image and not from a setting, so they are noted beforehand and
    // compared with themselves.
    const float aspect = in.WorkingPattern().Aspect;
    const int32_t maxH = ocr.MaxFoundHeight(), maxW = ocr.MaxFoundWidth();
    const int32_t separateAt = ocr.SeparateAt();

    ocr.Clear();

    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.NoGlyph(), 0);
    EXPECT_EQ(in.StringCount(), 0);
    EXPECT_EQ(ocr.Image(), b.Img.get());
    EXPECT_EQ(ocr.ImageThreshold(), working);
    EXPECT_EQ(ocr.Region(), (TRect{1, 1, 19, 9}));
    EXPECT_EQ(ocr.GlyphHeight(), 9);
    EXPECT_EQ(ocr.GlyphWidth(), 7);
    EXPECT_EQ(ocr.GlyphMinWidth(), 2);
    EXPECT_EQ(ocr.ThresholdMethod(), TH_FIXED);
    EXPECT_EQ(ocr.ThresholdLevel(), 77);
    EXPECT_TRUE(ocr.AddSpaces());
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::PixelsProc());
    EXPECT_EQ(ocr.MaxFoundHeight(), maxH);
    EXPECT_EQ(ocr.MaxFoundWidth(), maxW);
    EXPECT_EQ(ocr.SeparateAt(), separateAt);
    EXPECT_EQ(ocr.Error(), EC_OK);

    // The working pattern is rebuilt at the current size, its other fields kept.
    const TjexGlyph& wp = in.WorkingPattern();
    // 9 by 7 is 63 cells, which take 64 bytes.
    EXPECT_EQ(wp.Size, 64u);
    EXPECT_TRUE(AllBytesAre(wp, 2));
    EXPECT_EQ(wp.Aspect, aspect);

    // Normalisation works after Clear as before it.
    PjexGlyph g = ocr.ResizeGlyph(TRect{2, 2, 5, 7});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Height, 9);
    EXPECT_EQ(g->Width, 7);
    // The rectangle is the one inked in Busy, so its first cell becomes 0. A 2 would mean that the
    // glyph was never drawn into the rebuilt pattern.
    EXPECT_EQ(g->Pattern[0], 0);
}

TEST(Component, ClearTextEmptiesLinesAndStringsAndKeepsTheLibrary)
{
    // The next image is read with the library as it is, not loaded again:
    // the same image read again gives the same one string, not a second.
    Busy b;
    TjexOCR& ocr = b.Ocr;
    TjexOCRInspector in(ocr);
    ASSERT_EQ(in.StringCount(), 1);
    // A copy, taken now because ClearText empties the component's strings.
    const std::u16string read = ocr.GetString(0);

    ocr.ClearText();

    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(in.StringCount(), 0);
    // This is the difference from Clear, which drops the trained glyph as well.
    ASSERT_EQ(ocr.NoGlyph(), 1);
    EXPECT_EQ(ocr.GlyphIdentifier(0), u'A');
    EXPECT_EQ(ocr.GlyphHeight(), 9);
    EXPECT_EQ(ocr.GlyphWidth(), 7);
    EXPECT_EQ(ocr.ThresholdLevel(), 77);
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::PixelsProc());
    const TjexGlyph& wp = in.WorkingPattern();
    EXPECT_EQ(wp.Size, 64u);
    EXPECT_TRUE(AllBytesAre(wp, 2));

    // SetImage is not called again, so this pass also depends on ClearText having kept the image.
    ocr.Threshold();
    ocr.LocateGlyphs();
    ocr.ReadText();
    ASSERT_EQ(in.StringCount(), 1);
    EXPECT_TRUE(ocr.GetString(0) == read);
}

TEST(Component, GlyphIdentifierReadsAGlyphsCharacterAndZeroPastTheEnd)
{
    Busy b;
    TjexOCR& ocr = b.Ocr;
    ASSERT_EQ(ocr.NoGlyph(), 1);
    // With one glyph trained, index 1 is the first past the end and 65535 the largest the type can
    // hold. Both read as the zero character, as does index 0 of an empty library.
    for (const auto& [Index, Want] : {std::pair<uint16_t, char16_t>{0, u'A'}, {1, u'\0'}, {65535, u'\0'}})
        EXPECT_EQ(ocr.GlyphIdentifier(Index), Want) << Index;
    TjexOCR empty;
    EXPECT_EQ(empty.GlyphIdentifier(0), u'\0');
}

TEST(Component, DestroyReleasesTheBinarisedImageAndLeavesTheHostsImage)
{
    auto img = test::BlankImage(16, 8);
    // The ink is 40 and not black, so that binarising in place would change it and show in the
    // check at the end.
    test::Ink(*img, 2, 2, 9, 5, 40);
    {
        // The inner block destroys the component while the host's image is still alive, so the
        // image can be examined afterwards.
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.Threshold();
        ASSERT_NE(ocr.ImageThreshold(), img.get());
        ocr.LocateGlyphs();
    }
    // Untouched pixels prove the host's image was neither released nor written.
    EXPECT_EQ(img->GetWidth(), 16);
    // Row 3, column 4 lies within the ink and still holds 40; the corner pixel still holds the
    // blank 255.
    EXPECT_EQ(img->GetScanLine(3)[4], 40);
    EXPECT_EQ(img->GetScanLine(0)[0], 255);
}

TEST(Component, OwnerReleasesAnOwnedOcrComponent)
{
    rtl::TComponent form;
    // Make returns a reference and the form is the owner, so nothing is deleted here: the
    // component goes when the form does, at the end of the test.
    TjexOCR& ocr = rtl::TComponent::Make<TjexOCR>(form);
    EXPECT_EQ(ocr.Owner(), &form);
    EXPECT_EQ(form.ComponentCount(), 1);
    // The sanitizer build reports a leak or a double release here if ownership is wrong.
}

TEST(Component, LibraryFileModesHaveTheirFamiliarValues)
{
    EXPECT_EQ(TjexOCR::ModeRead, 0x0020);
    EXPECT_EQ(TjexOCR::ModeCreate, 0xFF11);
}

} // namespace
