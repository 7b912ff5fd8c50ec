// The word-gap rule: letter gaps and word gaps as two clusters of a line's
// gaps, with the line's height deciding when a split is real.
#include "WordGaps.h"

#include "Tuning.h"

#include <algorithm>
#include <cmath>

namespace jex::reader {

namespace {

using namespace wordgaps;

int32_t Share(int32_t Height, int32_t Num, int32_t Den)
{
    return int32_t((int64_t(Height) * Num + Den - 1) / Den);
}

} // namespace

std::vector<int32_t> GlyphGaps(const std::vector<rtl::TRect>& Glyphs)
{
    std::vector<int32_t> Gaps;
    for (size_t I = 1; I < Glyphs.size(); ++I)
        Gaps.push_back(int32_t(std::clamp<int64_t>(int64_t(Glyphs[I].Left) - Glyphs[I - 1].Right - 1, INT32_MIN,
                                                   INT32_MAX)));
    return Gaps;
}

std::vector<bool> WordBreaks(const std::vector<int32_t>& Gaps, int32_t LineHeight, int32_t GlyphWidth, double Cell)
{
    const int32_t H = std::max(LineHeight, 1);
    // Without a clear second cluster only plainly wide gaps part words.
    int32_t Threshold = Share(H, WideNum, WideDen);

    std::vector<int32_t> Sorted(Gaps);
    std::sort(Sorted.begin(), Sorted.end());
    // Of the splits of the sorted gaps into letter gaps and word gaps that
    // are clear enough to be real, the one with the largest variance between
    // the two sides (Otsu's rule on one dimension). The best split overall
    // can be a false one: two-pixel letter gaps beside one-pixel ones at 12
    // pixels, with the word gaps at 3 and 4 above them.
    const size_t N = Sorted.size();
    std::vector<double> Prefix(N + 1, 0.0);
    for (size_t I = 0; I < N; ++I)
        Prefix[I + 1] = Prefix[I] + Sorted[I];
    const int64_t Clear = std::max<int64_t>(1, H / ClearDen);
    const size_t Touches = size_t(std::count_if(Sorted.begin(), Sorted.end(), [](int32_t G) { return G <= 0; }));
    const bool Touching = N > 0 && Touches * TouchingDen >= N * TouchingNum;
    // The best real split of the Count narrowest gaps: how many gaps stand
    // below it, or 0 for none.
    auto BestSplit = [&](size_t Count) {
        double Best = -1;
        size_t Split = 0;
        for (size_t K = 1; K < Count; ++K) {
            if (Sorted[K] == Sorted[K - 1])
                continue;
            const double M0 = Prefix[K] / double(K), M1 = (Prefix[Count] - Prefix[K]) / double(Count - K);
            const double Between = double(K) * double(Count - K) * (M1 - M0) * (M1 - M0);
            const int64_t Letter = Sorted[K - 1], Word = Sorted[K];
            // On a line of touching letters, set tight, the word gaps shrink
            // with the letter gaps by the spacing, whatever the size: columns
            // enough to stand above the letter gaps' rounding, and never more
            // than a plain line needs.
            const int32_t Plain = Share(H, MinWordNum, MinWordDen);
            const int32_t MinWord = Touching ? std::min(Plain, TouchingMinWord) : Plain;
            const int32_t ApartShare = Touching ? TouchingWordDen : ApartDen;
            // Three word gaps or more, each beside two letter gaps or more, are a
            // line of words, not one word with a wide gap beside an r: small
            // serif text rounds its letter and word gaps closer than a fifth.
            const bool Words =
                !Touching && Count - K >= SeveralWordGaps && K >= LetterGapsPerWordGap * (Count - K);
            const double Apart = M1 - M0;
            const bool Real =
                Word >= MinWord && Word - Letter >= Clear &&
                (Apart * ApartShare >= double(H) * ApartNum || (Words && Apart * WordsApartDen >= double(H)));
            if (Real && Between > Best) {
                Best = Between;
                Split = K;
            }
        }
        return Split;
    };
    if (const size_t Split = BestSplit(N); Split > 0) {
        Threshold = Sorted[Split];
        // Gaps wide enough to part words on their own can be a column's: the
        // descriptions beside a manual's options, amounts set out at a tab.
        // Fewer of them than of the word gaps a real split below finds, they
        // are not the line's word gaps but wider still. Beside the full stops
        // of a fixed-pitch line the gaps are wide too, but fewer than its
        // word gaps above them. A column is wider than the line's glyphs, as
        // a word gap is not, even in a monospaced face, and it stands well
        // clear of the widest gap below it.
        if (Threshold >= Share(H, WideNum, WideDen) && GlyphWidth > 0 &&
            int64_t(Threshold) * ColumnDen >= int64_t(GlyphWidth) * ColumnNum &&
            int64_t(Threshold) * ColumnGapDen >= int64_t(Sorted[Split - 1]) * ColumnGapNum)
            if (const size_t Below = BestSplit(Split); Below > 0 && Split - Below > N - Split)
                Threshold = Sorted[Below];
    }
    // A line of a monospaced page's face, its glyphs about a cell wide, parts
    // words at every blank a whole pitch wide (the cell and the line's median
    // gap, a letter gap), once its own split shows word gaps that wide: a
    // word gap is a pitch and a letter gap, and a list's single spaces beside
    // its columns of figures ("Brass hinges     12    3.40") are no smaller
    // for being few.
    if (Cell > 0.0 && GlyphWidth > 0 && N > 0 && double(GlyphWidth) * CellWidthDen >= Cell * CellWidthNum &&
        double(GlyphWidth) * CellWidthNum <= Cell * CellWidthDen) {
        const double Pitch = Cell + std::max(0, Sorted[N / 2]);
        if (double(Threshold) > Pitch)
            Threshold = int32_t(std::ceil(Pitch));
    }
    std::vector<bool> Breaks;
    Breaks.reserve(Gaps.size());
    for (const int32_t G : Gaps)
        Breaks.push_back(G >= Threshold);
    return Breaks;
}

} // namespace jex::reader
