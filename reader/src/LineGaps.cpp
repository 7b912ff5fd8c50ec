#include "LineGaps.h"

#include "GlyphPairs.h"
#include "Median.h"
#include "Tuning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace jex::reader {

// A tail below the baseline can reach under a neighbour and hide a gap, so a letter that goes
// below it is measured by its ink down to the baseline only. Other glyphs keep their box's
// columns. Each box gives one entry, so indices match those of Rects.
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
            // With the baseline above the box, Last is the row before its top and the loop reads
            // nothing.
            const int32_t Last = int32_t(std::max<int64_t>(Baseline, int64_t(R.Top) - 1));
            for (int32_t Y = R.Top; Y <= Last; ++Y) {
                const uint8_t* Row = Image.GetScanLine(Y);
                for (int32_t X = R.Left; X <= R.Right; ++X)
                    if (Row[X] == Ink) {
                        Left = std::min(Left, X);
                        Right = std::max(Right, X);
                    }
            }
            // Without ink the limits stay crossed and the box's own columns stand.
            if (Left <= Right)
                C = {Left, Right};
        }
        Out.push_back(C);
    }
    return Out;
}

// Ranges ending at 10 and starting at 14 have 3 blank columns between them; touching glyphs give 0
// and overlapping ones a negative gap. Fewer than two glyphs give no gaps.
std::vector<int32_t> GapsBetween(const std::vector<GlyphColumns>& Columns)
{
    std::vector<int32_t> Gaps;
    for (size_t I = 1; I < Columns.size(); ++I)
        Gaps.push_back(int32_t(std::clamp<int64_t>(int64_t(Columns[I].Left) - Columns[I - 1].Right - 1,
                                                   std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max())));
    return Gaps;
}

