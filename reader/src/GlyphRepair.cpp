#include "GlyphRepair.h"

#include "SeamCuts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace jex::reader {

namespace {

using namespace repair;

struct ColumnInk {
    int32_t Top = std::numeric_limits<int32_t>::max();
    int32_t Bottom = std::numeric_limits<int32_t>::min();
    int32_t Count = 0;
    bool Any() const { return Top <= Bottom; }
};

// Where a part may start or end: the run's edges, the members' own edges,
// and wherever a column beside the cut is a thin joint, no thicker than
// either of its neighbours. Letters touch at thin joints.
std::vector<bool> CutPlaces(const std::vector<ColumnInk>& Columns, const std::vector<int32_t>& MemberEdges)
{
    const size_t W = Columns.size();
    std::vector<bool> Cut(W + 1, false);
    Cut[0] = Cut[W] = true;
    for (const int32_t E : MemberEdges)
        if (E > 0 && size_t(E) < W)
            Cut[size_t(E)] = true;
    auto Thin = [&](size_t X) {
        const int32_t C = Columns[X].Count;
        return (X == 0 || C <= Columns[X - 1].Count) && (X + 1 == W || C <= Columns[X + 1].Count);
    };
    for (size_t X = 1; X < W; ++X)
        if (Thin(X - 1) || Thin(X))
            Cut[X] = true;
    return Cut;
}

// Poor glyphs side by side with nothing between, as a cut leaves them.
struct Run {
    TRect Rect;
    std::vector<GlyphResult> Members;
    double Errors = 0.0; // the members' errors summed over their columns
};

double SummedError(const GlyphResult& G)
{
    return double(G.Error) * double(G.Rect.Right - G.Rect.Left + 1);
}

std::vector<Run> Runs(const std::vector<GlyphResult>& Glyphs)
{
    std::vector<Run> Out;
    for (const auto& G : Glyphs) {
        if (!Out.empty() && G.Error > PoorError && Out.back().Members.back().Error > PoorError &&
            int64_t(G.Rect.Left) == int64_t(Out.back().Rect.Right) + 1) {
            Run& R = Out.back();
            R.Rect = TRect{R.Rect.Left, std::min(R.Rect.Top, G.Rect.Top), G.Rect.Right,
                           std::max(R.Rect.Bottom, G.Rect.Bottom)};
            R.Members.push_back(G);
            R.Errors += SummedError(G);
            continue;
        }
        Out.push_back({G.Rect, {G}, SummedError(G)});
    }
    return Out;
}

// The best cutting of Box into matched parts, each part costing CostShare
// of the run's height and matched no worse than PartError, or nothing when
// no part matches or the budget runs out.
std::vector<GlyphResult> CutIntoParts(TjexOCR& Ocr, const std::vector<char16_t>& Characters, const TjexImage& Image,
                                      uint8_t Ink, const TRect& Box, const std::vector<int32_t>& MemberEdges,
                                      int32_t MinWidth, double CostShare, float PartError, double& Errors,
                                      int64_t& Budget)
{
    const int32_t W = Box.Right - Box.Left + 1;
    std::vector<ColumnInk> Columns(static_cast<size_t>(W));
    for (int32_t Y = Box.Top; Y <= Box.Bottom; ++Y) {
        const uint8_t* Row = Image.GetScanLine(Y);
        for (int32_t X = 0; X < W; ++X)
            if (Row[Box.Left + X] == Ink) {
                Columns[size_t(X)].Top = std::min(Columns[size_t(X)].Top, Y);
                Columns[size_t(X)].Bottom = std::max(Columns[size_t(X)].Bottom, Y);
                ++Columns[size_t(X)].Count;
            }
    }
    const std::vector<bool> Cut = CutPlaces(Columns, MemberEdges);
    // Best[x]: the cheapest cutting of columns 0 .. x-1, its last part and
    // where that part starts.
    struct Step {
        double Cost = std::numeric_limits<double>::infinity();
        double Errors = 0.0;
        int32_t From = -1;
        GlyphResult Part;
    };
    std::vector<Step> Best(static_cast<size_t>(W) + 1);
    const int32_t H = Box.Bottom - Box.Top + 1;
    const double PartCost = CostShare * double(H);
    const int32_t MaxPart = MaxPartWidthShare * H;
    Best[0].Cost = 0.0;
    for (int32_t End = MinWidth; End <= W; ++End) {
        // A part ends on ink and starts on ink.
        if (!Cut[size_t(End)] || !Columns[size_t(End - 1)].Any())
            continue;
        for (int32_t Start = std::max(0, End - MaxPart); Start + MinWidth <= End; ++Start) {
            // Errors are never below 0: a part that cannot beat the best way
            // to End found so far, even matched exactly, is not matched.
            if (!Cut[size_t(Start)] || !Columns[size_t(Start)].Any() ||
                !(Best[size_t(Start)].Cost + PartCost < Best[size_t(End)].Cost))
                continue;
            if (Budget <= 0)
                return {};
            --Budget;
            TRect R{Box.Left + Start, std::numeric_limits<int32_t>::max(), Box.Left + End - 1,
                    std::numeric_limits<int32_t>::min()};
            for (int32_t X = Start; X < End; ++X)
                if (Columns[size_t(X)].Any()) {
                    R.Top = std::min(R.Top, Columns[size_t(X)].Top);
                    R.Bottom = std::max(R.Bottom, Columns[size_t(X)].Bottom);
                }
            // Only an Error below this can make a way to End cheaper than the
            // best so far; a shade above it, so that rounding loses no part.
            const double Worst = (Best[size_t(End)].Cost - Best[size_t(Start)].Cost - PartCost) / double(End - Start);
            const float MaxError = std::min(Worst < 1.0 ? float(Worst * (1.0 + 1.0 / 65536)) + 1e-6f : 1.0f,
                                            std::nextafter(PartError, 2.0f));
            float Error = 1.0f;
            const int Index = Ocr.MatchBelow(Error, R, MaxError);
            if (Index < 0 || size_t(Index) >= Characters.size() || Error > PartError)
                continue;
            const double PartErrors = double(Error) * double(End - Start);
            const double Cost = Best[size_t(Start)].Cost + PartErrors + PartCost;
            if (Cost < Best[size_t(End)].Cost) {
                GlyphResult P;
                P.Rect = R;
                P.GlyphIndex = Index;
                P.Error = Error;
                P.Character = Characters[size_t(Index)];
                Best[size_t(End)] = {Cost, Best[size_t(Start)].Errors + PartErrors, Start, P};
            }
        }
    }
    if (Best[size_t(W)].From < 0)
        return {};
    std::vector<GlyphResult> Parts;
    for (int32_t At = W; At > 0; At = Best[size_t(At)].From)
        Parts.push_back(Best[size_t(At)].Part);
    std::reverse(Parts.begin(), Parts.end());
    Errors = Best[size_t(W)].Errors;
    return Parts;
}

// Where the engine's cut search took a left part that matched better than
// the whole glyph ("r" from an "m"), the rest it left is a poor glyph of its
// own. Glyphs side by side with nothing between are such parts; a run of
// them that holds a poor one is joined back, wholly or in part, where the
// joined glyph matches well and its summed error is below the parts'. The
// least summed error over the ways of joining neighbours decides.
void JoinCutGlyphs(TjexOCR& Ocr, const std::vector<char16_t>& Characters, std::vector<GlyphResult>& Glyphs,
                   int64_t& Budget)
{
    std::vector<GlyphResult> Out;
    Out.reserve(Glyphs.size());
    size_t First = 0;
    while (First < Glyphs.size()) {
        size_t End = First + 1;
        bool Poor = Glyphs[First].Error > PoorError;
        while (End < Glyphs.size() &&
               int64_t(Glyphs[End].Rect.Left) == int64_t(Glyphs[End - 1].Rect.Right) + 1) {
            Poor = Poor || Glyphs[End].Error > PoorError;
            ++End;
        }
        const size_t N = End - First;
        if (!Poor || N < 2 || N > MaxJoined) {
            Out.insert(Out.end(), Glyphs.begin() + std::ptrdiff_t(First), Glyphs.begin() + std::ptrdiff_t(End));
            First = End;
            continue;
        }
        // Best[j]: the least summed error of members 0 .. j-1, the start of
        // its last piece and, for a joined piece, what it matched.
        struct Step {
            double Errors = std::numeric_limits<double>::infinity();
            size_t From = 0;
            std::optional<GlyphResult> Joined;
        };
        std::vector<Step> Best(N + 1);
        Best[0].Errors = 0.0;
        for (size_t J = 1; J <= N; ++J) {
            const GlyphResult& Last = Glyphs[First + J - 1];
            Best[J] = {Best[J - 1].Errors + SummedError(Last), J - 1, std::nullopt};
            TRect Box = Last.Rect;
            for (size_t I = J - 1; I-- > 0;) {
                const GlyphResult& G = Glyphs[First + I];
                Box = TRect{G.Rect.Left, std::min(Box.Top, G.Rect.Top), Box.Right, std::max(Box.Bottom, G.Rect.Bottom)};
                const int32_t W = Box.Right - Box.Left + 1, H = Box.Bottom - Box.Top + 1;
                if (W > MaxPartWidthShare * H)
                    break;
                // Only an Error below this can make the joined way cheaper;
                // joining must match well whatever the parts did.
                const double Worst = (Best[J].Errors - Best[I].Errors) / double(W);
                if (!(Worst > 0.0))
                    continue;
                if (Budget <= 0)
                    break;
                --Budget;
                const float MaxError = std::min(float(Worst), std::nextafter(PoorError, 1.0f));
                float Error = 1.0f;
                const int Index = Ocr.MatchBelow(Error, Box, MaxError);
                if (Index < 0 || size_t(Index) >= Characters.size())
                    continue;
                const double Errors = Best[I].Errors + double(Error) * double(W);
                if (Errors < Best[J].Errors) {
                    GlyphResult P;
                    P.Rect = Box;
                    P.GlyphIndex = Index;
                    P.Error = Error;
                    P.Character = Characters[size_t(Index)];
                    P.SpaceBefore = G.SpaceBefore;
                    Best[J] = {Errors, I, P};
                }
            }
        }
        std::vector<GlyphResult> Pieces;
        for (size_t At = N; At > 0; At = Best[At].From)
            Pieces.push_back(Best[At].Joined ? *Best[At].Joined : Glyphs[First + At - 1]);
        Out.insert(Out.end(), Pieces.rbegin(), Pieces.rend());
        First = End;
    }
    Glyphs = std::move(Out);
}

} // namespace

