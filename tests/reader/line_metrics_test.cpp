// A line's baseline and x-height measured from its glyphs: from the
// characters training knows, and from the places of the glyphs read.
#include "GlyphPairs.h"
#include "LineMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using jex::reader::LineSample;
using rtl::TRect;

namespace {

// A glyph Width columns wide at column Left, Height rows high, ending on row Bottom.
TRect At(int32_t Left, int32_t Bottom, int32_t Height, int32_t Width = 6)
{
    return TRect{Left, Bottom - Height + 1, Left + Width - 1, Bottom};
}

} // namespace

TEST(LineMetrics, BaselineAndXHeightOfKnownCharacters)
{
    const char16_t Ea = *jex::reader::PairCode(u'e', u'a');
    const char16_t Ep = *jex::reader::PairCode(u'e', u'p');
    struct Case {
        const char* What;
        std::vector<TRect> Rects;
        std::u16string Characters;
        bool Measured;
        double Baseline0, XHeight;
    };
    const std::vector<Case> Cases = {
        {"a flat line", {At(0, 40, 10), At(10, 40, 14), At(20, 40, 10), At(30, 40, 10)}, u"ahne", true, 40, 10},
        // A round letter ends a row lower; descenders and marks say nothing.
        {"overshoot and descenders",
         {At(0, 41, 11), At(10, 40, 10), At(20, 44, 14), At(30, 40, 10), At(40, 40, 2), At(50, 40, 10)},
         u"onp.ma", true, 40, 10},
        // A touching pair of x-height letters is one; with a descender it is neither.
        {"touching pairs", {At(0, 40, 10, 12), At(14, 40, 14), At(24, 43, 13, 12)}, {Ea, u'h', Ep}, true, 40, 10},
        // Capitals and digits say nothing of the x-height.
        {"capitals and digits only", {At(0, 40, 14), At(10, 40, 14), At(20, 40, 14)}, u"HE1", false, 0, 0},
        {"no glyphs", {}, u"", false, 0, 0},
        {"marks only", {At(0, 40, 2), At(10, 42, 4)}, u".,", false, 0, 0},
    };
    for (const auto& C : Cases) {
        const auto M = jex::reader::MeasureLine(jex::reader::KnownLineSamples(C.Rects, C.Characters));
        ASSERT_EQ(M.has_value(), C.Measured) << C.What;
        if (!M)
            continue;
        EXPECT_DOUBLE_EQ(M->Baseline0, C.Baseline0) << C.What;
        EXPECT_DOUBLE_EQ(M->Slope, 0.0) << C.What;
        EXPECT_DOUBLE_EQ(M->XHeight, C.XHeight) << C.What;
    }
    // A line of capitals still has a baseline.
    const auto Capitals = jex::reader::MeasureBaseline(
        jex::reader::KnownLineSamples({At(0, 40, 14), At(10, 40, 14), At(20, 41, 15)}, u"HEO"));
    ASSERT_TRUE(Capitals);
    EXPECT_DOUBLE_EQ(Capitals->Baseline0, 40);
    EXPECT_DOUBLE_EQ(Capitals->XHeight, 0);
}

TEST(LineMetrics, ATurnedLineHasASlopeFromGlyphsFarApart)
{
    // Glyphs 10 rows high; the line falls one row every 20 columns.
    auto Turned = [](std::vector<int32_t> Lefts, double Slope, std::vector<int32_t> Offsets = {}) {
        std::vector<LineSample> S;
        for (size_t I = 0; I < Lefts.size(); ++I) {
            const int32_t Off = I < Offsets.size() ? Offsets[I] : 0;
            const int32_t Bottom = int32_t(std::lround(40 + Slope * (Lefts[I] + 2.5))) + Off;
            S.push_back({At(Lefts[I], Bottom, 10), true, 1.0});
        }
        return S;
    };
    struct Case {
        const char* What;
        std::vector<LineSample> Samples;
        double Slope;
    };
    const std::vector<Case> Cases = {
        {"turned", Turned({0, 40, 80, 120, 160, 200}, 0.05), 0.05},
        // Only glyphs three heights apart give it: nearer ones, a row apart
        // by rounding, would tilt it to 0.046.
        {"a short line", Turned({0, 8, 16, 24, 32, 40}, 0.05), 0.05},
        {"level", Turned({0, 40, 80, 120, 160, 200}, 0.0), 0.0},
        // Round letters a row lower tilt nothing, however they fall.
        {"every other a row lower", Turned({0, 25, 100, 125, 200, 225, 300, 325}, 0.0, {0, 1, 0, 1, 0, 1, 0, 1}), 0.0},
        // Too few glyphs to tell a turn from a round letter.
        {"five glyphs", Turned({0, 40, 80, 120, 160}, 0.05), 0.0},
        // Steeper than 5 degrees is no text line: the slope stops there.
        {"too steep", Turned({0, 40, 80, 120, 160, 200}, 0.2), 0.0875},
        {"too steep upwards", Turned({0, 40, 80, 120, 160, 200}, -0.2), -0.0875},
        {"one glyph", Turned({0}, 0.0), 0.0},
    };
    for (const auto& C : Cases) {
        const auto M = jex::reader::MeasureLine(C.Samples);
        ASSERT_TRUE(M) << C.What;
        EXPECT_NEAR(M->Slope, C.Slope, 1e-3) << C.What;
        // Every glyph sits on the baseline the line gives it, to a row.
        if (C.Slope == 0.05) {
            for (const auto& S : C.Samples)
                EXPECT_NEAR(M->BaselineAt((S.Rect.Left + S.Rect.Right) / 2.0), S.Rect.Bottom, 0.51) << C.What;
        }
    }
}

TEST(LineMetrics, TopsOfTrainedPlacesGiveTheXHeight)
{
    // Capitals trained 1.4 x-heights high give the x-height of a line
    // without lowercase letters; a mark lower than its top says nothing.
    std::vector<LineSample> S{{At(0, 40, 14), true, 1.4}, {At(10, 40, 14), true, 1.4}, {At(20, 40, 3), false, 0.0},
                              {At(30, 40, 15), true, 1.5}, {At(40, 40, 7), true, 0.0}};
    const auto M = jex::reader::MeasureLine(S);
    ASSERT_TRUE(M);
    EXPECT_DOUBLE_EQ(M->XHeight, 10.0);
}
