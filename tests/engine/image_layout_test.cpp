// The engine reaches pixels only through the imaging library's scan lines:
// a page whose rows are stored last first and padded (as a device-independent
// bitmap holds them) locates, normalises and reads exactly as the same page
// stored row after row, and so does a scaling image stored that way.
#include "BlockLetters.h"
#include "Inspector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace jex;

namespace {

// Two lines of block letters with one-column gaps; the first touches the top
// row and the second the bottom row, where a walk by stride from the first
// row would leave the pixels of an image stored the other way round.
const char* const kLines[] = {"LTOXEHK", "KZt4EHL"};
constexpr int32_t kWidth = 83; // not a whole number of 32-bit words

std::unique_ptr<TjexImage> Page(bool bottomUp)
{
    auto img = std::make_unique<TjexImage>();
    img->SetImageFormat(IF_GREY8);
    img->SetBottomUp(bottomUp);
    img->CreateGreyPalette();
    img->SetSize(kWidth, 19);
    img->FillAll(255);
    int32_t y = 0;
    for (const char* line : kLines) {
        int32_t x = 2;
        for (const char* c = line; *c; ++c) {
            const auto& art = test::BlockLetters().at(*c);
            for (int32_t r = 0; r < 7; ++r)
                for (int32_t col = 0; col < 5; ++col)
                    if (art[size_t(r)][col] == '#')
                        img->GetScanLine(y + r)[x + col] = 0;
            x += 8;
        }
        y += 12;
    }
    return img;
}

// Everything a reading pass shows of a page: line rectangles, the glyph walk
// with each glyph's pattern and aspect, and the strings read.
struct Seen {
    std::vector<TRect> Lines;
    std::vector<TRect> Glyphs;
    std::vector<std::vector<std::string>> Patterns;
    std::vector<float> Aspects;
    std::vector<std::u16string> Strings;
};

Seen Pass(TjexOCR& ocr, TjexImage& page, bool threshold, bool bottomUpScaling)
{
    ocr.SetImage(&page);
    if (threshold)
        ocr.Threshold();
    ocr.LocateGlyphs();
    TjexOCRInspector ins(ocr);
    if (bottomUpScaling)
        ins.ScalingImage().SetBottomUp(true);
    Seen s;
    for (uint16_t i = 0; i < ocr.NoLines(); ++i)
        s.Lines.push_back(ocr.GetLineRect(i));
    TRect r;
    for (int code = ocr.GetFirstGlyph(r); code != 0; code = ocr.GetNextGlyph(r)) {
        s.Glyphs.push_back(r);
        const PjexGlyph g = ocr.ResizeGlyph(r);
        s.Patterns.push_back(test::PatternRows(*g));
        s.Aspects.push_back(g->Aspect);
    }
    const int before = ins.StringCount();
    ocr.ReadText();
    for (int i = before; i < ins.StringCount(); ++i)
        s.Strings.push_back(ocr.GetString(i));
    return s;
}

} // namespace

TEST(ImageLayout, RowsStoredLastFirstReadAsRowsStoredInOrder)
{
    // A library trained on the plain page, glyph by glyph in reading order.
    auto plain = Page(false);
    TjexOCR ocr;
    ocr.SetImage(plain.get());
    ocr.LocateGlyphs();
    TRect r;
    int code = ocr.GetFirstGlyph(r);
    for (const char* line : kLines)
        for (const char* c = line; *c; ++c) {
            ASSERT_NE(code, 0);
            ocr.AddGlyph(char16_t(*c), OGG_UPPERCASE, r);
            code = ocr.GetNextGlyph(r);
        }
    ASSERT_EQ(code, 0);

    auto stored = Page(true);
    ASSERT_NE(stored->GetScanLine(0), plain->GetScanLine(0));
    ASSERT_GT(stored->GetScanLine(0), stored->GetScanLine(1)) << "the fixture's rows are not stored last first";

    const Seen expected = Pass(ocr, *plain, false, false);
    ASSERT_EQ(expected.Lines.size(), 2u);
    ASSERT_EQ(expected.Strings, (std::vector<std::u16string>{u"LTOXEHK", u"KZt4EHL"}));
    EXPECT_EQ(expected.Lines[0].Top, 0);
    EXPECT_EQ(expected.Lines[1].Bottom, 19);
    struct Case {
        const char* Name;
        TjexImage* Image;
        bool Threshold;
        bool BottomUpScaling;
    } cases[] = {
        {"input stored last first", stored.get(), false, false},
        {"input stored last first, binarised", stored.get(), true, false},
        {"scaling image stored last first", plain.get(), false, true},
        {"both", stored.get(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Seen seen = Pass(ocr, *c.Image, c.Threshold, c.BottomUpScaling);
        EXPECT_EQ(seen.Strings, expected.Strings);
        EXPECT_EQ(seen.Patterns, expected.Patterns);
        EXPECT_EQ(seen.Aspects, expected.Aspects);
        EXPECT_TRUE(seen.Lines == expected.Lines && seen.Glyphs == expected.Glyphs) << "other lines or glyphs";
    }
}
