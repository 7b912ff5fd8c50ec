// Baseline and x-height of a line from its glyphs.
#include "LineMetrics.h"

#include "GlyphPairs.h"
#include "Median.h"
#include "Tuning.h"

#include <algorithm>
#include <cmath>

namespace jex::reader {

namespace {

using namespace metrics;

double Centre(const rtl::TRect& R)
{
    return (double(R.Left) + double(R.Right)) / 2.0;
}

} // namespace

std::optional<LineMetrics> MeasureBaseline(const std::vector<LineSample>& Samples)
{
    std::vector<const LineSample*> On;
    std::vector<double> Heights;
    for (const auto& S : Samples)
        if (S.OnBaseline) {
            On.push_back(&S);
            Heights.push_back(double(S.Rect.Bottom) - S.Rect.Top + 1);
        }
    if (On.empty())
        return std::nullopt;
    LineMetrics M;
    // Theil and Sen's slope: the median over pairs, robust to the few glyphs
    // that end a row higher or lower.
    const double Span = SlopeSpan * Median(Heights);
    std::vector<const LineSample*> Spread;
    for (size_t I = 0; I < On.size(); I += (On.size() + MaxSlopeGlyphs - 1) / MaxSlopeGlyphs)
        Spread.push_back(On[I]);
    std::vector<double> Slopes;
    for (size_t I = 0; I < Spread.size(); ++I)
        for (size_t J = I + 1; J < Spread.size(); ++J) {
            const double Dx = Centre(Spread[J]->Rect) - Centre(Spread[I]->Rect);
            if (std::abs(Dx) >= Span)
                Slopes.push_back((double(Spread[J]->Rect.Bottom) - Spread[I]->Rect.Bottom) / Dx);
        }
    // The offset of the line at a slope, and how far the glyphs' bottoms lie
    // from it in all.
    auto Fit = [&](double Slope, double& Offset) {
        std::vector<double> Offsets;
        for (const LineSample* S : On)
            Offsets.push_back(double(S->Rect.Bottom) - Slope * Centre(S->Rect));
        Offset = Median(Offsets);
        double Off = 0.0;
        for (const double O : Offsets)
            Off += std::abs(O - Offset);
        return Off;
    };
    const double Level = Fit(0.0, M.Baseline0);
    // A few glyphs a row lower (round letters) tilt a short line: a slope is
    // taken from enough glyphs, and only where it brings them nearer the line.
    if (On.size() >= MinSlopeGlyphs && !Slopes.empty()) {
        const double Slope = std::clamp(Median(Slopes), -MaxSlope, MaxSlope);
        double Offset = 0.0;
        if (Fit(Slope, Offset) < Level) {
            M.Slope = Slope;
            M.Baseline0 = Offset;
        }
    }
    return M;
}

std::optional<LineMetrics> MeasureLine(const std::vector<LineSample>& Samples)
{
    auto M = MeasureBaseline(Samples);
    if (!M)
        return std::nullopt;
    std::vector<double> XHeights;
    for (const auto& S : Samples)
        if (S.Top > 0.0) {
            const double Above = M->BaselineAt(Centre(S.Rect)) - S.Rect.Top + 1.0;
            if (Above > 0.0)
                XHeights.push_back(Above / S.Top);
        }
    if (XHeights.empty())
        return std::nullopt;
    M->XHeight = Median(XHeights);
    if (!(M->XHeight >= 1.0))
        return std::nullopt;
    return M;
}

bool SitsOnBaseline(char16_t C)
{
    constexpr std::u16string_view On = u"0123456789ABCDEFGHIKLMNOPRSTUVWXYZabcdefhiklmnorstuvwxz";
    return On.find(C) != std::u16string_view::npos;
}

bool IsXHeightLetter(char16_t C)
{
    return XHeightLetters.find(C) != std::u16string_view::npos;
}

std::vector<LineSample> KnownLineSamples(const std::vector<rtl::TRect>& Rects, std::u16string_view Characters)
{
    std::vector<LineSample> Samples;
    for (size_t I = 0; I < Rects.size() && I < Characters.size(); ++I) {
        const std::u16string Text = Spelled(Characters[I]);
        if (Text.empty())
            continue;
        LineSample S;
        S.Rect = Rects[I];
        S.OnBaseline = std::all_of(Text.begin(), Text.end(), SitsOnBaseline);
        S.Top = std::all_of(Text.begin(), Text.end(), IsXHeightLetter) ? 1.0 : 0.0;
        Samples.push_back(S);
    }
    return Samples;
}

} // namespace jex::reader
