// Matching: scores and errors of both methods, the aspect weighting, ties,
// the binding of the matching function, Match with a cut column and the
// search for the best cut in MatchAndCut.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace jex;

namespace {

// A library whose patterns and aspects are written by hand: each glyph is
// trained from a blank rectangle, then its block is overwritten.
class MatchRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        img = test::BlankImage(20, 20);
        ocr.SetImage(img.get());
    }
    int AddPattern(const std::vector<uint8_t>& bytes, float aspect, char16_t ch = u'x')
    {
        // Distinct rectangles keep AddGlyph from seeing duplicates.
        const int32_t r = 5 + ocr.NoGlyph();
        const int index = ocr.AddGlyph(ch, OGG_ALL, TRect{0, 0, r, 5});
        EXPECT_GE(index, 0);
        PjexGlyph g = ocr.GetGlyph(uint16_t(index));
        EXPECT_EQ(g->Size, bytes.size());
        std::memcpy(g->Pattern, bytes.data(), bytes.size());
        g->Aspect = aspect;
        return index;
    }
    void SetWorking(const std::vector<uint8_t>& bytes, float aspect)
    {
        TjexGlyph& w = ins.MutableWorkingPattern();
        ASSERT_EQ(w.Size, bytes.size());
        std::memcpy(w.Pattern, bytes.data(), bytes.size());
        w.Aspect = aspect;
    }
    static std::vector<uint8_t> Filled(uint8_t v, size_t n = 48) { return std::vector<uint8_t>(n, v); }

    TjexOCR ocr;
    TjexOCRInspector ins{ocr};
    std::unique_ptr<TjexImage> img;
};

} // namespace

TEST_F(MatchRig, EmptyLibraryGivesNoIndexAndFullErrorEverywhere)
{
    float e = 0.0f;
    EXPECT_EQ(ins.MatchPixels(e), -1);
    EXPECT_EQ(e, 1.0f);
    e = 0.0f;
    EXPECT_EQ(ins.MatchPixelFeature(e), -1);
    EXPECT_EQ(e, 1.0f);
    e = 0.0f;
    EXPECT_EQ(ocr.Match(e, TRect{0, 0, 4, 4}), -1);
    EXPECT_EQ(e, 1.0f);
    e = 0.0f;
    TRect r{0, 0, 4, 4};
    EXPECT_EQ(ocr.MatchAndCut(e, r), -1);
    EXPECT_EQ(e, 1.0f);
    EXPECT_EQ(r, (TRect{0, 0, 4, 4}));
    EXPECT_EQ(ocr.Error(), EC_OK);
}

TEST_F(MatchRig, ScoresOfHandMadePatterns)
{
    std::vector<uint8_t> quarter = Filled(0);
    for (int i = 0; i < 12; ++i)
        quarter[i * 4] = 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> glyph;
        float glyphAspect;
        std::vector<uint8_t> working;
        float workingAspect;
        bool useAspect;
        float pixelsError, featureError;
    };
    const Case cases[] = {
        {"identical", Filled(0), 1.5f, Filled(0), 1.5f, true, 0.0f, 0.0f},
        // Score 2 weighed by 1.0 / 1.25 is 1.6, and 1 - 0.8 in single precision.
        {"aspect 1.0 against 1.25", Filled(0), 1.0f, Filled(0), 1.25f, true, 0.19999999f, 0.19999999f},
        {"aspect 1.25 against 1.0", Filled(0), 1.25f, Filled(0), 1.0f, true, 0.19999999f, 0.19999999f},
        {"aspects ignored", Filled(0), 1.0f, Filled(0), 1.25f, false, 0.0f, 0.0f},
        // 36 equal, 12 different: score 1.5.
        {"36 to 12", quarter, 1.0f, Filled(0), 1.0f, true, 0.25f, 0.25f},
        // Only outside background: the feature method counts nothing, score 1.
        {"all outside", Filled(2), 1.0f, Filled(2), 1.0f, true, 0.0f, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ocr.ClearGlyphs();
        ocr.SetUseAspect(true);
        AddPattern(k.glyph, k.glyphAspect);
        ocr.SetUseAspect(k.useAspect);
        SetWorking(k.working, k.workingAspect);
        float e = -1.0f;
        EXPECT_EQ(ins.MatchPixels(e), 0);
        EXPECT_EQ(e, k.pixelsError);
        e = -1.0f;
        EXPECT_EQ(ins.MatchPixelFeature(e), 0);
        EXPECT_EQ(e, k.featureError);
    }
}

