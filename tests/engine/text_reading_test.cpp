// Text reading: strings per line, accumulation over passes, the space rule,
// lines without glyphs, unmatched glyphs, cut glyphs and the glyph observer.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <map>
#include <climits>
#include <string>
#include <vector>

using namespace jex;

namespace {

using Art = std::vector<const char*>;

// Five columns by seven rows each.
const std::map<char, Art>& Shapes()
{
    static const std::map<char, Art> shapes = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "####.", "#...#", "#...#", "#...#", "####."}},
        {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    };
    return shapes;
}

// Six by eight checkerboards: the even one and the odd one differ in every
// cell that either of them counts, so one never matches the other.
const Art EvenChecker = {"#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#"};
const Art OddChecker = {".#.#.#", "#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."};

void DrawArt(TjexImage& img, int32_t x, int32_t y, const Art& art)
{
    for (size_t r = 0; r < art.size(); ++r)
        for (int32_t c = 0; art[r][c]; ++c)
            if (art[r][c] == '#')
                img.GetScanLine(y + int32_t(r))[x + c] = 0;
}

void DrawShape(TjexImage& img, int32_t x, int32_t y, char ch) { DrawArt(img, x, y, Shapes().at(ch)); }

// Trains every glyph the walk returns, in order, under the given characters.
void TrainWalk(TjexOCR& ocr, const std::u16string& chars)
{
    TRect r;
    int code = ocr.GetFirstGlyph(r);
    for (char16_t ch : chars) {
        ASSERT_NE(code, 0) << "fewer glyphs than characters";
        ASSERT_GE(ocr.AddGlyph(ch, OGG_ALL, r), 0);
        code = ocr.GetNextGlyph(r);
    }
    ASSERT_EQ(code, 0) << "more glyphs than characters";
}

std::vector<std::u16string> Strings(const TjexOCR& ocr, int from, int to)
{
    std::vector<std::u16string> s;
    for (int i = from; i < to; ++i)
        s.push_back(ocr.GetString(i));
    return s;
}

using Texts = std::vector<std::u16string>;

// Two lines reading AB and CD.
class TwoLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        img = test::BlankImage(20, 22);
        DrawShape(*img, 2, 2, 'A');
        DrawShape(*img, 10, 2, 'B');
        DrawShape(*img, 2, 12, 'C');
        DrawShape(*img, 10, 12, 'D');
        ocr.SetImage(img.get());
    }
    TjexOCR ocr;
    TjexOCRInspector ins{ocr};
    std::unique_ptr<TjexImage> img;
};

} // namespace

TEST_F(TwoLines, NothingIsReadWithoutLibraryOrLines)
{
    ocr.ReadText(); // no lines, no glyphs
    ocr.LocateGlyphs();
    ocr.ReadText(); // lines, no glyphs
    EXPECT_EQ(ins.StringCount(), 0);
    TrainWalk(ocr, u"ABCD");
    ocr.ClearLines();
    ocr.ReadText(); // glyphs, no lines
    EXPECT_EQ(ins.StringCount(), 0);
}

TEST_F(TwoLines, OneStringPerLineAndPassesAccumulate)
{
    ocr.LocateGlyphs();
    TrainWalk(ocr, u"ABCD");
    ocr.ReadText();
    EXPECT_EQ(Strings(ocr, 0, ins.StringCount()), (Texts{u"AB", u"CD"}));
    ocr.ReadText();
    EXPECT_EQ(Strings(ocr, 0, ins.StringCount()), (Texts{u"AB", u"CD", u"AB", u"CD"}));
    EXPECT_EQ(ocr.GetString(-1), u"");
    EXPECT_EQ(ocr.GetString(4), u"");
    EXPECT_EQ(ocr.GetString(INT32_MIN), u"");
    // Relocating and reassigning the image keep the strings; Clear drops them.
    ocr.LocateGlyphs();
    ocr.SetImage(nullptr);
    EXPECT_EQ(ins.StringCount(), 4);
    ocr.Clear();
    EXPECT_EQ(ins.StringCount(), 0);
}

