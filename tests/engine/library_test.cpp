// The glyph library: training, exact duplicates and the duplicate event,
// deleting and looking up glyphs, and the fields of a trained glyph.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace jex;

namespace {

// Three distinct shapes on one image, each with a rectangle of its own.
class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        img = test::BlankImage(40, 12);
        test::Draw(*img, 1, 1, {"####", "#..#", "####", "#..#", "#..#"}); // A: 1..4
        test::Draw(*img, 7, 1, {"###.", "#..#", "###.", "#..#", "###."}); // B: 7..10
        test::Draw(*img, 13, 1, {"####", "#...", "#...", "#...", "####"}); // C: 13..16
        test::Ink(*img, 20, 1, 22, 5);  // a solid block 3 x 5
        test::Ink(*img, 25, 1, 27, 6);  // the same pattern, 3 x 6: another aspect
        ocr.SetImage(img.get());
    }
    static constexpr TRect A{1, 1, 4, 5}, B{7, 1, 10, 5}, C{13, 1, 16, 5};
    static constexpr TRect Block5{20, 1, 22, 5}, Block6{25, 1, 27, 6};

    std::u16string Identifiers()
    {
        std::u16string s;
        for (uint16_t i = 0; i < ocr.NoGlyph(); ++i)
            s += ocr.GetGlyph(i)->Identifier;
        return s;
    }

    TjexOCR ocr;
    TjexOCRInspector ins{ocr};
    std::unique_ptr<TjexImage> img;
};

} // namespace

TEST_F(Library, TrainedGlyphCopiesTheWorkingPattern)
{
    EXPECT_EQ(ocr.AddGlyph(u'A', OGG_UPPERCASE, A), 0);
    EXPECT_EQ(ocr.AddGlyph(u'B', OGG_CASE9, B), 1);
    ASSERT_EQ(ocr.NoGlyph(), 2);
    const TjexGlyph& g = *ocr.GetGlyph(1);
    const TjexGlyph& w = ins.WorkingPattern(); // holds the glyph just trained
    EXPECT_EQ(g.Identifier, u'B');
    EXPECT_EQ(g.Group, 13);
    EXPECT_EQ(g.Height, 8);
    EXPECT_EQ(g.Width, 6);
    EXPECT_EQ(g.Size, 48u);
    EXPECT_EQ(g.Aspect, 1.25f);
    EXPECT_EQ(g.Aspect, w.Aspect);
    EXPECT_NE(g.Pattern, w.Pattern); // a block of its own
    EXPECT_EQ(std::vector<uint8_t>(g.Pattern, g.Pattern + 48), std::vector<uint8_t>(w.Pattern, w.Pattern + 48));
    EXPECT_EQ(g.yPos, 0);
    EXPECT_EQ(g.Reservedw1, 0);
    EXPECT_EQ(g.Reservedw2, 0);
    EXPECT_EQ(g.Reserved, 0u);
    EXPECT_EQ(ocr.GetGlyph(0)->Group, 2);
    EXPECT_EQ(ocr.Error(), EC_OK);
}

TEST_F(Library, FiveByFiveGlyphKeepsItsSizeAndFillBytes)
{
    ocr.SetGlyphWidth(5);
    ocr.SetGlyphHeight(5);
    ASSERT_EQ(ocr.AddGlyph(u'C', OGG_ALL, C), 0);
    const TjexGlyph& g = *ocr.GetGlyph(0);
    EXPECT_EQ(g.Height, 5);
    EXPECT_EQ(g.Width, 5);
    EXPECT_EQ(g.Size, 32u);
    for (int i = 25; i < 32; ++i)
        EXPECT_EQ(g.Pattern[i], 2) << i;
    EXPECT_EQ(g.yPos + g.Reservedw1 + g.Reservedw2 + g.Reserved, 0u);
    // Changing the pattern size later leaves the trained glyph as it was.
    ocr.SetGlyphWidth(6);
    ocr.SetGlyphHeight(8);
    EXPECT_EQ(ocr.GetGlyph(0)->Size, 32u);
    EXPECT_EQ(ocr.GetGlyph(0)->Width, 5);
}