TEST_F(MatchRig, FeatureMethodSkipsOnlyCellsOutsideInBoth)
{
    // Working: ink in the first 8 cells, outside elsewhere. Glyph: ink in the
    // first 4, enclosed background in the next 4, outside in 8..15, ink in 16..19.
    std::vector<uint8_t> w = Filled(2), g = Filled(2);
    std::fill_n(w.begin(), 8, uint8_t(0));
    std::fill_n(g.begin(), 4, uint8_t(0));
    std::fill_n(g.begin() + 4, 4, uint8_t(1));
    std::fill_n(g.begin() + 16, 4, uint8_t(0));
    AddPattern(g, 1.0f);
    SetWorking(w, 1.0f);
    float e = 0.0f;
    ins.MatchPixelFeature(e);
    // Counted: 0..7 and 16..19 = 12 cells, 4 equal, 8 different: score 2/3.
    EXPECT_EQ(e, float(1.0 - 0.5 * double(float((4.0 - 8.0) / 12.0 + 1.0))));
    ins.MatchPixels(e);
    // Every cell counts: 4 + 8 + 28 equal, 8 different.
    EXPECT_EQ(e, float(1.0 - 0.5 * double(float((40.0 - 8.0) / 48.0 + 1.0))));
}

TEST_F(MatchRig, WithoutOutsideBackgroundBothMethodsAgree)
{
    std::vector<uint8_t> w(48), a(48), b(48);
    for (size_t i = 0; i < 48; ++i) {
        w[i] = uint8_t(i % 3 == 0);
        a[i] = uint8_t(i % 2 == 0);
        b[i] = uint8_t(i % 5 == 0);
    }
    AddPattern(a, 1.2f);
    AddPattern(b, 1.0f);
    SetWorking(w, 1.1f);
    float ep = 0.0f, ef = 0.0f;
    EXPECT_EQ(ins.MatchPixels(ep), ins.MatchPixelFeature(ef));
    EXPECT_EQ(ep, ef);
}

TEST_F(MatchRig, LowerIndexWinsTiesAndScoreZeroNeverWins)
{
    const std::vector<uint8_t> ink = Filled(0), paper = Filled(1);
    // Everything different: score 0, so no result even though it is the only glyph.
    AddPattern(paper, 1.0f);
    SetWorking(ink, 1.0f);
    float e = 0.0f;
    EXPECT_EQ(ins.MatchPixels(e), -1);
    EXPECT_EQ(e, 1.0f);
    EXPECT_EQ(ins.MatchPixelFeature(e), -1);
    EXPECT_EQ(e, 1.0f);
    // Two identical glyphs after it: the first of them is the answer.
    AddPattern(ink, 1.0f, u'a');
    AddPattern(ink, 1.0f, u'b');
    SetWorking(ink, 1.0f); // training normalised into it
    EXPECT_EQ(ins.MatchPixels(e), 1);
    EXPECT_EQ(e, 0.0f);
    EXPECT_EQ(ins.MatchPixelFeature(e), 1);
}

TEST_F(MatchRig, GlyphsOfAnotherSizeAreComparedOverTheCommonBytes)
{
    // A 5 x 5 glyph (32 bytes) against the default 48-byte working pattern.
    ocr.SetGlyphWidth(5);
    ocr.SetGlyphHeight(5);
    AddPattern(Filled(0, 32), 1.0f);
    ocr.SetGlyphWidth(6);
    ocr.SetGlyphHeight(8);
    std::vector<uint8_t> w = Filled(1);
    std::fill_n(w.begin(), 32, uint8_t(0));
    SetWorking(w, 1.0f);
    float e = 1.0f;
    EXPECT_EQ(ins.MatchPixels(e), 0);
    EXPECT_EQ(e, 0.0f);
}

