// Preparing a page: regions, polarity, quarter turns, skew, half turns and
// the level of a noisy region, in that order, as each later step reads a
// dark-on-light, level region best.
#include "PagePreparation.h"

#include "ScanNoise.h"
#include "TextRegions.h"

#include <algorithm>
#include <cmath>

namespace jex::reader {

namespace {

GreyImage Cut(const GreyImage& Page, const rtl::TRect& R)
{
    GreyImage Out(R.Right - R.Left, R.Bottom - R.Top);
    for (int32_t Y = 0; Y < Out.Height; ++Y)
        std::copy_n(Page.Row(R.Top + Y) + R.Left, size_t(Out.Width), Out.Row(Y));
    return Out;
}

void Paint(GreyImage& Page, const rtl::TRect& R, uint8_t Grey)
{
    for (int32_t Y = std::max(0, R.Top); Y < std::min(Page.Height, R.Bottom); ++Y)
        for (int32_t X = std::max(0, R.Left); X < std::min(Page.Width, R.Right); ++X)
            Page.At(X, Y) = Grey;
}

void Invert(GreyImage& Page)
{
    for (uint8_t& P : Page.Pixels)
        P = uint8_t(255 - P);
}

} // namespace

rtl::TRect PreparedRegion::ToImage(const rtl::TRect& R) const
{
    // The corners of the rectangle's pixels, back through every step.
    double MinX = 1e18, MinY = 1e18, MaxX = -1e18, MaxY = -1e18;
    const std::pair<double, double> Corners[] = {
        {R.Left, R.Top}, {R.Right + 1.0, R.Top}, {R.Left, R.Bottom + 1.0}, {R.Right + 1.0, R.Bottom + 1.0}};
    const bool Swap = Quarters % 2 == 1;
    const int32_t TurnedWidth = Swap ? CutHeight : CutWidth, TurnedHeight = Swap ? CutWidth : CutHeight;
    for (auto [X, Y] : Corners) {
        if (Turn)
            std::tie(X, Y) = Turn->ToSource(X, Y);
        X = std::clamp(X, 0.0, double(TurnedWidth));
        Y = std::clamp(Y, 0.0, double(TurnedHeight));
        // Edges of pixels, not pixels: a quarter turn of a corner point.
        double SX = X, SY = Y;
        switch (Quarters) {
        case 1: SX = Y, SY = CutHeight - X; break;
        case 2: SX = CutWidth - X, SY = CutHeight - Y; break;
        case 3: SX = CutWidth - Y, SY = X; break;
        default: break;
        }
        MinX = std::min(MinX, SX), MaxX = std::max(MaxX, SX);
        MinY = std::min(MinY, SY), MaxY = std::max(MaxY, SY);
    }
    rtl::TRect Out;
    Out.Left = std::clamp(Left + int32_t(std::floor(MinX + 1e-6)), 0, std::max(0, ImageWidth - 1));
    Out.Top = std::clamp(Top + int32_t(std::floor(MinY + 1e-6)), 0, std::max(0, ImageHeight - 1));
    Out.Right = std::clamp(Left + int32_t(std::ceil(MaxX - 1e-6)) - 1, Out.Left, std::max(0, ImageWidth - 1));
    Out.Bottom = std::clamp(Top + int32_t(std::ceil(MaxY - 1e-6)) - 1, Out.Top, std::max(0, ImageHeight - 1));
    return Out;
}

PreparedPage PreparePage(const TjexImage& Image, const std::optional<rtl::TRect>& Area, bool LightOnDark)
{
    PreparedPage Page;
    const int32_t W = Image.GetWidth(), H = Image.GetHeight();
    rtl::TRect Within{0, 0, W, H};
    if (Area) {
        Within = rtl::TRect{std::clamp(Area->Left, 0, W), std::clamp(Area->Top, 0, H), std::clamp(Area->Right, 0, W),
                            std::clamp(Area->Bottom, 0, H)};
        if (Within.Left >= Within.Right || Within.Top >= Within.Bottom)
            return Page;
    }
    // Only the part asked for: a sample line of a large page costs a line.
    GreyImage Grey = LuminanceOf(Image, Within);
    const auto Regions = FindTextRegions(Grey);
    if (Regions.empty())
        return Page;
    for (const auto& R : Regions) {
        PreparedRegion P;
        P.Inverted = LightOnDark || R.LightOnDark;
        P.Left = Within.Left + R.Rect.Left;
        P.Top = Within.Top + R.Rect.Top;
        P.ImageWidth = Image.GetWidth();
        P.ImageHeight = Image.GetHeight();
        const bool Whole = R.Rect.Left == 0 && R.Rect.Top == 0 && R.Rect.Right == Grey.Width &&
                           R.Rect.Bottom == Grey.Height;
        // The one region of the whole page is the page itself: no copy.
        GreyImage Part = Regions.size() == 1 && Whole ? std::move(Grey) : Cut(Grey, R.Rect);
        for (const auto& B : R.Blank)
            Paint(Part, rtl::TRect{B.Left - R.Rect.Left, B.Top - R.Rect.Top, B.Right - R.Rect.Left,
                                   B.Bottom - R.Rect.Top},
                  R.Ground);
        uint8_t Ground = R.Ground;
        if (P.Inverted) {
            Invert(Part);
            Ground = uint8_t(255 - Ground);
        }
        const bool Noisy = R.Noise >= NoisyGround;
        P.CutWidth = Part.Width;
        P.CutHeight = Part.Height;
        const uint8_t Level = OtsuLevelOf(Part);
        // One count of the ink for every test of the part as it stands.
        InkProfiles Ink = CountInk(Part, Level);
        if (LiesSideways(Part, Ink, Level, Ground))
            P.Quarters = 1;
        GreyImage Turned = P.Quarters ? TurnQuarters(Part, P.Quarters) : GreyImage();
        const GreyImage* Ready = P.Quarters ? &Turned : &Part;
        if (P.Quarters)
            Ink = CountInk(*Ready, Level);
        P.Skew = EstimateSkew(Ink);
        GreyImage Rotated;
        if (P.Skew != 0.0) {
            P.Turn.emplace(Ready->Width, Ready->Height, P.Skew);
            Rotated = Rotate(*Ready, *P.Turn, Ground);
            Ready = &Rotated;
            Ink = CountInk(*Ready, Level);
        }
        if (HangsUpsideDown(Ink, P.Turn.has_value())) {
            // A half turn keeps a line's slope: the same rotation follows.
            P.Quarters += 2;
            Turned = TurnQuarters(Part, P.Quarters);
            Ready = &Turned;
            if (P.Turn) {
                Rotated = Rotate(Turned, *P.Turn, Ground);
                Ready = &Rotated;
            }
        }
        if (Regions.size() == 1 && Whole && !P.Inverted && R.Noise < NoisyGround && P.Quarters == 0 && !P.Turn &&
            R.Blank.empty())
            return Page;
        // Turned level, a region's strokes came out wider at Otsu's level;
        // how much of their spread grey is ink its sample's reading tells.
        // A noisy region's level is chosen below, on its sharpened strokes.
        if (P.Turn && !Noisy) {
            P.Level = RotatedLevelOf(Part, Level, *Ready);
            P.Levels = TurnedLevelsOf(*P.Level, Ground);
            P.SampleRepaired = false;
        }
        GreyImage Sharp;
        if (Noisy) {
            Sharp = Sharpened(*Ready);
            DarkenHairlines(Sharp, Ground, Level);
            Ready = &Sharp;
            P.Level = StrokeLevelOf(*Ready, Ground, Level);
            P.Levels = StrokeLevelsOf(*Ready, Ground, Level);
        }
        P.Image = ToPaletteImage(*Ready);
        Page.Regions.push_back(std::move(P));
    }
    Page.AsIs = false;
    return Page;
}

} // namespace jex::reader
