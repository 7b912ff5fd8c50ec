/*
 * Tells whether a line's glyphs touch often enough to count as tight, and cuts a run of touching
 * letters into matched parts along bent seams. Seams finds the cheapest top-to-bottom path near
 * each column boundary by dynamic programming over the rows. CutAlongSeams turns the box into an
 * ink mask, keeps the seams at thin places, and runs a second dynamic programme over those places,
 * in which the ink between two seams is matched by the engine and priced. The caller's Budget is
 * drawn down by one for each match tried.
 */
#include "SeamCuts.h"

#include "Tuning.h"
#include "WordGaps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace jex::reader {

namespace {

// A seam's cost: first the ink it crosses (rows where it parts two ink
// pixels), then how often it bends, then how far it strays, so that between
// letters apart it is the straight column and through a joint the thinnest.
struct SeamCost {
    int64_t Crossed = 0;
    int64_t Bends = 0;
    int64_t Stray = 0;
    // The order is strict: a path of {0, 2, 1}, which steps aside for one row and back, beats a
    // straight one of {1, 0, 0} through a single joint.
    bool operator<(const SeamCost& O) const
    {
        if (Crossed != O.Crossed)
            return Crossed < O.Crossed;
        if (Bends != O.Bends)
            return Bends < O.Bends;
        return Stray < O.Stray;
    }
    SeamCost Plus(int64_t C, int64_t B, int64_t S) const { return {Crossed + C, Bends + B, Stray + S}; }
};

} // namespace

bool SetTight(const std::vector<GlyphResult>& Line)
{
    std::vector<TRect> Rects;
    Rects.reserve(Line.size());
    for (const auto& G : Line)
        Rects.push_back(G.Rect);
    const std::vector<int32_t> Gaps = GlyphGaps(Rects);
    // A glyph wider than high holds letters run together: a touching gap
    // of its own that the engine's glyphs do not show.
    const size_t Wide = size_t(std::count_if(Line.begin(), Line.end(), [](const GlyphResult& G) {
        return int64_t(G.Rect.Right) - G.Rect.Left > int64_t(G.Rect.Bottom) - G.Rect.Top;
    }));
    const size_t Touches =
        size_t(std::count_if(Gaps.begin(), Gaps.end(), [](int32_t G) { return G <= 0; })) + Wide;
    // The share is compared by cross-multiplying, without division. At two in five, 10 gaps of
    // which 3 touch, with 2 wide glyphs, give 5 * 5 >= 12 * 2: tight. A line without gaps is
    // refused first, as 0 >= 0 would hold.
    return !Gaps.empty() && Touches * wordgaps::TouchingDen >= (Gaps.size() + Wide) * wordgaps::TouchingNum;
}