TEST_F(Library, ExactDuplicatesFollowReplaceGlyphAndTheHandler)
{
    // Handler: none, or one that forces Replace to a value; each row says
    // what happens to a duplicate of B in the library A, B, C.
    enum Handler { None, ForceTrue, ForceFalse };
    struct Case {
        bool replaceGlyph;
        Handler handler;
        int result;
        std::u16string after;
    };
    const Case cases[] = {
        {false, None, -1, u"ABC"},
        {true, None, 2, u"ACn"},
        {false, ForceTrue, 2, u"ACn"},
        {true, ForceFalse, -1, u"ABC"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.handler) * 2 + k.replaceGlyph);
        ocr.ClearGlyphs();
        ocr.SetOnDuplicateGlyph(nullptr);
        ASSERT_EQ(ocr.AddGlyph(u'A', OGG_ALL, A), 0);
        ASSERT_EQ(ocr.AddGlyph(u'B', OGG_ALL, B), 1);
        ASSERT_EQ(ocr.AddGlyph(u'C', OGG_ALL, C), 2);
        ocr.SetReplaceGlyph(k.replaceGlyph);
        int calls = 0;
        if (k.handler != None)
            ocr.SetOnDuplicateGlyph([&](rtl::TObject* sender, int index, bool& replace) {
                ++calls;
                EXPECT_EQ(sender, &ocr);
                EXPECT_EQ(index, 1);
                EXPECT_EQ(replace, k.replaceGlyph); // the handler sees ReplaceGlyph first
                EXPECT_EQ(ocr.GetGlyph(uint16_t(index))->Identifier, u'B');
                replace = k.handler == ForceTrue;
            });
        // Another character and group: still the same pattern, so a duplicate.
        EXPECT_EQ(ocr.AddGlyph(u'n', OGG_DIGITS, B), k.result);
        EXPECT_EQ(calls, k.handler == None ? 0 : 1);
        EXPECT_EQ(Identifiers(), k.after);
        EXPECT_EQ(ocr.Error(), EC_OK);
    }
}

TEST_F(Library, OnlyAnErrorOfExactlyZeroIsADuplicate)
{
    ASSERT_EQ(ocr.AddGlyph(u'A', OGG_ALL, A), 0);
    // One more ink pixel inside A's rectangle: one counted cell differs.
    img->GetScanLine(2)[2] = 0;
    EXPECT_EQ(ocr.AddGlyph(u'A', OGG_ALL, A), 1);
    EXPECT_EQ(ocr.NoGlyph(), 2);
}

TEST_F(Library, AspectDecidesDuplicatesOnlyWhileItIsWeighed)
{
    // Block5 and Block6 give the same pattern: 8 rows of 000222.
    ocr.ResizeGlyph(Block5);
    const auto rows5 = test::PatternRows(ins.WorkingPattern());
    ocr.ResizeGlyph(Block6);
    ASSERT_EQ(test::PatternRows(ins.WorkingPattern()), rows5);

    ASSERT_EQ(ocr.AddGlyph(u'l', OGG_ALL, Block5), 0);
    EXPECT_EQ(ocr.AddGlyph(u'l', OGG_ALL, Block6), 1); // aspect 2.0 against 1.6666666
    ocr.ClearGlyphs();
    ocr.SetUseAspect(false);
    ASSERT_EQ(ocr.AddGlyph(u'l', OGG_ALL, Block5), 0);
    EXPECT_EQ(ocr.AddGlyph(u'l', OGG_ALL, Block6), -1);
    // The glyph keeps the aspect it was trained with.
    EXPECT_EQ(ocr.GetGlyph(0)->Aspect, 1.6666666f);
}