TEST_F(TwoLines, ObserverSeesEveryGlyphAndTheStringsAreTheSame)
{
    ocr.LocateGlyphs();
    TrainWalk(ocr, u"ABCD");
    ocr.ReadText();
    std::vector<TjexReadGlyph> seen;
    ocr.ReadText([&](const TjexReadGlyph& g) { seen.push_back(g); });
    EXPECT_EQ(Strings(ocr, 2, ins.StringCount()), Strings(ocr, 0, 2));
    ASSERT_EQ(seen.size(), 4u);
    const char16_t chars[] = u"ABCD";
    const TRect rects[] = {{2, 2, 6, 8}, {10, 2, 14, 8}, {2, 12, 6, 18}, {10, 12, 14, 18}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].Line, 2 + i / 2); // the index of the string the glyph goes into
        EXPECT_EQ(seen[i].Rect, rects[i]);
        EXPECT_EQ(seen[i].GlyphIndex, i);
        EXPECT_EQ(seen[i].Error, 0.0f);
        EXPECT_EQ(seen[i].Character, chars[i]);
        EXPECT_FALSE(seen[i].SpaceBefore);
    }
    ocr.ReadText(TOnReadGlyph{}); // an empty observer is allowed
    EXPECT_EQ(ocr.GetString(5), u"CD");
}

TEST(TextReading, SpaceGoesWhereTheGapExceedsTheSpaceWidth)
{
    struct Case {
        int32_t secondLeft;
        bool addSpaces;
        std::u16string text;
    };
    const Case cases[] = {
        {20, true, u"A B"}, // 20 - 14 = 6 > 4
        {18, true, u"AB"},  // 18 - 14 = 4, not greater
        {20, false, u"AB"},
        {18, false, u"AB"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.secondLeft * 2 + k.addSpaces);
        auto img = test::BlankImage(30, 10);
        DrawShape(*img, 10, 1, 'A');
        DrawShape(*img, k.secondLeft, 1, 'B');
        TjexOCR ocr;
        TjexOCRInspector ins(ocr);
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        TrainWalk(ocr, u"AB");
        ins.SetSpaceWidth(4);
        ocr.SetAddSpaces(k.addSpaces);
        std::vector<bool> spaceBefore;
        ocr.ReadText([&](const TjexReadGlyph& g) { spaceBefore.push_back(g.SpaceBefore); });
        EXPECT_EQ(ocr.GetString(0), k.text);
        EXPECT_EQ(ins.StringCount(), 1);
        EXPECT_EQ(spaceBefore, (std::vector<bool>{false, k.text.size() == 3}));
    }
}

TEST(TextReading, LinesWithoutUsableGlyphs)
{
    // Line 1 holds only glyphs two columns wide, too narrow for GlyphMinWidth 3.
    auto img = test::BlankImage(20, 20);
    test::Ink(*img, 2, 1, 3, 5);
    test::Ink(*img, 6, 1, 7, 5);
    DrawShape(*img, 2, 10, 'A');
    DrawShape(*img, 10, 10, 'B');
    TjexOCR ocr;
    TjexOCRInspector ins(ocr);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 2);
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 2);
    TrainWalk(ocr, u"AB");
    ocr.ReadText();
    EXPECT_EQ(Strings(ocr, 0, ins.StringCount()), (Texts{u"", u"AB"}));

    // Only the narrow line: one empty string.
    ocr.SetRegion(TRect{0, 0, 20, 8});
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    ocr.ReadText();
    EXPECT_EQ(Strings(ocr, 2, ins.StringCount()), (Texts{u""}));
}

