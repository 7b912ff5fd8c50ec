// Turned pages: the skew found within a tenth of a degree up to five degrees
// either way and none on a level page; quarter and half turns found; the
// rotation and the turns map points back to where they came from; a page
// turned level is binarised near the width its strokes came with, or at a
// level around it that its sample reads better at.
#include "Deskew.h"
#include "GreyImage.h"
#include "jexImageIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace jex::reader;

namespace {

void Fill(GreyImage& G, int32_t L, int32_t T, int32_t R, int32_t B, uint8_t V)
{
    for (int32_t Y = T; Y < B; ++Y)
        for (int32_t X = L; X < R; ++X)
            G.At(X, Y) = V;
}

// Lines of letter-like marks: a middle band 8 high, and on every other
// letter an ascender 4 above it; every fifth letter a descender 4 below it.
GreyImage Lines(int32_t W, int32_t H, int Count, bool Monospaced = false)
{
    GreyImage G(W, H, 255);
    for (int L = 0; L < Count; ++L) {
        const int32_t Top = 20 + L * 22;
        // Each line's letters stand at other columns, as in text; in a
        // monospaced font they stand in the same cells on every line.
        int I = 0;
        for (int32_t X = 20 + (Monospaced ? 0 : (L * 3) % 7); X + 4 <= W - 20; X += 7, ++I) {
            if (I % 9 == 8)
                continue; // a word gap
            Fill(G, X, Top + 4, X + 4, Top + 12, 0);
            if (I % 2 == 0)
                Fill(G, X, Top, X + 2, Top + 4, 0);
            if (I % 5 == 0)
                Fill(G, X + 2, Top + 12, X + 4, Top + 16, 0);
        }
    }
    return G;
}

GreyImage Turned(const GreyImage& G, double Degrees)
{
    // Rotating by -Degrees makes level lines fall by Degrees.
    return Rotate(G, Rotation(G.Width, G.Height, -Degrees), 255);
}

TEST(Deskew, FindsTheSkewOfTurnedLines)
{
    const GreyImage Level = Lines(600, 300, 12);
    for (const double Degrees : {-5.0, -2.0, -0.7, 0.4, 1.0, 2.0, 3.3, 5.0}) {
        const GreyImage Page = Turned(Level, Degrees);
        EXPECT_NEAR(EstimateSkew(Page, 128), Degrees, 0.1) << Degrees;
        // And turned back, the lines lie level again.
        const GreyImage Back = Rotate(Page, Rotation(Page.Width, Page.Height, EstimateSkew(Page, 128)), 255);
        EXPECT_EQ(EstimateSkew(Back, 128), 0.0) << Degrees;
    }
    EXPECT_EQ(EstimateSkew(Level, 128), 0.0);
    EXPECT_EQ(EstimateSkew(GreyImage(200, 100, 255), 128), 0.0) << "a blank page";
    EXPECT_EQ(EstimateSkew(Turned(Lines(600, 60, 1), 2.0), 128), 0.0) << "one line";
}

TEST(Deskew, AHairlineTurnedKeepsItsInk)
{
    // A serif's hairline or the top of an 'o' one pixel thick, turned a
    // little: along the line it falls between two rows and two columns in
    // turn. Blended straight from its neighbours it keeps only half its ink
    // where it falls halfway (127 of 255 at best), and a hairline that was
    // grey already fades under the page's level: the 'o' reads as 'n'.
    // Every column of it keeps a pixel darker than that.
    GreyImage Page(300, 60, 255);
    Fill(Page, 20, 30, 280, 31, 0);
    for (const double Degrees : {0.3, 0.7, 1.3, 2.0, 3.5}) {
        const GreyImage T = Turned(Page, Degrees);
        int Lightest = 0;
        // The middle columns, each of which the line crosses.
        for (int32_t X = T.Width / 2 - 110; X < T.Width / 2 + 110; ++X) {
            int Darkest = 255;
            for (int32_t Y = 0; Y < T.Height; ++Y)
                Darkest = std::min(Darkest, int(T.At(X, Y)));
            Lightest = std::max(Lightest, Darkest);
        }
        EXPECT_LT(Lightest, 120) << Degrees;
    }
}

TEST(Deskew, ARotationMapsItsPointsBackToTheSource)
{
    const Rotation R(400, 200, 3.0);
    // Holds all of the page: every source corner lands inside the canvas.
    EXPECT_EQ(R.Width, int32_t(std::ceil(400 * std::cos(0.0523599) + 200 * std::sin(0.0523599))));
    const auto [CX, CY] = R.ToSource(R.Width / 2.0, R.Height / 2.0);
    EXPECT_NEAR(CX, 200.0, 1e-9);
    EXPECT_NEAR(CY, 100.0, 1e-9);
    // A step along a rotated row goes down the source by tan(3 degrees).
    const auto [AX, AY] = R.ToSource(100, 50);
    const auto [BX, BY] = R.ToSource(200, 50);
    EXPECT_NEAR((BY - AY) / (BX - AX), std::tan(3.0 * 3.14159265358979 / 180), 1e-9);
}

TEST(Deskew, QuarterTurnsAndTheirWayBack)
{
    GreyImage G(3, 2);
    for (int32_t I = 0; I < 6; ++I)
        G.Pixels[size_t(I)] = uint8_t(I);
    for (int Q = 0; Q < 4; ++Q) {
        const GreyImage T = TurnQuarters(G, Q);
        EXPECT_EQ(T.Width, Q % 2 ? 2 : 3) << Q;
        for (int32_t Y = 0; Y < T.Height; ++Y)
            for (int32_t X = 0; X < T.Width; ++X) {
                const auto [SX, SY] = UnturnQuarters(X, Y, Q, 3, 2);
                EXPECT_EQ(T.At(X, Y), G.At(int32_t(SX), int32_t(SY))) << Q;
            }
    }
    // A clockwise quarter turn puts the top left pixel at the top right.
    EXPECT_EQ(TurnQuarters(G, 1).At(1, 0), 0);
}

TEST(Deskew, PagesOnTheirSideOrUpsideDownAreFound)
{
    const GreyImage Level = Lines(400, 300, 12);
    struct Case {
        int Quarters;
        bool Sideways;
        bool UpsideDown;
    };
    for (const Case C : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, false}}) {
        const GreyImage Page = TurnQuarters(Level, C.Quarters);
        EXPECT_EQ(LiesSideways(Page, 128), C.Sideways) << C.Quarters;
        if (!C.Sideways) {
            EXPECT_EQ(HangsUpsideDown(Page, 128), C.UpsideDown) << C.Quarters;
        }
    }
    // Monospaced lines show their cells as lines the other way.
    const GreyImage Cells = Lines(400, 300, 12, true);
    EXPECT_FALSE(LiesSideways(Cells, 128));
    EXPECT_TRUE(LiesSideways(TurnQuarters(Cells, 1), 128));
    EXPECT_TRUE(LiesSideways(TurnQuarters(Cells, 3), 128));
    // Set close, a monospaced font's letters touch and its columns show runs
    // of cells, blank only where every line has a space, as unevenly as the
    // spaces fall: many times thicker than a line, and no lines. Runs of 7,
    // 10, 10, 12 and 35 cells of 7 columns, on 26 lines.
    GreyImage Close(600, 620, 255);
    for (int L = 0; L < 26; ++L) {
        int32_t X = 20;
        for (const int Run : {7, 10, 10, 12, 35}) {
            for (int I = 0; I < Run; ++I, X += 7)
                Fill(Close, X, 20 + L * 22 + (I % 2 ? 4 : 0), X + 7, 32 + L * 22 + (I % 3 ? 0 : 3), 0);
            X += 7; // a space on every line
        }
    }
    for (const int Quarters : {0, 1, 2, 3}) {
        const GreyImage Page = TurnQuarters(Close, Quarters);
        EXPECT_EQ(LiesSideways(Page, 128), Quarters % 2 == 1) << "close cells " << Quarters;
    }
    // Taking a small turn into account keeps what the rows and columns tell
    // of level pages: cells level stay, cells on their side turn.
    for (const int Quarters : {0, 1, 2, 3}) {
        const GreyImage Page = TurnQuarters(Cells, Quarters);
        EXPECT_EQ(LiesSideways(Page, CountInk(Page, 128), 128, 255), Quarters % 2 == 1) << Quarters;
    }
    for (const double Degrees : {-2.5, 2.5}) {
        const GreyImage Page = Turned(Lines(1000, 300, 12, true), Degrees);
        EXPECT_FALSE(LiesSideways(Page, CountInk(Page, 128), 128, 255)) << Degrees;
    }

    // Turned a quarter back, the sideways pages stand up or hang down.
    EXPECT_FALSE(HangsUpsideDown(TurnQuarters(TurnQuarters(Level, 3), 1), 128));
    EXPECT_TRUE(HangsUpsideDown(TurnQuarters(TurnQuarters(Level, 1), 1), 128));

    EXPECT_FALSE(HangsUpsideDown(TurnQuarters(Lines(400, 60, 1), 2), 128)) << "one line tells too little";
    // One line shows no lines either way and stays as it is; so do capitals
    // alone, with nothing above or below their band.
    EXPECT_FALSE(LiesSideways(Lines(400, 60, 1), 128));
    EXPECT_FALSE(LiesSideways(TurnQuarters(Lines(400, 60, 1), 1), 128));
    GreyImage Capitals(300, 200, 255);
    for (int L = 0; L < 6; ++L)
        for (int32_t X = 20; X + 4 <= 280; X += 7)
            Fill(Capitals, X, 20 + L * 22, X + 4, 32 + L * 22, 0);
    EXPECT_FALSE(HangsUpsideDown(Capitals, 128));
    EXPECT_FALSE(HangsUpsideDown(TurnQuarters(Capitals, 2), 128));
}