int64_t RepairBudgetOf(const std::vector<GlyphResult>& Line)
{
    int64_t Budget = 0;
    for (const auto& G : Line) {
        const int64_t W = std::min<int64_t>(int64_t(G.Rect.Right) - G.Rect.Left + 1, MaxRunWidth);
        const int64_t H = int64_t(G.Rect.Bottom) - G.Rect.Top + 1;
        const double Ratio = W > 0 && H > 0 ? std::min(WideGlyphRatio, double(W) / double(H)) : 0.0;
        const int64_t Wide = Ratio > 1.0 ? int64_t(WideGlyphBudget * (Ratio * Ratio - 1.0)) : 0;
        Budget += RepairBudgetPerGlyph * (1 + Wide);
    }
    return std::min(Budget, WideLineBudget * RepairBudgetPerGlyph * int64_t(Line.size()));
}

void RepairPoorGlyphs(TjexOCR& Ocr, const std::vector<char16_t>& Characters, std::vector<GlyphResult>& Glyphs,
                      int64_t& Budget)
{
    const TjexImage* Image = Ocr.ImageThreshold();
    if (!Image || Budget <= 0)
        return;
    const uint8_t Ink = uint8_t(Image->GetNearestPaletteIndex(Ocr.GlyphColor() == GC_BLACK_ON_WHITE ? rtl::clBlack
                                                                                                    : rtl::clWhite));
    const int32_t MinWidth = std::max<int32_t>(1, Ocr.GlyphMinWidth());
    // The reading walk leaves its last cut behind, which would clip every
    // rectangle matched here.
    const int32_t SeparateAt = Ocr.SeparateAt();
    Ocr.SetSeparateAt(0);
    // Letters set tight run together in wide glyphs that the touching pairs
    // of the library match loosely, and overlap where they touch.
    const bool Tight = SetTight(Glyphs);
    const float PartError = Tight ? TightPartError : 1.0f;
    const double CostShare = Tight ? TightPartCostShare : PartCostShare;
    JoinCutGlyphs(Ocr, Characters, Glyphs, Budget);
    std::vector<GlyphResult> Out;
    Out.reserve(Glyphs.size());
    for (const Run& R : Runs(Glyphs)) {
        const TRect& Box = R.Rect;
        const int64_t W = int64_t(Box.Right) - Box.Left + 1;
        const bool Inside = Box.Left >= 0 && Box.Top >= 0 && Box.Right < Image->GetWidth() &&
                            Box.Bottom < Image->GetHeight() && Box.Top <= Box.Bottom;
        std::vector<GlyphResult> Parts;
        double Errors = 0.0;
        if (R.Members.front().Error > PoorError && Inside && W >= 2 * MinWidth && W <= MaxRunWidth) {
            std::vector<int32_t> Edges;
            for (const auto& M : R.Members)
                Edges.push_back(M.Rect.Left - Box.Left);
            Parts = CutIntoParts(Ocr, Characters, *Image, Ink, Box, Edges, MinWidth, CostShare, PartError, Errors,
                                 Budget);
            // Where no straight cutting reads the run well, letters overlap.
            if (Tight && (Parts.empty() || Errors > double(PoorError) * double(W))) {
                const int32_t H = Box.Bottom - Box.Top + 1;
                double SeamErrors = 0.0;
                std::vector<GlyphResult> Seamed =
                    CutAlongSeams(Ocr, Characters, *Image, Ink, Box, MinWidth, CostShare * double(H),
                                  MaxPartWidthShare * H, PartError, SeamErrors, Budget);
                if (!Seamed.empty() && (Parts.empty() || SeamErrors < Errors)) {
                    Parts = std::move(Seamed);
                    Errors = SeamErrors;
                }
            }
        }
        // One part in place of one glyph is the glyph matched again.
        const bool Better = !Parts.empty() && Errors < R.Errors * Gain &&
                            !(Parts.size() == 1 && R.Members.size() == 1);
        if (!Better) {
            Out.insert(Out.end(), R.Members.begin(), R.Members.end());
            continue;
        }
        Parts.front().SpaceBefore = R.Members.front().SpaceBefore;
        Out.insert(Out.end(), Parts.begin(), Parts.end());
    }
    Glyphs = std::move(Out);
    Ocr.SetSeparateAt(SeparateAt);
}

} // namespace jex::reader