TEST(TextReading, UnmatchedGlyphAddsNothingButItsRightEdgeCounts)
{
    struct Case {
        int32_t unmatchedLeft, lastLeft;
        std::u16string text;
    };
    const Case cases[] = {
        // 18 - 15 = 3 and 26 - 23 = 3: no space, though 26 - 15 would give one.
        {18, 26, u"KK"},
        // 22 - 15 = 7 puts a space before the unmatched glyph.
        {22, 30, u"K K"},
        {22, 33, u"K  K"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lastLeft);
        auto img = test::BlankImage(42, 10);
        DrawArt(*img, 10, 1, EvenChecker);
        DrawArt(*img, k.unmatchedLeft, 1, OddChecker);
        DrawArt(*img, k.lastLeft, 1, EvenChecker);
        TjexOCR ocr;
        TjexOCRInspector ins(ocr);
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.AddGlyph(u'K', OGG_ALL, TRect{10, 1, 15, 8}), 0);
        ins.SetSpaceWidth(4);
        ocr.SetAddSpaces(true);
        std::vector<int> indices;
        ocr.ReadText([&](const TjexReadGlyph& g) { indices.push_back(g.GlyphIndex); });
        EXPECT_EQ(indices, (std::vector<int>{0, -1, 0}));
        EXPECT_EQ(ocr.GetString(0), k.text);
        EXPECT_EQ(ins.StringCount(), 1);
    }
}

TEST(TextReading, TouchingGlyphsAreCutAndBothPartsRead)
{
    // The two joined boxes: the left box with the joint, then the right box.
    auto img = test::BlankImage(16, 8);
    test::Draw(*img, 2, 1, {"#####..#####", "#...#..#...#", "#...####...#", "#...#..#...#", "#####..#####"});
    TjexOCR ocr;
    TjexOCRInspector ins(ocr);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.AddGlyph(u'X', OGG_ALL, TRect{2, 1, 8, 5}), 0);
    ASSERT_EQ(ocr.AddGlyph(u'Y', OGG_ALL, TRect{9, 1, 13, 5}), 1);
    std::vector<TRect> rects;
    ocr.ReadText([&](const TjexReadGlyph& g) { rects.push_back(g.Rect); });
    EXPECT_EQ(ocr.GetString(0), u"XY");
    EXPECT_EQ(ins.StringCount(), 1);
    EXPECT_EQ(rects, (std::vector<TRect>{{2, 1, 8, 5}, {9, 1, 13, 5}}));
}

TEST(TextReading, OneColumnGlyphBeforeTouchingGlyphs)
{
    // A bar one column wide, then the two joined boxes: matching the bar
    // whole must leave no cut behind for the walk to resume at.
    auto img = test::BlankImage(20, 8);
    test::Draw(*img, 1, 1, {"#..#####..#####", "#..#...#..#...#", "#..#...####...#", "#..#...#..#...#", "#..#####..#####"});
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.SetGlyphMinWidth(1);
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.AddGlyph(u'I', OGG_ALL, TRect{1, 1, 1, 5}), 0);
    ASSERT_EQ(ocr.AddGlyph(u'X', OGG_ALL, TRect{4, 1, 10, 5}), 1);
    ASSERT_EQ(ocr.AddGlyph(u'Y', OGG_ALL, TRect{11, 1, 15, 5}), 2);

    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    ASSERT_EQ(r, (TRect{1, 1, 1, 5}));
    float error = 1.0f;
    EXPECT_EQ(ocr.MatchAndCut(error, r), 0);
    EXPECT_EQ(ocr.SeparateAt(), 0);

    std::vector<TRect> rects;
    ocr.ReadText([&](const TjexReadGlyph& g) { rects.push_back(g.Rect); });
    EXPECT_EQ(ocr.GetString(0), u"IXY");
    EXPECT_EQ(rects, (std::vector<TRect>{{1, 1, 1, 5}, {4, 1, 10, 5}, {11, 1, 15, 5}}));
}

TEST(TextReading, GapToTheNextLineCanEndTheClosingLineWithASpace)
{
    auto img = test::BlankImage(30, 22);
    DrawShape(*img, 2, 2, 'A');
    DrawShape(*img, 20, 12, 'B'); // 20 - 6 = 14 > 4
    TjexOCR ocr;
    TjexOCRInspector ins(ocr);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    TrainWalk(ocr, u"AB");
    ins.SetSpaceWidth(4);
    ocr.SetAddSpaces(true);
    ocr.ReadText();
    EXPECT_EQ(Strings(ocr, 0, ins.StringCount()), (Texts{u"A ", u"B"}));
}