TEST_F(Library, SeparateAtLimitsWhatIsTrained)
{
    // A's rectangle widened to 8 columns, cut at Left + 3.
    ocr.SetSeparateAt(4);
    ASSERT_EQ(ocr.AddGlyph(u'a', OGG_ALL, TRect{1, 1, 8, 5}), 0);
    const TjexGlyph trained = *ocr.GetGlyph(0);
    ocr.SetSeparateAt(0);
    const TjexGlyph& left = *ocr.ResizeGlyph(TRect{1, 1, 3, 5});
    EXPECT_EQ(trained.Aspect, left.Aspect);
    EXPECT_EQ(test::PatternRows(trained), test::PatternRows(left));
    EXPECT_EQ(ocr.SeparateAt(), 0);
}

TEST_F(Library, DeleteAndGetGlyphStayInRange)
{
    ASSERT_EQ(ocr.AddGlyph(u'A', OGG_ALL, A), 0);
    ASSERT_EQ(ocr.AddGlyph(u'B', OGG_ALL, B), 1);
    ASSERT_EQ(ocr.AddGlyph(u'C', OGG_ALL, C), 2);
    for (int bad : {-1, 3, 65535, 1 << 20, INT32_MIN})
        ocr.DeleteGlyph(bad);
    EXPECT_EQ(Identifiers(), u"ABC");
    EXPECT_EQ(ocr.GetGlyph(3), nullptr);
    EXPECT_EQ(ocr.GetGlyph(65535), nullptr);
    ocr.DeleteGlyph(0); // later glyphs move down
    EXPECT_EQ(Identifiers(), u"BC");
    EXPECT_EQ(ocr.GetGlyph(2), nullptr);
    ocr.ClearGlyphs();
    EXPECT_EQ(ocr.NoGlyph(), 0);
    EXPECT_EQ(ocr.GetGlyph(0), nullptr);
    // An empty library takes the first glyph at index 0.
    EXPECT_EQ(ocr.AddGlyph(u'C', OGG_ALL, C), 0);
}

// Indices are 16 bits wide: a library holds at most 65535 glyphs, whether
// they come from a file or from training.
TEST(FullLibrary, TakesNoFurtherGlyphButStillReplacesADuplicate)
{
    // A file of 65536 glyphs, each the pattern of a solid 3 x 3 block.
    rtl::TMemoryStream file;
    auto put = [&](const std::vector<uint8_t>& b) { file.Write(b.data(), b.size()); };
    put({'j', 'e', 'x', 'O', 'C', 'R', 101, 0, OMM_FEATUREPIXELS, 3, 0, 3, 0, 0, 1, 1, 3, 0, 3, 0,
         17, 0, 15, 0, 0, 0, 1, 0, 128, 0, 128, 0, 0x00, 0x00, 0x01, 0x00});
    std::vector<uint8_t> entry = {'k', 0, 0, 0, 3, 0, 3, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}; // aspect 1.0
    for (int i = 0; i < 16; ++i)
        entry.push_back(i < 9 ? 0 : 2);
    for (int i = 0; i < 65536; ++i)
        put(entry);
    file.SetPosition(0);
    TjexOCR ocr;
    ocr.LoadFromStream(&file);
    ASSERT_EQ(ocr.NoGlyph(), 65535);
    ASSERT_EQ(ocr.GlyphHeight(), 3);

    auto img = test::BlankImage(10, 10);
    test::Ink(*img, 1, 1, 3, 3);
    test::Ink(*img, 6, 1, 8, 3);
    img->GetScanLine(2)[7] = 255; // a ring: not a duplicate
    ocr.SetImage(img.get());
    EXPECT_EQ(ocr.AddGlyph(u'o', OGG_ALL, TRect{6, 1, 8, 3}), -1);
    EXPECT_EQ(ocr.NoGlyph(), 65535);
    ocr.SetReplaceGlyph(true);
    EXPECT_EQ(ocr.AddGlyph(u'b', OGG_ALL, TRect{1, 1, 3, 3}), 65534); // the first copy leaves
    EXPECT_EQ(ocr.NoGlyph(), 65535);
    EXPECT_EQ(ocr.GetGlyph(65534)->Identifier, u'b');
    EXPECT_EQ(ocr.GetGlyph(65535), nullptr);
}
