// Normalisation: how a glyph rectangle of the working image becomes the
// working pattern (row and column mapping, byte coding, fill bytes, aspect).
#include "Inspector.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace jex;
using test::PatternRows;
using Rows = std::vector<std::string>;

namespace {

// One component reading one white image; ink is drawn per test.
class Normalise : public ::testing::Test {
protected:
    void Use(int32_t w, int32_t h)
    {
        img = test::BlankImage(w, h);
        ocr.SetImage(img.get());
    }
    const TjexGlyph& Resize(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        return *ocr.ResizeGlyph(TRect{l, t, r, b});
    }
    // Pattern rows (first index) in which column c holds ink.
    static std::vector<int> InkRowsOfColumn(const TjexGlyph& g, int c)
    {
        std::vector<int> rows;
        for (int r = 0; r < g.Height; ++r)
            if (g.Pattern[r * g.Width + c] == 0)
                rows.push_back(r);
        return rows;
    }
    static std::vector<int> InkColumnsOfRow(const TjexGlyph& g, int r)
    {
        std::vector<int> cols;
        for (int c = 0; c < g.Width; ++c)
            if (g.Pattern[r * g.Width + c] == 0)
                cols.push_back(c);
        return cols;
    }

    TjexOCR ocr;
    TjexOCRInspector ins{ocr};
    std::unique_ptr<TjexImage> img;
};

} // namespace

TEST_F(Normalise, RingKeepsItsEnclosedBackgroundAndMarksTheOutside)
{
    Use(10, 10);
    test::Draw(*img, 2, 3, {".##.", "#..#", "#..#", "#..#", ".##."});
    const TjexGlyph& g = Resize(2, 3, 5, 7);
    EXPECT_EQ(PatternRows(g), (Rows{"200222", "011022", "011022", "011022", "011022", "011022",
                                    "011022", "200222"}));
    EXPECT_EQ(g.Aspect, 1.25f);
    EXPECT_EQ(&g, &ins.WorkingPattern()); // the working pattern is what comes back
    EXPECT_EQ(g.Identifier, 0);
    EXPECT_EQ(g.yPos + g.Reservedw1 + g.Reservedw2 + g.Reserved, 0u);
}

TEST_F(Normalise, SolidBlockUnderBothMethods)
{
    Use(10, 10);
    test::Ink(*img, 1, 1, 3, 5);
    EXPECT_EQ(PatternRows(Resize(1, 1, 3, 5)), Rows(8, "000222"));
    EXPECT_EQ(ins.WorkingPattern().Aspect, 1.6666666f);
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    EXPECT_EQ(PatternRows(Resize(1, 1, 3, 5)), Rows(8, "000111"));
}

// Each case puts ink in exactly one source column (or row) and looks where it lands.
TEST_F(Normalise, WiderRectangleFoldsColumnsByRoundingHalfToEven)
{
    // 11 x 8: fx = 10/5 = 2, inverted to 0.5; c * 0.5 rounds half to even.
    const int expected[11] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5};
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    for (int c = 0; c < 11; ++c) {
        SCOPED_TRACE("source column " + std::to_string(c));
        Use(13, 10);
        test::Ink(*img, 1 + c, 1, 1 + c, 8);
        const TjexGlyph& g = Resize(1, 1, 11, 8);
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(InkColumnsOfRow(g, r), std::vector<int>{expected[c]});
    }
    // Rows map one to one when the rectangle is exactly as tall as the pattern.
    for (int t = 0; t < 8; ++t) {
        Use(13, 10);
        test::Ink(*img, 1, 1 + t, 11, 1 + t);
        EXPECT_EQ(InkRowsOfColumn(Resize(1, 1, 11, 8), 0), std::vector<int>{t});
    }
}

