// The word confidence model: monotone in every error and in the length,
// bounded, high but short of certain for an exact match, and how the page
// tree uses it for glyphs, words and lines.
#include "PageTree.h"
#include "WordConfidence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace jex::reader;

namespace {

double ConfidenceOf(const std::vector<double>& Errors)
{
    WordErrors E;
    for (double Error : Errors)
        E.Add(Error);
    return WordConfidence(E);
}

// Glyph errors on a grid that crosses the poor-glyph level.
const std::vector<double> Grid = {0.0, 0.02, 0.05, 0.09, 0.1, 0.1001, 0.15, 0.3, 0.6, 1.0};

} // namespace

TEST(WordConfidence, MoreErrorNeverGivesMoreConfidence)
{
    // Raise one glyph's error of words of 1 to 12 glyphs, the others at a
    // fixed error each time: the confidence may only fall.
    for (double Others : {0.0, 0.05, 0.2})
        for (size_t Length = 1; Length <= 12; ++Length)
            for (size_t At = 0; At < Length; At += 3) {
                double Before = 100.0;
                for (double E : Grid) {
                    std::vector<double> Errors(Length, Others);
                    Errors[At] = E;
                    const double C = ConfidenceOf(Errors);
                    EXPECT_LE(C, Before) << "length " << Length << ", others " << Others << ", error " << E;
                    Before = C;
                }
            }
    double Before = 100.0;
    for (double E : Grid) {
        EXPECT_LE(GlyphConfidence(E), Before) << E;
        Before = GlyphConfidence(E);
    }
}

TEST(WordConfidence, ALongerWordWithTheSameErrorsIsNeverMore)
{
    // The same errors spread over more glyphs, and one more glyph of any error.
    for (double E : Grid) {
        double Before = 100.0;
        for (size_t Length = 1; Length <= 40; ++Length) {
            const double C = ConfidenceOf(std::vector<double>(Length, E));
            EXPECT_LE(C, Before) << "error " << E << ", length " << Length;
            Before = C;
        }
        for (double Added : Grid)
            EXPECT_LE(ConfidenceOf({0.02, E, 0.05, Added}), ConfidenceOf({0.02, E, 0.05})) << E << " " << Added;
    }
}

TEST(WordConfidence, StaysWithinBoundsForAnyErrors)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> Cases = {
        {}, {0.0}, {1.0}, {-0.5}, {2.0}, {NaN}, {Inf}, {-Inf}, std::vector<double>(100000, 1.0),
        std::vector<double>(100000, 0.0), {0.0, NaN, 0.0},
    };
    for (const auto& Errors : Cases) {
        const double C = ConfidenceOf(Errors);
        EXPECT_TRUE(C >= 0.0 && C <= 100.0) << Errors.size() << " glyphs: " << C;
    }
    EXPECT_EQ(ConfidenceOf({}), 0.0);
    // Errors outside 0 to 1 are taken as the nearest bound; a NaN as the worst.
    EXPECT_EQ(ConfidenceOf({-0.5}), ConfidenceOf({0.0}));
    EXPECT_EQ(ConfidenceOf({2.0}), ConfidenceOf({1.0}));
    EXPECT_EQ(ConfidenceOf({0.0, NaN, 0.0}), ConfidenceOf({0.0, 1.0, 0.0}));
}

TEST(WordConfidence, AnExactMatchIsHighButNotCertain)
{
    // Identical glyphs still misread a word now and then (l for I, a lost
    // word gap): even a long exact match is short of 100.
    for (size_t Length : {1u, 5u, 12u, 30u}) {
        const double C = ConfidenceOf(std::vector<double>(Length, 0.0));
        EXPECT_LT(C, 99.9) << Length;
        EXPECT_GT(C, 90.0) << Length;
    }
    // Many glyphs match at 0.1 but for the float's rounding: that is not yet
    // a poor match, just above it is.
    for (const float Tenth : {0.1f, 1.0f - 0.9f, 3.0f / 30.0f})
        EXPECT_GT(GlyphConfidence(Tenth) - GlyphConfidence(0.1001f), 5.0) << Tenth;
    // A word with one glyph matched no better than chance is more likely
    // wrong than right.
    EXPECT_LT(ConfidenceOf({0.0, 0.0, 1.0, 0.0}), 50.0);
}

TEST(WordConfidence, PageTreeGivesGlyphsWordsAndLinesTheirModel)
{
    // "AB CD" with one poor glyph, then a line without glyphs.
    PageResult R;
    R.Width = 100;
    R.Height = 40;
    LineResult L;
    L.Text = u"AB CD";
    const float Errors[] = {0.0f, 0.05f, 0.3f, 0.0f};
    const char16_t Chars[] = {u'A', u'B', u'C', u'D'};
    for (int I = 0; I < 4; ++I) {
        GlyphResult G;
        G.Rect = jex::TRect{10 * I, 0, 10 * I + 8, 12};
        G.GlyphIndex = I;
        G.Error = Errors[I];
        G.Character = Chars[I];
        G.SpaceBefore = I == 2;
        L.Glyphs.push_back(G);
    }
    R.Lines.push_back(L);
    R.Lines.push_back(LineResult{});
    const Page P = BuildPage(R);
    ASSERT_EQ(P.Lines().size(), 2u);
    const Line& First = *P.Lines()[0];
    ASSERT_EQ(First.Words.size(), 2u);
    const double AB = ConfidenceOf({Errors[0], Errors[1]}), CD = ConfidenceOf({Errors[2], Errors[3]});
    EXPECT_DOUBLE_EQ(First.Words[0].Confidence, AB);
    EXPECT_DOUBLE_EQ(First.Words[1].Confidence, CD);
    EXPECT_LT(CD, AB);
    EXPECT_DOUBLE_EQ(First.Confidence, (AB + CD) / 2);
    for (int I = 0; I < 4; ++I)
        EXPECT_DOUBLE_EQ(First.Words[I / 2].Glyphs[I % 2].Confidence, GlyphConfidence(Errors[I])) << I;
    EXPECT_EQ(P.Lines()[1]->Confidence, 0.0);
}