std::vector<std::vector<int32_t>> Seams(const std::vector<uint8_t>& Ink, int32_t W, int32_t H, int32_t Reach)
{
    std::vector<std::vector<int32_t>> Out(size_t(W) + 1);
    if (W <= 0 || H <= 0 || Ink.size() < size_t(W) * size_t(H))
        return Out;
    Out[0].assign(size_t(H), 0);
    Out[size_t(W)].assign(size_t(H), W);
    // B must lie in 1 .. W - 1, as the pixels on both sides of the boundary are read; callers test
    // the range first.
    auto Crosses = [&](int32_t Y, int32_t B) {
        const size_t Row = size_t(Y) * size_t(W);
        return Ink[Row + size_t(B) - 1] && Ink[Row + size_t(B)] ? 1 : 0;
    };
    const int32_t Span = 2 * std::max(0, Reach) + 1;
    std::vector<SeamCost> Cost(static_cast<size_t>(Span)), Next(static_cast<size_t>(Span));
    std::vector<int8_t> From(size_t(Span) * size_t(H), 0);
    for (int32_t X = 1; X < W; ++X) {
        // Column B = X - Reach + K, within 1 .. W - 1 (a seam parts two columns).
        const int32_t Lo = std::max(1, X - Reach), Hi = std::min(W - 1, X + Reach);
        const int32_t Base = X - Reach;
        // Marks columns outside the box; a quarter of the type's range leaves room to add to it
        // without overflow.
        constexpr int64_t Far = std::numeric_limits<int64_t>::max() / 4;
        for (int32_t K = 0; K < Span; ++K) {
            const int32_t B = Base + K;
            Cost[size_t(K)] =
                B < Lo || B > Hi ? SeamCost{Far, 0, 0} : SeamCost{Crosses(0, B), 0, std::abs(B - X)};
        }
        for (int32_t Y = 1; Y < H; ++Y) {
            for (int32_t K = 0; K < Span; ++K) {
                const int32_t B = Base + K;
                if (B < Lo || B > Hi) {
                    Next[size_t(K)] = {Far, 0, 0};
                    continue;
                }
                int8_t Step = 0;
                // Going straight down is the default, and a bend must be strictly cheaper to
                // replace it. A column inside the box can always be reached this way, so its cost
                // stays below Far.
                SeamCost Best = Cost[size_t(K)];
                for (const int8_t D : {int8_t(-1), int8_t(1)}) {
                    const int32_t J = K + D;
                    if (J < 0 || J >= Span || Cost[size_t(J)].Crossed >= Far)
                        continue;
                    const SeamCost C = Cost[size_t(J)].Plus(0, 1, 0);
                    if (C < Best) {
                        Best = C;
                        Step = D;
                    }
                }
                Next[size_t(K)] = Best.Plus(Crosses(Y, B), 0, std::abs(B - X));
                // The step leads back to the row above: column K here came from K + Step there.
                From[size_t(Y) * size_t(Span) + size_t(K)] = Step;
            }
            std::swap(Cost, Next);
        }
        // The cheapest end in the last row, the leftmost among equals. The seam is then read
        // upwards through From.
        int32_t K = 0;
        for (int32_t J = 1; J < Span; ++J)
            if (Cost[size_t(J)] < Cost[size_t(K)])
                K = J;
        std::vector<int32_t> Seam(static_cast<size_t>(H));
        for (int32_t Y = H - 1; Y >= 0; --Y) {
            Seam[size_t(Y)] = Base + K;
            if (Y > 0)
                K += From[size_t(Y) * size_t(Span) + size_t(K)];
        }
        Out[size_t(X)] = std::move(Seam);
    }
    return Out;
}