TEST_F(Normalise, TallerRectangleUsesTheSinglePrecisionInverseFactor)
{
    // 3 x 17: fy = 16/7 = 2.2857144f, whose float inverse is 0.43749997f, so
    // row 8 gives 3.4999998 and lands on row 3 rather than the even 4.
    const int expected[17] = {0, 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7};
    ASSERT_EQ(float(16.0 / 7.0), 2.2857144f);
    ASSERT_EQ(float(1.0 / double(2.2857144f)), 0.43749997f);
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    for (int t = 0; t < 17; ++t) {
        SCOPED_TRACE("source row " + std::to_string(t));
        Use(6, 20);
        test::Ink(*img, 1, 1 + t, 3, 1 + t);
        EXPECT_EQ(InkRowsOfColumn(Resize(1, 1, 3, 17), 0), std::vector<int>{expected[t]});
    }
}

TEST_F(Normalise, ShortRectanglesStretchTheirRows)
{
    struct Case {
        int height;
        std::vector<int> sourceRowOfPatternRow;
    };
    const Case cases[] = {
        {5, {0, 1, 1, 2, 2, 3, 3, 4}},
        {3, {0, 0, 1, 1, 1, 1, 2, 2}},
    };
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    for (const Case& k : cases)
        for (int t = 0; t < k.height; ++t) {
            SCOPED_TRACE("height " + std::to_string(k.height) + ", source row " + std::to_string(t));
            Use(8, 8);
            test::Ink(*img, 1, 1 + t, 4, 1 + t);
            std::vector<int> want;
            for (int i = 0; i < 8; ++i)
                if (k.sourceRowOfPatternRow[i] == t)
                    want.push_back(i);
            EXPECT_EQ(InkRowsOfColumn(Resize(1, 1, 4, k.height), 0), want);
        }
}

TEST_F(Normalise, ExactWidthAndHeightIsACopy)
{
    Use(8, 10);
    const Rows art = {"#.##.#", ".#..#.", "######", "#....#", "##..##", "#.#.#.", ".#.#.#", "#....."};
    test::Draw(*img, 1, 1, {art[0].c_str(), art[1].c_str(), art[2].c_str(), art[3].c_str(),
                            art[4].c_str(), art[5].c_str(), art[6].c_str(), art[7].c_str()});
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    Rows want;
    for (const std::string& row : art) {
        std::string s;
        for (char ch : row)
            s += ch == '#' ? '0' : '1';
        want.push_back(s);
    }
    EXPECT_EQ(PatternRows(Resize(1, 1, 6, 8)), want);
    EXPECT_EQ(ins.WorkingPattern().Aspect, float(8.0 / 6.0));
}

TEST_F(Normalise, NarrowGlyphSitsLeftAtItsOwnWidth)
{
    Use(10, 10);
    // A dash: one row fills every pattern row.
    test::Ink(*img, 2, 2, 6, 2);
    EXPECT_EQ(PatternRows(Resize(2, 2, 6, 2)), Rows(8, "000002"));
    EXPECT_EQ(ins.WorkingPattern().Aspect, 0.2f);
    // One column: ink only in column 0, in the rows whose source has ink.
    Use(10, 10);
    test::Draw(*img, 4, 1, {"#", "#", ".", ".", ".", ".", "#", "#"});
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    EXPECT_EQ(PatternRows(Resize(4, 1, 4, 8)),
              (Rows{"011111", "011111", "111111", "111111", "111111", "111111", "011111", "011111"}));
    EXPECT_EQ(ins.WorkingPattern().Aspect, 8.0f);
}

TEST_F(Normalise, FeatureCodingWithoutEnclosedBackgroundOrInk)
{
    Use(10, 10);
    // An L has no enclosed background: only 0 and 2.
    test::Draw(*img, 1, 1, {"#..", "#..", "#..", "###"});
    for (const std::string& row : PatternRows(Resize(1, 1, 3, 4)))
        EXPECT_EQ(row.find('1'), std::string::npos) << row;
    // No ink at all: every cell is outside background.
    EXPECT_EQ(PatternRows(Resize(6, 6, 9, 9)), Rows(8, "222222"));
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    EXPECT_EQ(PatternRows(Resize(6, 6, 9, 9)), Rows(8, "111111"));
}