TEST_F(MatchRig, MatchMethodBindsTheMatchingFunction)
{
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::FeatureProc());
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::PixelsProc());
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::PixelsProc());
    ocr.SetMatchMethod(OMM_FEATUREPIXELS);
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::FeatureProc());
    // An ordinal outside the enumeration is stored and keeps the binding.
    ocr.SetMatchMethod(TjexGlyphMatch(7));
    EXPECT_EQ(ocr.MatchMethod(), TjexGlyphMatch(7));
    EXPECT_EQ(ocr.MatchMethodProc(), TjexOCRInspector::FeatureProc());

    // The bound function is what Match calls: the all-outside pair scores 1
    // under the feature method and 2 under the pixel method.
    ocr.SetMatchMethod(OMM_FEATUREPIXELS);
    ocr.ResizeGlyph(TRect{10, 10, 15, 17});
    AddPattern(Filled(2), ins.WorkingPattern().Aspect);
    float e = 0.0f;
    ocr.Match(e, TRect{10, 10, 15, 17});
    EXPECT_EQ(e, 0.5f);
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    std::memset(ocr.GetGlyph(0)->Pattern, 1, 48); // the pixel method's paper
    ocr.Match(e, TRect{10, 10, 15, 17});
    EXPECT_EQ(e, 0.0f);
}

TEST_F(MatchRig, MatchComparesOnlyWhatLiesLeftOfSeparateAt)
{
    test::Draw(*img, 2, 2, {"##.#.##.", "#.#.#..#", "##..###.", "#..#.#.#", "###..##."});
    const TRect whole{2, 2, 9, 6};
    struct Case {
        int32_t separateAt;
        TRect compared;
    };
    const Case cases[] = {
        {0, whole},
        {5, TRect{2, 2, 4, 6}},   // Left + 3: columns Left to Left + 2
        {9, TRect{2, 2, 8, 6}},   // Right: the last column is left out
        {10, whole},              // Right + 1
        {40, whole},
        // At or left of Left nothing is left to compare; it must still be safe.
        {2, TRect{2, 2, 1, 6}},
        {-5, TRect{2, 2, -6, 6}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.separateAt);
        const TjexGlyph expected = *ocr.ResizeGlyph(k.compared);
        const std::vector<std::string> rows = test::PatternRows(expected);
        ocr.SetSeparateAt(k.separateAt);
        float e = 0.0f;
        ocr.Match(e, whole);
        EXPECT_EQ(test::PatternRows(ins.WorkingPattern()), rows);
        EXPECT_EQ(ins.WorkingPattern().Aspect, expected.Aspect);
        EXPECT_EQ(ocr.SeparateAt(), k.separateAt); // Match only reads it
    }
}

namespace {

// The two joined boxes: hollow 5 x 5 boxes in columns 2..6 and 9..13 of rows
// 1..5, joined in row 3 by columns 7 and 8; the glyph finder puts one cut
// candidate at column 9.
class JoinedBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        img = test::BlankImage(16, 8);
        test::Draw(*img, 2, 1, {"#####..#####", "#...#..#...#", "#...####...#", "#...#..#...#",
                                "#####..#####"});
        ocr.SetImage(img.get());
        ocr.LocateGlyphs();
        ASSERT_EQ(ocr.NoLines(), 1);
        ASSERT_EQ(ocr.GetLine(0)->CharPos[9], CP_CUT + 1);
    }
    TRect First()
    {
        TRect r;
        EXPECT_EQ(ocr.GetFirstGlyph(r), 1);
        EXPECT_EQ(r, (TRect{2, 1, 13, 5}));
        return r;
    }

    TjexOCR ocr;
    TjexOCRInspector ins{ocr};
    std::unique_ptr<TjexImage> img;
};

} // namespace

TEST_F(JoinedBoxes, StrictlyBetterCutWinsAndTheWalkResumesThere)
{
    ASSERT_EQ(ocr.AddGlyph(u'L', OGG_ALL, TRect{2, 1, 8, 5}), 0);
    TRect r = First();
    float e = 1.0f;
    EXPECT_EQ(ocr.MatchAndCut(e, r), 0);
    EXPECT_EQ(e, 0.0f);
    EXPECT_EQ(r, (TRect{2, 1, 8, 5}));
    EXPECT_EQ(ocr.SeparateAt(), 9);
    EXPECT_EQ(ocr.GetNextGlyph(r), 1);
    EXPECT_EQ(r, (TRect{9, 1, 13, 5}));
    EXPECT_EQ(ocr.SeparateAt(), 0);
}

