#include "LineGaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace jex::tools {

std::vector<GlyphColumns> ColumnsOnAndAboveBaseline(const TjexImage& Image, uint8_t Ink,
                                                    const std::vector<TRect>& Rects,
                                                    std::u16string_view Characters, int64_t Baseline)
{
    std::vector<GlyphColumns> Out;
    Out.reserve(Rects.size());
    for (size_t I = 0; I < Rects.size(); ++I) {
        const TRect& R = Rects[I];
        GlyphColumns C{R.Left, R.Right};
        const char16_t Ch = I < Characters.size() ? Characters[I] : 0;
        const bool Letter = (Ch >= u'a' && Ch <= u'z') || (Ch >= u'A' && Ch <= u'Z');
        const bool Inside = Letter && R.Left >= 0 && R.Top >= 0 && R.Left <= R.Right && R.Top <= R.Bottom &&
                            R.Right < Image.GetWidth() && R.Bottom < Image.GetHeight();
        if (Baseline >= 0 && Inside && Baseline < R.Bottom) {
            int32_t Left = std::numeric_limits<int32_t>::max(), Right = std::numeric_limits<int32_t>::min();
            // A baseline above the rectangle gives Top - 1, so the loop does not run and the full
            // width stays.
            const int32_t Last = int32_t(std::max<int64_t>(Baseline, int64_t(R.Top) - 1));
            for (int32_t Y = R.Top; Y <= Last; ++Y) {
                const uint8_t* Row = Image.GetScanLine(Y);
                for (int32_t X = R.Left; X <= R.Right; ++X)
                    if (Row[X] == Ink) {
                        Left = std::min(Left, X);
                        Right = std::max(Right, X);
                    }
            }
            if (Left <= Right)
                C = {Left, Right};
        }
        Out.push_back(C);
    }
    return Out;
}

std::vector<int32_t> GapsBetween(const std::vector<GlyphColumns>& Columns)
{
    std::vector<int32_t> Gaps;
    // Right is inclusive: columns ending at 10 and starting at 13 leave 2 blank ones. Overlapping
    // glyphs give a negative gap.
    for (size_t I = 1; I < Columns.size(); ++I)
        Gaps.push_back(int32_t(std::clamp<int64_t>(int64_t(Columns[I].Left) - Columns[I - 1].Right - 1,
                                                   std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max())));
    return Gaps;
}

namespace {

double Median(std::vector<int32_t> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t N = Values.size();
    return N % 2 ? Values[N / 2] : (double(Values[N / 2 - 1]) + Values[N / 2]) / 2.0;
}

bool IsDigit(char16_t C)
{
    return C >= u'0' && C <= u'9';
}

} // namespace

// Half the difference of the medians is the blank on each side of a "1": digits 10 wide and ones 6
// wide give 2.0. Differences under 2 count as none, as do missing samples.
double TabularOneRoom(const std::vector<int32_t>& OneWidths, const std::vector<int32_t>& DigitWidths)
{
    if (OneWidths.empty() || DigitWidths.empty())
        return 0.0;
    const double Narrower = Median(DigitWidths) - Median(OneWidths);
    return Narrower >= 2.0 ? Narrower / 2.0 : 0.0;
}

void DiscountTabularOnes(std::vector<int32_t>& Gaps, std::u16string_view Characters, double Room)
{
    if (!(Room > 0.0))
        return;
    auto Figure = [](char16_t C) { return IsDigit(C) || C == u'.' || C == u','; };
    for (size_t I = 0; I < Gaps.size() && I + 1 < Characters.size(); ++I) {
        const char16_t A = Characters[I], B = Characters[I + 1];
        double Off = 0.0;
        if (A == u'1' && Figure(B))
            Off += Room;
        if (B == u'1' && Figure(A))
            Off += Room;
        // Both sides are summed before rounding down: with a Room of 1.5, "11" loses 3 columns and
        // "12" loses 1.
        Gaps[I] -= int32_t(std::floor(Off));
    }
}

} // namespace jex::tools
