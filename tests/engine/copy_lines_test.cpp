// A page's lines read on a second component that took copies of some of
// them: the glyphs and strings of those lines exactly as the first
// component's own walk reads them, cuts included; ranges past the end copy
// what there is, and a component may take its own lines.
#include "BlockLetters.h"
#include "Inspector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace jex;

TEST(CopyLines, BandsReadAsTheWholeWalkReadsThem)
{
    // Six lines: letters apart, letters run together (cut by the walk), and
    // one of specks under the glyph size, which adds no string of its own.
    auto sheet = test::BlankImage(200, 30);
    test::DrawBlockLetters(*sheet, 4, 4, "LOTXEH", 2);
    auto page = test::BlankImage(200, 140);
    const std::vector<std::string> lines = {"LOT", "XEH LO", "", "TEXHOL", "HOTEL", "OX"};
    for (size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].empty()) {
            // One pixel wide: under the minimum glyph width of 2.
            for (int32_t x = 4; x < 150; x += 9)
                test::Ink(*page, x, 4 + 22 * int32_t(l), x, 4 + 22 * int32_t(l) + 8);
            continue;
        }
        test::DrawBlockLetters(*page, 4, 4 + 22 * int32_t(l), lines[l], l == 3 ? 0 : 2);
    }
    TjexOCR whole;
    whole.SetImage(sheet.get());
    whole.LocateGlyphs();
    TRect r;
    int k = 0;
    for (int code = whole.GetFirstGlyph(r); code != 0; code = whole.GetNextGlyph(r))
        whole.AddGlyph(char16_t("LOTXEH"[k++]), OGG_ALL, r);
    ASSERT_EQ(k, 6);
    whole.SetGlyphMinWidth(2);
    whole.SetGlyphMinHeight(4);
    whole.SetBreakCost(true);
    rtl::TMemoryStream saved;
    whole.SaveToStream(&saved);
    whole.SetImage(page.get());
    whole.LocateGlyphs();
    ASSERT_EQ(whole.NoLines(), 6);
    std::vector<TjexReadGlyph> all;
    whole.ReadText([&](const TjexReadGlyph& g) { all.push_back(g); });

    // The same page in bands of every width, each read on a component of
    // its own with the library and the first one's binarised image.
    for (int32_t width = 1; width <= 6; ++width) {
        SCOPED_TRACE(width);
        std::vector<TjexReadGlyph> banded;
        for (int32_t first = 0; first < 6; first += width) {
            TjexOCR band;
            rtl::TMemoryStream in(saved.Bytes());
            band.LoadFromStream(&in);
            band.SetImage(whole.ImageThreshold());
            band.CopyLines(whole, first, width);
            EXPECT_EQ(band.NoLines(), std::min(width, 6 - first));
            EXPECT_EQ(band.GetLineRect(0), whole.GetLineRect(uint16_t(first)));
            band.ReadText([&](const TjexReadGlyph& g) { banded.push_back(g); });
            band.SetImage(nullptr);
        }
        ASSERT_EQ(banded.size(), all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(banded[i].Rect, all[i].Rect) << i;
            EXPECT_EQ(banded[i].GlyphIndex, all[i].GlyphIndex) << i;
            EXPECT_EQ(banded[i].Error, all[i].Error) << i;
            EXPECT_EQ(banded[i].Character, all[i].Character) << i;
        }
    }
    // The run-together line was cut, into as many glyphs as it has letters.
    std::u16string cutLine;
    for (const auto& g : all)
        if (g.Rect.Top >= 4 + 22 * 3 && g.Rect.Bottom < 4 + 22 * 4)
            cutLine += g.Character;
    EXPECT_EQ(cutLine.size(), 6u);

    // Past the end, a negative start, its own lines.
    TjexOCR other;
    other.CopyLines(whole, 4, 100);
    EXPECT_EQ(other.NoLines(), 2);
    other.CopyLines(whole, -3, 2);
    EXPECT_EQ(other.NoLines(), 2);
    EXPECT_EQ(other.GetLineRect(0), whole.GetLineRect(0));
    other.CopyLines(whole, 7, 1);
    EXPECT_EQ(other.NoLines(), 0);
    const TRect third = whole.GetLineRect(2);
    whole.CopyLines(whole, 2, 3);
    EXPECT_EQ(whole.NoLines(), 3);
    EXPECT_EQ(whole.GetLineRect(0), third);
    whole.SetImage(nullptr);
}
