// Text regions: a page of one ground is one region, a light region on a dark
// desktop and a dark terminal beside it are two, each with its own ground,
// polarity and edges to the pixel; a page without ink has none.
#include "GreyImage.h"
#include "TextRegions.h"

#include <gtest/gtest.h>

using jex::reader::FindTextRegions;
using jex::reader::GreyImage;
using rtl::TRect;

namespace {

void Fill(GreyImage& G, const TRect& R, uint8_t V)
{
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
        for (int32_t X = R.Left; X < R.Right; ++X)
            G.At(X, Y) = V;
}

// Rows of short strokes like text inside R (half-open): 3-pixel-wide letters
// 8 high, 3 apart, lines 14 apart, from 4 pixels inside the edges.
void Text(GreyImage& G, const TRect& R, uint8_t Ink)
{
    for (int32_t Y = R.Top + 4; Y + 8 <= R.Bottom - 4; Y += 14)
        for (int32_t X = R.Left + 4; X + 3 <= R.Right - 4; X += 6)
            Fill(G, TRect{X, Y, X + 3, Y + 8}, Ink);
}

TEST(TextRegions, EachGroundIsARegionWithItsOwnPolarityAndPixelEdges)
{
    struct Case {
        const char* Name;
        uint8_t Desktop;
        std::vector<std::tuple<TRect, uint8_t, uint8_t>> Windows; // rectangle, ground, ink
        std::vector<std::pair<TRect, bool>> Want;                 // rectangle, light on dark
        std::vector<TRect> Bold = {};                             // black strokes drawn last
    };
    const std::vector<Case> Cases = {
        {"a plain page", 255, {{TRect{0, 0, 300, 200}, 255, 0}}, {{TRect{0, 0, 300, 200}, false}}},
        {"white on black", 0, {{TRect{0, 0, 300, 200}, 0, 255}}, {{TRect{0, 0, 300, 200}, true}}},
        // A terminal's #1e1e1e ground on a black desktop, off the tile grid.
        {"a terminal on a black desktop",
         0,
         {{TRect{37, 21, 237, 163}, 30, 208}},
         {{TRect{37, 21, 237, 163}, true}}},
        {"a window and a terminal on a blue desktop",
         82,
         {{TRect{13, 9, 171, 187}, 255, 0}, {TRect{190, 45, 291, 150}, 0, 230}},
         {{TRect{13, 9, 171, 187}, false}, {TRect{190, 45, 291, 150}, true}}},
        {"no ink at all", 120, {}, {}},
        // A tile wholly inside a bold stroke is of the ink, but the nine
        // around it are of the page: in a corner, where the border cuts
        // the nine to four, and in the middle of the page, which the
        // stroke would otherwise part in two.
        {"bold strokes",
         255,
         {},
         {{TRect{0, 0, 300, 200}, false}},
         {TRect{0, 0, 20, 20}, TRect{140, 0, 160, 200}}},
    };
    for (const auto& C : Cases) {
        GreyImage G(300, 200, C.Desktop);
        for (const auto& [R, Ground, Ink] : C.Windows) {
            Fill(G, R, Ground);
            Text(G, R, Ink);
        }
        for (const TRect& R : C.Bold)
            Fill(G, R, 0);
        auto Regions = FindTextRegions(G);
        std::sort(Regions.begin(), Regions.end(),
                  [](const auto& A, const auto& B) { return A.Rect.Left < B.Rect.Left; });
        ASSERT_EQ(Regions.size(), C.Want.size()) << C.Name;
        for (size_t I = 0; I < Regions.size(); ++I) {
            const TRect& R = Regions[I].Rect;
            const TRect& W = C.Want[I].first;
            EXPECT_EQ(std::tie(R.Left, R.Top, R.Right, R.Bottom), std::tie(W.Left, W.Top, W.Right, W.Bottom))
                << C.Name << ", region " << I;
            EXPECT_EQ(Regions[I].LightOnDark, C.Want[I].second) << C.Name << ", region " << I;
            EXPECT_EQ(Regions[I].Noise, 0.0) << C.Name;
        }
    }
}

TEST(TextRegions, ABoxInsideAPageIsItsOwnRegionAndBlankInThePage)
{
    // A dark code block inside a white page: the page's region leaves the
    // block out (painted with its ground), and the block is read alone.
    GreyImage G(320, 240, 255);
    Text(G, TRect{0, 0, 320, 60}, 0);
    const TRect Block{40, 70, 280, 170};
    Fill(G, Block, 20);
    Text(G, Block, 220);
    Text(G, TRect{0, 180, 320, 240}, 0);
    const auto Regions = FindTextRegions(G);
    ASSERT_EQ(Regions.size(), 2u);
    const auto& Page = Regions[0].LightOnDark ? Regions[1] : Regions[0];
    const auto& Code = Regions[0].LightOnDark ? Regions[0] : Regions[1];
    EXPECT_EQ(std::tie(Code.Rect.Left, Code.Rect.Top, Code.Rect.Right, Code.Rect.Bottom),
              std::tie(Block.Left, Block.Top, Block.Right, Block.Bottom));
    ASSERT_FALSE(Page.Blank.empty());
    bool Covered = false;
    for (const TRect& B : Page.Blank)
        Covered = Covered || (B.Left <= Block.Left && B.Top <= Block.Top && B.Right >= Block.Right &&
                              B.Bottom >= Block.Bottom);
    EXPECT_TRUE(Covered);
}

TEST(TextRegions, NoiseOfTheGroundIsMeasured)
{
    // A scanner's grain, measured where the ground is blank (the lower half).
    GreyImage G(256, 256, 240);
    uint32_t State = 12345;
    for (auto& P : G.Pixels) {
        State = State * 1664525u + 1013904223u;
        P = uint8_t(240 + int(State >> 29) - 4); // 236 to 243
    }
    Text(G, TRect{0, 0, 256, 128}, 10);
    const auto Regions = FindTextRegions(G);
    ASSERT_EQ(Regions.size(), 1u);
    EXPECT_GT(Regions[0].Noise, 1.5);
    EXPECT_LT(Regions[0].Noise, 4.0);
}

} // namespace