TEST_F(Normalise, FillBytesStayOutsideBackgroundUnderBothMethods)
{
    ocr.SetGlyphWidth(5);
    ocr.SetGlyphHeight(5);
    ASSERT_EQ(ins.WorkingPattern().Size, 32u);
    Use(12, 12);
    test::Draw(*img, 1, 1, {"#####", "#...#", "#.#.#", "#...#", "#####"});
    for (TjexGlyphMatch m : {OMM_FEATUREPIXELS, OMM_ALLPIXELS}) {
        ocr.SetMatchMethod(m);
        for (const TRect& r : {TRect{1, 1, 5, 5}, TRect{7, 7, 10, 10}, TRect{1, 1, 1, 1}}) {
            const TjexGlyph& g = *ocr.ResizeGlyph(r);
            for (int i = 25; i < 32; ++i)
                EXPECT_EQ(g.Pattern[i], 2) << "method " << int(m) << ", byte " << i;
        }
    }
}

TEST_F(Normalise, InvertedRectangleHasAspectOne)
{
    Use(10, 10);
    test::Ink(*img, 0, 0, 9, 9);
    const TjexGlyph& g = Resize(6, 2, 3, 5);
    EXPECT_EQ(g.Aspect, 1.0f);
    for (uint32_t i = 0; i < g.Size; ++i)
        EXPECT_LE(g.Pattern[i], 2);
    Resize(3, 5, 3, 2); // Bottom above Top reads nothing either
    for (uint32_t i = 0; i < g.Size; ++i)
        EXPECT_LE(g.Pattern[i], 2);
}