TEST_F(JoinedBoxes, EqualErrorsKeepTheWholeGlyph)
{
    // A pattern that agrees with the whole glyph and with the cut piece in
    // the same number of cells, so both trials get the same error.
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    ocr.SetUseAspect(false);
    const TjexGlyph whole = *ocr.ResizeGlyph(TRect{2, 1, 13, 5});
    const std::vector<uint8_t> w(whole.Pattern, whole.Pattern + 48);
    const TjexGlyph* cut = ocr.ResizeGlyph(TRect{2, 1, 8, 5});
    const std::vector<uint8_t> c(cut->Pattern, cut->Pattern + 48);
    std::vector<uint8_t> p(48);
    bool takeWhole = true;
    for (size_t i = 0; i < 48; ++i) {
        if (w[i] == c[i])
            p[i] = w[i];
        else {
            p[i] = takeWhole ? w[i] : c[i];
            takeWhole = !takeWhole;
        }
    }
    if (!takeWhole) // an odd number of differing cells: make the last one agree with neither
        for (size_t i = 48; i-- > 0;)
            if (w[i] != c[i]) {
                p[i] = 2;
                break;
            }
    ASSERT_NE(w, c);
    ASSERT_EQ(ocr.AddGlyph(u'W', OGG_ALL, TRect{2, 1, 13, 5}), 0);
    std::memcpy(ocr.GetGlyph(0)->Pattern, p.data(), 48);

    TRect r = First();
    float e = 0.0f;
    EXPECT_EQ(ocr.MatchAndCut(e, r), 0);
    EXPECT_GT(e, 0.0f);
    EXPECT_EQ(r, (TRect{2, 1, 13, 5}));
    EXPECT_EQ(ocr.SeparateAt(), 0);
    // The last trial normalised was the cut piece.
    EXPECT_EQ(std::vector<uint8_t>(ins.WorkingPattern().Pattern, ins.WorkingPattern().Pattern + 48), c);
    EXPECT_EQ(ocr.GetNextGlyph(r), 0);
}

TEST_F(JoinedBoxes, WholeGlyphWinningLeavesAnEarlierSeparateAt)
{
    ASSERT_EQ(ocr.AddGlyph(u'W', OGG_ALL, TRect{2, 1, 13, 5}), 0);
    TRect r = First();
    ocr.SetSeparateAt(11); // set by the host; the whole glyph never clears it
    float e = 1.0f;
    EXPECT_EQ(ocr.MatchAndCut(e, r), 0);
    EXPECT_EQ(e, 0.0f);
    EXPECT_EQ(r, (TRect{2, 1, 13, 5}));
    EXPECT_EQ(ocr.SeparateAt(), 11);
}

TEST(MatchAndCut, CandidatesAreTriedRightToLeftWithRetightenedRows)
{
    // One glyph over columns 10..20 whose ink rows narrow towards the left.
    auto img = test::BlankImage(24, 10);
    test::Ink(*img, 10, 3, 11, 5);
    test::Ink(*img, 12, 2, 14, 6);
    test::Ink(*img, 15, 1, 20, 7);
    TjexOCR ocr;
    TjexOCRInspector ins(ocr);
    ocr.SetBreakCost(false);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    // Candidates placed by hand at 12 and 15.
    ocr.GetLine(0)->CharPos[12] = CP_CUT + 3;
    ocr.GetLine(0)->CharPos[15] = CP_CUT + 5;

    struct Case {
        std::vector<TRect> trained;
        TRect expected;
        int32_t separateAt;
    };
    const Case cases[] = {
        {{TRect{10, 2, 14, 6}}, TRect{10, 2, 14, 6}, 15},
        {{TRect{10, 3, 11, 5}}, TRect{10, 3, 11, 5}, 12},
        // Both pieces match exactly: the right-hand cut is tried first and stays.
        {{TRect{10, 3, 11, 5}, TRect{10, 2, 14, 6}}, TRect{10, 2, 14, 6}, 15},
        {{TRect{10, 1, 20, 7}, TRect{10, 3, 11, 5}}, TRect{10, 1, 20, 7}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.separateAt);
        ocr.ClearGlyphs();
        ocr.SetSeparateAt(0); // the previous case left a cut, which training would honour
        for (const TRect& t : k.trained)
            ASSERT_GE(ocr.AddGlyph(u'g', OGG_ALL, t), 0);
        const auto leftmost = test::PatternRows(*ocr.ResizeGlyph(TRect{10, 3, 11, 5}));
        TRect r;
        ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
        ASSERT_EQ(r, (TRect{10, 1, 20, 7}));
        float e = 1.0f;
        EXPECT_GE(ocr.MatchAndCut(e, r), 0);
        EXPECT_EQ(e, 0.0f);
        EXPECT_EQ(r, k.expected);
        EXPECT_EQ(ocr.SeparateAt(), k.separateAt);
        // The last trial is the leftmost piece, tightened to rows 3..5.
        EXPECT_EQ(test::PatternRows(ins.WorkingPattern()), leftmost);
    }
}