std::vector<GlyphResult> CutAlongSeams(TjexOCR& Ocr, const std::vector<char16_t>& Characters,
                                       const TjexImage& Image, uint8_t Ink, const TRect& Box,
                                       int32_t MinWidth, double PartCost, int32_t MaxPart, float PartError,
                                       double& Errors, int64_t& Budget)
{
    // Box is inclusive, hence the + 1; seams and Places count boundaries from 0 to W within it.
    const int32_t W = Box.Right - Box.Left + 1, H = Box.Bottom - Box.Top + 1;
    if (W <= 0 || H <= 0)
        return {};
    std::vector<uint8_t> Pixels(size_t(W) * size_t(H), 0);
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint8_t* Row = Image.GetScanLine(Box.Top + Y);
        for (int32_t X = 0; X < W; ++X)
            Pixels[size_t(Y) * size_t(W) + size_t(X)] = Row[Box.Left + X] == Ink;
    }
    const int32_t Reach = std::max<int32_t>(1, int32_t(std::lround(double(H) * repair::SeamReachShare)));
    const std::vector<std::vector<int32_t>> Seam = Seams(Pixels, W, H, Reach);
    // What each seam crosses; a seam may start a part only where it crosses
    // no more ink than its neighbours do, as letters meet at thin joints.
    std::vector<int64_t> Crossed(size_t(W) + 1, 0);
    for (int32_t X = 1; X < W; ++X)
        for (int32_t Y = 0; Y < H; ++Y) {
            const int32_t B = Seam[size_t(X)][size_t(Y)];
            const size_t Row = size_t(Y) * size_t(W);
            Crossed[size_t(X)] += Pixels[Row + size_t(B) - 1] && Pixels[Row + size_t(B)];
        }
    std::vector<int32_t> Places{0};
    for (int32_t X = 1; X < W; ++X) {
        // Equal neighbours pass: of crossings 3, 1, 1, 4 both ones are thin, and the test below
        // drops the second if its seam is the same.
        const bool Thin = Crossed[size_t(X)] <= Crossed[size_t(X) - 1] &&
                          (X + 1 == W || Crossed[size_t(X)] <= Crossed[size_t(X) + 1]);
        // Neighbouring boundaries often share one seam: it is tried once.
        if (Thin && Seam[size_t(X)] != Seam[size_t(Places.back())])
            Places.push_back(X);
    }
    Places.push_back(W);

    // The cheapest cutting that ends at a place: Cost includes PartCost for each part, Errors does
    // not, and From is the place where its last part starts, -1 while none is found.
    struct Step {
        double Cost = std::numeric_limits<double>::infinity();
        double Errors = 0.0;
        int32_t From = -1;
        GlyphResult Part;
    };
    std::vector<Step> Best(Places.size());
    Best[0].Cost = 0.0;
    std::vector<int32_t> From(static_cast<size_t>(H)), To(static_cast<size_t>(H));
    for (size_t E = 1; E < Places.size(); ++E) {
        const int32_t End = Places[E];
        // Start moves left, so parts only get wider and the first one over MaxPart ends the search
        // for this End.
        for (size_t S = E; S-- > 0;) {
            const int32_t Start = Places[S];
            if (End - Start > MaxPart)
                break;
            // The whole run as one part is the glyph matched again.
            if (S == 0 && E + 1 == Places.size())
                continue;
            // An unreached start has infinite cost and fails this test. So does a start that could
            // not win even with an error of 0, which saves a match.
            if (End - Start < MinWidth || !(Best[S].Cost + PartCost < Best[E].Cost))
                continue;
            // The part's ink, row by row between its seams, and its box.
            TRect R{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
            for (int32_t Y = 0; Y < H; ++Y) {
                const int32_t L = Seam[size_t(Start)][size_t(Y)];
                // Two seams may cross in a row; the part is then empty there instead of having a
                // negative width.
                const int32_t Rt = std::max(L, Seam[size_t(End)][size_t(Y)]);
                From[size_t(Y)] = Box.Left + L;
                To[size_t(Y)] = Box.Left + Rt;
                const uint8_t* Row = &Pixels[size_t(Y) * size_t(W)];
                int32_t First = Rt, Last = L - 1;
                for (int32_t X = L; X < Rt; ++X)
                    if (Row[X]) {
                        First = std::min(First, X);
                        Last = X;
                    }
                if (First <= Last) {
                    R.Left = std::min(R.Left, Box.Left + First);
                    R.Right = std::max(R.Right, Box.Left + Last);
                    R.Top = std::min(R.Top, Box.Top + Y);
                    R.Bottom = Box.Top + Y;
                }
            }
            // A part without ink is passed over before it costs any budget.
            if (R.Left > R.Right)
                continue;
            if (Budget <= 0)
                return {};
            --Budget;
            // The error per column at which this part would only draw level: with costs of 5 at
            // the end and 2 at the start, a PartCost of 1 and 10 columns, 0.2. The bound is
            // widened slightly against rounding to float, and the exact comparison follows the
            // match. One float step above PartError leaves room for an error equal to it, which is
            // accepted below.
            const double Worst = (Best[E].Cost - Best[S].Cost - PartCost) / double(End - Start);
            const float MaxError = std::min(Worst < 1.0 ? float(Worst * (1.0 + 1.0 / 65536)) + 1e-6f : 1.0f,
                                            std::nextafter(PartError, 2.0f));
            float Error = 1.0f;
            // From and To start at Box.Top but the match is given R, so they are shifted to R's
            // first row: 4 entries for a box from row 100 and ink from row 104.
            const size_t Off = size_t(R.Top - Box.Top);
            const int Index = Ocr.MatchBelowWithin(Error, R, From.data() + Off, To.data() + Off, MaxError);
            if (Index < 0 || size_t(Index) >= Characters.size() || Error > PartError)
                continue;
            const double PartErrors = double(Error) * double(End - Start);
            const double Cost = Best[S].Cost + PartErrors + PartCost;
            if (Cost < Best[E].Cost)
                Best[E] = {Cost, Best[S].Errors + PartErrors, int32_t(S),
                           GlyphResult{R, Index, Error, Characters[size_t(Index)], false}};
        }
    }
    // The last place was never reached, which is also the case when no thin place lies between the
    // edges. Errors is left as the caller set it.
    if (Best.back().From < 0)
        return {};
    std::vector<GlyphResult> Parts;
    // Each From is a smaller index, so the walk ends at place 0, which holds no part; it yields
    // the parts right to left.
    for (size_t At = Places.size() - 1; At > 0; At = size_t(Best[At].From))
        Parts.push_back(Best[At].Part);
    std::reverse(Parts.begin(), Parts.end());
    Errors = Best.back().Errors;
    return Parts;
}

} // namespace jex::reader