// Pixels of Page darker than Level.
size_t InkBelow(const GreyImage& Page, int Level)
{
    return size_t(std::count_if(Page.Pixels.begin(), Page.Pixels.end(), [&](uint8_t V) { return V < Level; }));
}

TEST(Deskew, ARotatedPageIsBinarisedNearItsStrokesWidth)
{
    // ImageMagick's label turned 2 degrees: the edges of its strokes grey,
    // and turned level again, grey once more.
    const auto Image =
        jex::io::LoadImageFile(std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/imagemagick-dejavu-sans-16-harbour-turn2.png");
    const GreyImage Source = LuminanceOf(*Image);
    const uint8_t SourceLevel = OtsuLevelOf(Source);
    const double Skew = EstimateSkew(Source, SourceLevel);
    ASSERT_NEAR(Skew, 2.0, 0.1);
    const GreyImage Back = Rotate(Source, Rotation(Source.Width, Source.Height, Skew), 255);
    const double Ink = double(InkBelow(Source, SourceLevel));
    const uint8_t Otsu = OtsuLevelOf(Back), Chosen = RotatedLevelOf(Source, SourceLevel, Back);
    // Otsu's level on the level copy takes much of that grey for ink and
    // thickens every stroke (here by 7 %); the chosen one keeps near the
    // ink the page came with.
    EXPECT_GT(double(InkBelow(Back, Otsu)), 1.05 * Ink);
    EXPECT_LT(Chosen, Otsu);
    EXPECT_LT(double(InkBelow(Back, Chosen)), 1.1 * Ink);
    EXPECT_GT(double(InkBelow(Back, Chosen)), 0.95 * Ink);
    // A page without ink has nothing to keep: Otsu's level.
    const GreyImage Blank(100, 50, 230);
    EXPECT_EQ(RotatedLevelOf(Blank, 128, Blank), OtsuLevelOf(Blank));
}

TEST(TurnedLevel, LevelsAroundTheOneThatKeepsTheStrokesWidth)
{
    struct Case {
        uint8_t Level, Ground;
        std::vector<uint8_t> Want;
    };
    const Case Cases[] = {
        {170, 255, {140, 150, 160, 170, 180, 190}},
        // Kept above 0 and below the ground, each once.
        {20, 255, {1, 10, 20, 30, 40}},
        {10, 255, {1, 10, 20, 30}},
        {240, 250, {210, 220, 230, 240, 249}},
        {249, 250, {219, 229, 239, 249}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TurnedLevelsOf(C.Level, C.Ground), C.Want) << int(C.Level) << " on " << int(C.Ground);
}

} // namespace