// Parts of a rectangle outside the working image count as background; under
// the sanitizer this also shows that no pixel outside the image is read.
TEST_F(Normalise, RectanglesReachingOutsideTheImageReadOnlyInside)
{
    Use(10, 10);
    test::Ink(*img, 0, 0, 1, 9); // columns 0 and 1, every row
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    // Six columns from -2: columns 0 and 1 are pattern columns 2 and 3.
    EXPECT_EQ(PatternRows(Resize(-2, 0, 3, 7)), Rows(8, "110011"));
    // Rows above the image are empty; rows 0..3 of the image stretch below them.
    const TjexGlyph& g = Resize(0, -4, 5, 3);
    EXPECT_EQ(PatternRows(g)[0], "111111");
    EXPECT_EQ(PatternRows(g)[7], "001111");
    EXPECT_EQ(PatternRows(Resize(20, 20, 25, 27)), Rows(8, "111111"));
    EXPECT_EQ(PatternRows(Resize(-30, -30, -25, -23)), Rows(8, "111111"));
    // Huge rectangles are clipped to the image, not walked pixel by pixel.
    const TjexGlyph& huge = Resize(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
    EXPECT_EQ(huge.Aspect, 1.0f);
    Resize(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    Resize(-1, -1, INT_MAX, 5);
    Resize(-1, -1, 5, INT_MAX);
    // Without any working image nothing is read and the pattern is blank.
    ocr.SetImage(nullptr);
    EXPECT_EQ(PatternRows(Resize(0, 0, 5, 7)), Rows(8, "111111"));
}

TEST_F(Normalise, LargePatternFloodsWithoutDeepRecursion)
{
    ocr.SetGlyphWidth(64);
    ocr.SetGlyphHeight(64);
    ASSERT_EQ(ins.WorkingPattern().Size, 4096u);
    Use(70, 70);
    // One ink pixel: the other 4095 cells are a single outside region.
    img->GetScanLine(40)[30] = 0;
    const TjexGlyph& dot = Resize(3, 3, 66, 66);
    int twos = 0;
    for (uint32_t i = 0; i < dot.Size; ++i)
        twos += dot.Pattern[i] == 2;
    EXPECT_EQ(twos, 4095);
    EXPECT_EQ(dot.Pattern[37 * 64 + 27], 0);
    // A frame around the whole pattern encloses everything inside it.
    Use(70, 70);
    test::Ink(*img, 3, 3, 66, 66);
    test::Ink(*img, 4, 4, 65, 65, 255);
    const TjexGlyph& frame = Resize(3, 3, 66, 66);
    int zeros = 0, ones = 0;
    for (uint32_t i = 0; i < frame.Size; ++i) {
        zeros += frame.Pattern[i] == 0;
        ones += frame.Pattern[i] == 1;
    }
    EXPECT_EQ(zeros, 4 * 63);
    EXPECT_EQ(ones, 62 * 62);
}

// A glyph whose box overlaps its neighbour's is matched with only its own
// ink: the ink outside each row's span must count as background, exactly as
// if the neighbour were not drawn, on every path of the scaling (narrower,
// wider and taller than the pattern) and at the image's edges.
TEST_F(Normalise, RowSpansLeaveTheNeighboursInkOut)
{
    struct Case {
        const char* What;
        int32_t X, Y;                  // where the art is drawn
        Rows Both;                     // the glyph and its neighbour's ink
        Rows Own;                      // the glyph alone
        std::vector<int32_t> From, To; // per row of the box, relative to X
        TRect Box;                     // relative to (X, Y)
    };
    const std::vector<Case> Cases = {
        {"a foot reaching under the next letter, narrower than the pattern", 2, 2,
         {"#..#", "#..#", "####"}, {"#...", "#...", "###."}, {0, 0, 0}, {1, 1, 3}, TRect{0, 0, 3, 2}},
        {"the neighbour's arm over the glyph, wider than the pattern", 1, 1,
         {"#..#######", "#.#.......", "#.#.......", "###......."},
         {"#.........", "#.#.......", "#.#.......", "###......."}, {0, 0, 0, 0}, {3, 3, 3, 3},
         TRect{0, 0, 9, 3}},
        {"taller than the pattern, the right column masked", 3, 0,
         {"##", "##", "##", "##", "##", "##", "##", "##", "##", "##", "##", "##"},
         {"#.", "#.", "#.", "#.", "#.", "#.", "#.", "#.", "#.", "#.", "#.", "#."},
         std::vector<int32_t>(12, 0), std::vector<int32_t>(12, 1), TRect{0, 0, 1, 11}},
        {"spans wider than the box and the image change nothing", 0, 0, {"##", "##"}, {"##", "##"},
         {-50, -50}, {900, 900}, TRect{0, 0, 1, 1}},
        {"an empty span is a blank row", 4, 4, {"###", "###"}, {"...", "###"}, {2, 0}, {1, 3},
         TRect{0, 0, 2, 1}},
    };
    auto DrawRows = [&](int32_t X0, int32_t Y0, const Rows& Art) {
        for (size_t Y = 0; Y < Art.size(); ++Y)
            for (size_t X = 0; X < Art[Y].size(); ++X)
                if (Art[Y][X] == '#')
                    img->GetScanLine(Y0 + int32_t(Y))[X0 + int32_t(X)] = 0;
    };
    for (const auto& C : Cases) {
        const TRect Box{C.X + C.Box.Left, C.Y + C.Box.Top, C.X + C.Box.Right, C.Y + C.Box.Bottom};
        Use(16, 16);
        DrawRows(C.X, C.Y, C.Own);
        const Rows Alone = PatternRows(Resize(Box.Left, Box.Top, Box.Right, Box.Bottom));
        Use(16, 16);
        DrawRows(C.X, C.Y, C.Both);
        std::vector<int32_t> From, To;
        for (size_t R = 0; R < C.From.size(); ++R) {
            From.push_back(C.X + C.From[R]);
            To.push_back(C.X + C.To[R]);
        }
        float Error = 0.0f;
        EXPECT_EQ(ocr.MatchBelowWithin(Error, Box, From.data(), To.data(), 1.0f), -1) << C.What; // no library
        EXPECT_EQ(PatternRows(ins.WorkingPattern()), Alone) << C.What;
        // Without the spans the neighbour's ink is in, where there is any.
        if (C.Both != C.Own) {
            EXPECT_NE(PatternRows(Resize(Box.Left, Box.Top, Box.Right, Box.Bottom)), Alone) << C.What;
        }
    }
    float Error = 0.0f;
    EXPECT_EQ(ocr.MatchBelowWithin(Error, TRect{0, 0, 1, 1}, nullptr, nullptr, 1.0f), -1);
    EXPECT_EQ(Error, 1.0f);
}