namespace {

bool IsXHeightLetter(char16_t C)
{
    return std::u16string_view(u"acemnorsuvwxz").find(C) != std::u16string_view::npos;
}

bool IsLetterOrDigitCode(char16_t C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

} // namespace

// The arm of an f hangs over the next glyph and makes the gap look too small. The stem is looked
// for low in the letter, and a share of what the ink reaches beyond it is added to the gap.
void OpenGapsUnderArms(std::vector<int32_t>& Gaps, const TjexImage& Image, uint8_t Ink,
                       const std::vector<TRect>& Rects, const std::vector<GlyphColumns>& Columns,
                       std::u16string_view Characters, int64_t Baseline)
{
    const size_t N = std::min({Rects.size(), Columns.size(), Characters.size(), Gaps.size() + 1});
    if (Baseline < 0 || Baseline >= Image.GetHeight() || N < 2)
        return;
    std::vector<int64_t> Heights;
    // Only letters standing exactly on the baseline vote, so a badly cut box does not distort the
    // height.
    for (size_t I = 0; I < N; ++I)
        if (IsXHeightLetter(Characters[I]) && Rects[I].Bottom == Baseline && Rects[I].Top <= Baseline)
            Heights.push_back(Baseline - Rects[I].Top + 1);
    if (Heights.empty())
        return;
    std::nth_element(Heights.begin(), Heights.begin() + std::ptrdiff_t(Heights.size() / 2), Heights.end());
    // An even count takes the upper of the two middle heights. With an x-height of 20 and the
    // baseline at row 100, the rows searched are 90 to 95.
    const int64_t XHeight = Heights[Heights.size() / 2];
    // Rows between a quarter and a half of the x-height up: above a serif's
    // foot, below the bar.
    const int64_t First = Baseline - XHeight / 2, Last = Baseline - std::max<int64_t>(XHeight / 4, 1);
    for (size_t I = 0; I + 1 < N; ++I) {
        // The last character of the left glyph and the first of the right one decide, so a joined
        // glyph ending in f counts as well.
        const std::u16string Left = Spelled(Characters[I]), Right = Spelled(Characters[I + 1]);
        if (Left.empty() || Left.back() != u'f' || Right.empty() || !IsLetterOrDigitCode(Right.front()))
            continue;
        const TRect& R = Rects[I];
        if (R.Left < 0 || R.Left > R.Right || R.Right >= Image.GetWidth())
            continue;
        int32_t Stem = std::numeric_limits<int32_t>::min();
        // Each row is searched from the right and only as far as the best column so far, so Stem
        // ends as the rightmost ink of all these rows.
        for (int64_t Y = std::max<int64_t>({First, R.Top, 0}); Y <= std::min<int64_t>(Last, R.Bottom); ++Y) {
            const uint8_t* Row = Image.GetScanLine(int32_t(Y));
            for (int32_t X = R.Right; X > Stem && X >= R.Left; --X)
                if (Row[X] == Ink) {
                    Stem = X;
                    break;
                }
        }
        if (Stem == std::numeric_limits<int32_t>::min() || Columns[I].Right <= Stem)
            continue;
        const int64_t Widen = (int64_t(Columns[I].Right) - Stem) * linegaps::ArmShareNum / linegaps::ArmShareDen;
        Gaps[I] = int32_t(std::clamp<int64_t>(int64_t(Gaps[I]) + Widen, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
    }
}

namespace {

bool IsDigit(char16_t C)
{
    return C >= u'0' && C <= u'9';
}

} // namespace

// Half of what a 1 is narrower than the typical digit, which is the extra room on each side of it.
// Medians of 4 and 10 give 3, provided a difference of 6 reaches the minimum.
double TabularOneRoom(const std::vector<int32_t>& OneWidths, const std::vector<int32_t>& DigitWidths)
{
    if (OneWidths.empty() || DigitWidths.empty())
        return 0.0;
    const double Narrower = Median(DigitWidths) - Median(OneWidths);
    return Narrower >= linegaps::TabularOneMinNarrower ? Narrower / 2.0 : 0.0;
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
        // The room is summed before rounding down: at 2.5, a gap between two 1s loses 5, while one
        // beside a single 1 loses 2.
        Gaps[I] -= int32_t(std::floor(Off));
    }
}

namespace {

using namespace linegaps;

double InkWidth(const GlyphColumns& C)
{
    return double(C.Right) - C.Left + 1;
}

double CentreDistance(const GlyphColumns& A, const GlyphColumns& B)
{
    return (double(B.Left) + B.Right - A.Left - A.Right) / 2;
}

} // namespace

// Tells fixed-pitch print by its centre distances: there a narrow glyph stands as far from its
// neighbours as a wide one, while in proportional print it stands closer. The result is the median
// ink width, not the pitch, and 0 where the evidence is too thin or speaks against it.
double MonospaceWidth(const std::vector<std::vector<GlyphColumns>>& Lines)
{
    std::vector<double> Distances, Widths;
    for (const auto& Line : Lines)
        for (size_t I = 0; I < Line.size(); ++I) {
            Widths.push_back(InkWidth(Line[I]));
            if (I > 0)
                Distances.push_back(CentreDistance(Line[I - 1], Line[I]));
        }
    if (Distances.size() < MonospaceMinPairs)
        return 0.0;
    // These medians cover all pairs, word spaces included, and serve only as the yardstick for
    // sorting the pairs in the second pass.
    const double Typical = Median(Distances), Width = Median(Widths);
    // Neighbours in one word, all of them, those with a narrow glyph, and
    // those of two glyphs of about the median width (a touching pair fills
    // two cells).
    std::vector<double> InWords, Narrow, Wide;
    for (const auto& Line : Lines)
        for (size_t I = 1; I < Line.size(); ++I) {
            const double D = CentreDistance(Line[I - 1], Line[I]);
            if (!(D < InWordDistance * Typical))
                continue;
            InWords.push_back(D);
            const double A = InkWidth(Line[I - 1]), B = InkWidth(Line[I]);
            // A pair with an overly wide glyph and no narrow one goes into neither list, but still
            // counts in InWords.
            if (A < NarrowShare * Width || B < NarrowShare * Width)
                Narrow.push_back(D);
            else if (A <= InWordDistance * Width && B <= InWordDistance * Width)
                Wide.push_back(D);
        }
    if (InWords.size() < MonospaceMinPairs || Narrow.size() < MonospaceMinNarrowPairs ||
        Wide.size() < MonospaceMinNarrowPairs)
        return 0.0;
    const double Cell = Median(InWords);
    std::vector<double> Deviations;
    for (const double D : InWords)
        Deviations.push_back(std::abs(D - Cell));
    // A median of deviations lets a few odd pairs pass without spoiling an even pitch.
    const bool Even = Median(Deviations) <= MonospaceSpread * Cell;
    return Even && Median(Narrow) >= NarrowDistance * Median(Wide) ? Width : 0.0;
}

// Takes from each gap the half of both cells' unused width that faces it. At a width of 10, glyphs
// 4 and 10 wide leave (6 + 0) / 2 = 3, so a gap of 5 becomes 2. A glyph wider than its cells makes
// its share negative.
void DiscountCellRoom(std::vector<int32_t>& Gaps, const std::vector<GlyphColumns>& Columns,
                      std::u16string_view Characters, double Width)
{
    if (!(Width > 0.0))
        return;
    // A glyph spelled with two characters fills two cells; one with no known character counts as
    // one.
    auto Cells = [&](size_t I) {
        return I < Characters.size() ? double(std::max<size_t>(Spelled(Characters[I]).size(), 1)) : 1.0;
    };
    for (size_t I = 0; I < Gaps.size() && I + 1 < Columns.size(); ++I) {
        const double Room = (Cells(I) * Width - InkWidth(Columns[I]) + Cells(I + 1) * Width - InkWidth(Columns[I + 1])) / 2;
        Gaps[I] = int32_t(std::clamp<double>(std::round(double(Gaps[I]) - Room), std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
    }
}

} // namespace jex::reader
