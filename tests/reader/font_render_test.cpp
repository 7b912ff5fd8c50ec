// The ways of drawing that other renderers use, as FontRender draws them:
// hinting modes, gamma, stem darkening and vertical phases each change the
// drawing in their own direction.
#include "FontRender.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace jex;
using namespace jex::reader;

namespace {

struct Ink {
    int64_t Total = 0;   // coverage summed over the image
    int64_t Pixels = 0;  // pixels with any coverage
    int32_t Top = -1;    // first row with ink
    int32_t Bottom = -1; // last row with ink
};

Ink InkOf(const TjexImage& Image)
{
    Ink I;
    for (int32_t Y = 0; Y < Image.GetHeight(); ++Y) {
        const uint8_t* Row = Image.GetScanLine(Y);
        for (int32_t X = 0; X < Image.GetWidth(); ++X)
            if (Row[X] != 255) {
                I.Total += 255 - Row[X];
                ++I.Pixels;
                I.Bottom = Y;
                if (I.Top < 0)
                    I.Top = Y;
            }
    }
    return I;
}

bool SameImage(const TjexImage& A, const TjexImage& B)
{
    if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight())
        return false;
    for (int32_t Y = 0; Y < A.GetHeight(); ++Y)
        for (int32_t X = 0; X < A.GetWidth(); ++X)
            if (A.GetScanLine(Y)[X] != B.GetScanLine(Y)[X])
                return false;
    return true;
}

const std::u32string Text = U"Rag hm";

} // namespace

TEST(FontRender, EachWayOfDrawingGivesItsOwnDrawing)
{
    const FontRenderer Font("DejaVu Sans", 12);
    const auto Plain = Font.Render(Text);
    const Ink P = InkOf(*Plain.Image);
    struct Case {
        const char* What;
        RenderStyle Style;
    };
    auto With = [](auto Set) {
        RenderStyle S;
        Set(S);
        return S;
    };
    const Case Cases[] = {
        {"no hinting", With([](RenderStyle& S) { S.Hint = Hinting::None; })},
        {"the font's own hints", With([](RenderStyle& S) { S.Hint = Hinting::Native; })},
        {"the auto-hinter", With([](RenderStyle& S) { S.Hint = Hinting::Auto; })},
        {"gamma", With([](RenderStyle& S) { S.Gamma = 1.8; })},
        {"stem darkening", With([](RenderStyle& S) { S.Embolden = 24; })},
        {"half a row down", With([](RenderStyle& S) { S.SubpixelShiftY = 32; })},
    };
    for (const auto& C : Cases) {
        const auto R = Font.Render(Text, C.Style);
        EXPECT_FALSE(SameImage(*R.Image, *Plain.Image)) << C.What;
        // The text stays where it is: the same characters on the same line.
        EXPECT_EQ(R.Chars.size(), Plain.Chars.size()) << C.What;
        EXPECT_EQ(R.Baselines, Plain.Baselines) << C.What;
    }
    // The defaults (light hinting) are the plain drawing.
    EXPECT_TRUE(SameImage(*Font.Render(Text, RenderStyle{}).Image, *Plain.Image));

    // Gamma darkens edge pixels only: the same pixels, more coverage.
    const Ink G = InkOf(*Font.Render(Text, Cases[3].Style).Image);
    EXPECT_EQ(G.Pixels, P.Pixels);
    EXPECT_GT(G.Total, P.Total);
    // Stem darkening widens the strokes: more pixels and more coverage.
    const Ink E = InkOf(*Font.Render(Text, Cases[4].Style).Image);
    EXPECT_GT(E.Pixels, P.Pixels);
    EXPECT_GT(E.Total, P.Total * 11 / 10);
    // Half a row down, the ink reaches one row further down, no higher.
    const Ink D = InkOf(*Font.Render(Text, Cases[5].Style).Image);
    EXPECT_EQ(D.Bottom, P.Bottom + 1);
    EXPECT_GE(D.Top, P.Top);
}

TEST(FontRender, OutOfRangeStylesAreClampedNotRefused)
{
    const FontRenderer Font("DejaVu Sans", 12);
    RenderStyle Wild;
    Wild.SubpixelShiftY = 1000;
    Wild.Embolden = -5;
    Wild.Gamma = 0.0;
    RenderStyle Clamped;
    Clamped.SubpixelShiftY = 63;
    EXPECT_TRUE(SameImage(*Font.Render(Text, Wild).Image, *Font.Render(Text, Clamped).Image));
}