TEST(MatchAndCut, WithoutCandidatesOneTrialAndSeparateAtUntouched)
{
    auto img = test::BlankImage(12, 8);
    test::Ink(*img, 2, 1, 7, 5);
    TjexOCR ocr;
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.AddGlyph(u'b', OGG_ALL, TRect{2, 1, 7, 5}), 0);
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    ocr.SetSeparateAt(5);
    float e = 1.0f;
    EXPECT_EQ(ocr.MatchAndCut(e, r), 0);
    EXPECT_EQ(e, 0.0f);
    EXPECT_EQ(ocr.SeparateAt(), 5);
    EXPECT_EQ(r, (TRect{2, 1, 7, 5}));
}

TEST_F(MatchRig, BothCountingLoopsGiveTheSameMatches)
{
    // Trained glyphs drawn from varied rectangles, matched against others.
    test::Draw(*img, 0, 0, {"#.##.#.##", "##..#.#.#", ".#.#.##.#", "#..##..##", "##.#.#..#",
                            ".###.#.#.", "#.#.##..#", "##..#.###"});
    const TRect trained[] = {{0, 0, 3, 4}, {1, 1, 8, 7}, {0, 0, 2, 7}, {2, 0, 8, 2}, {0, 3, 5, 7}};
    const TRect probes[] = {{0, 0, 4, 4}, {1, 0, 8, 7}, {0, 1, 2, 6}, {3, 0, 7, 3}, {0, 0, 8, 7}};
    for (TjexGlyphMatch m : {OMM_FEATUREPIXELS, OMM_ALLPIXELS}) {
        ocr.ClearGlyphs();
        ocr.SetMatchMethod(m);
        for (const TRect& t : trained)
            ocr.AddGlyph(u't', OGG_ALL, t);
        for (const TRect& p : probes) {
            float scalar = 0.0f, packed = 0.0f;
            ins.MMX() = false;
            const int a = ocr.Match(scalar, p);
            ins.MMX() = true;
            const int b = ocr.Match(packed, p);
            EXPECT_EQ(a, b);
            EXPECT_EQ(std::memcmp(&scalar, &packed, sizeof(float)), 0);
        }
    }
}

TEST(MatchAndCut, OnlyTheTenLeftmostCandidatesAreTried)
{
    // One glyph over columns 2..40, every column inked in row 1 and below it
    // to a depth that varies, with twelve candidates placed by hand. Pieces
    // of different widths differ in aspect, so only the trained one is exact.
    auto img = test::BlankImage(44, 10);
    for (int32_t c = 2; c <= 40; ++c)
        test::Ink(*img, c, 1, c, 1 + (c * 7) % 6);
    TjexOCR ocr;
    ocr.SetBreakCost(false);
    ocr.SetImage(img.get());
    ocr.LocateGlyphs();
    ASSERT_EQ(ocr.NoLines(), 1);
    for (int32_t c = 5; c <= 38; c += 3)
        ocr.GetLine(0)->CharPos[c] = CP_CUT + 1;
    TRect r;
    ASSERT_EQ(ocr.GetFirstGlyph(r), 1);
    ASSERT_EQ(r.Right, 40);
    const TRect glyph = r;

    // The piece left of the eleventh candidate (35) is never tried...
    TRect piece = glyph;
    piece.Right = 34;
    ocr.GetGlyphTopBottom(piece);
    ASSERT_EQ(ocr.AddGlyph(u'n', OGG_ALL, piece), 0);
    float e = 1.0f;
    ocr.MatchAndCut(e, r);
    EXPECT_GT(e, 0.0f);
    EXPECT_NE(r.Right, 34);
    EXPECT_NE(ocr.SeparateAt(), 35);

    // ...while the one left of the tenth (32) is.
    ocr.ClearGlyphs();
    piece = glyph;
    piece.Right = 31;
    ocr.GetGlyphTopBottom(piece);
    ASSERT_EQ(ocr.AddGlyph(u'y', OGG_ALL, piece), 0);
    r = glyph;
    ocr.MatchAndCut(e, r);
    EXPECT_EQ(e, 0.0f);
    EXPECT_EQ(r.Right, 31);
    EXPECT_EQ(ocr.SeparateAt(), 32);
}
