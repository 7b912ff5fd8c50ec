// Narrowing the font set by line height and choosing by a sample's match error.
#include "FontIdentify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace jex::reader {

namespace {

// Bands are measured on a quarter of the rows' pixels at most: enough for
// the profile, and a large page costs little.
constexpr int32_t MaxColumnsSampled = 1024;

// Touching lines. A line's x-height rows hold at least half its most ink
// (stems, bowls, bars); the row where two lines meet holds the ink of the
// few descenders and ascenders that meet, a sixteenth of that at most, so
// that the thin middle rows of a light face's x-height, which hold its
// stems, and lines that overlap by whole strokes are not cut.
constexpr int32_t ThickShare = 2, MeetingShare = 16;

uint8_t OtsuLevel(const std::array<uint64_t, 256>& Histogram)
{
    uint64_t Total = 0;
    double Sum = 0;
    for (int I = 0; I < 256; ++I) {
        Total += Histogram[size_t(I)];
        Sum += double(I) * double(Histogram[size_t(I)]);
    }
    double SumBack = 0, Best = -1;
    uint64_t Back = 0;
    uint8_t Level = 128;
    for (int T = 0; T < 256; ++T) {
        Back += Histogram[size_t(T)];
        if (Back == 0)
            continue;
        const uint64_t Fore = Total - Back;
        if (Fore == 0)
            break;
        SumBack += double(T) * double(Histogram[size_t(T)]);
        const double MeanBack = SumBack / double(Back), MeanFore = (Sum - SumBack) / double(Fore);
        const double Between = double(Back) * double(Fore) * (MeanBack - MeanFore) * (MeanBack - MeanFore);
        if (Between > Best) {
            Best = Between;
            Level = uint8_t(T);
        }
    }
    return Level;
}

} // namespace

std::vector<std::pair<int32_t, int32_t>> SplitTouchingLines(const std::vector<int32_t>& Counts, int32_t Top, int32_t Bottom)
{
    // A line's x-height rows hold most of its ink, its ascender and
    // descender rows little, and where a descender meets the next line's
    // ascender a row holds next to none: lines set close (Pango at 10 px)
    // touch there, and one band of three lines chose a library three
    // times the size. Such a row is cut where it lies between two runs of
    // rows holding at least half the band's most ink, so that a line's own
    // dots, accents and descenders stay with it.
    std::vector<std::pair<int32_t, int32_t>> Out;
    int32_t Most = 0;
    for (int32_t Y = Top; Y < Bottom; ++Y)
        Most = std::max(Most, Counts[size_t(Y)]);
    const auto Thick = [&](int32_t Y) { return Counts[size_t(Y)] * ThickShare >= Most; };
    int32_t From = Top, Y = Top;
    while (Y < Bottom && !Thick(Y))
        ++Y;
    while (Y < Bottom) {
        while (Y < Bottom && Thick(Y))
            ++Y;
        int32_t Next = Y;
        while (Next < Bottom && !Thick(Next))
            ++Next;
        if (Next >= Bottom)
            break;
        int32_t Thin = Y;
        for (int32_t R = Y; R < Next; ++R)
            if (Counts[size_t(R)] < Counts[size_t(Thin)])
                Thin = R;
        if (Counts[size_t(Thin)] * MeetingShare <= Most) {
            // The touching row is the ink of both lines: each band keeps it.
            Out.push_back({From, Thin + 1});
            From = Thin;
        }
        Y = Next;
    }
    Out.push_back({From, Bottom});
    return Out;
}

int ReferenceLineHeight(const FontRenderer& Font)
{
    const RenderedText R = Font.Render(U"Hbdfhklgjpqy");
    int Top = INT32_MAX, Bottom = INT32_MIN;
    for (const auto& C : R.Chars)
        if (C.HasInk) {
            Top = std::min(Top, C.InkTop);
            Bottom = std::max(Bottom, C.InkBottom);
        }
    return Bottom >= Top ? Bottom - Top + 1 : Font.PixelSize();
}

std::vector<RowBand> TextRowBands(const TjexImage& Image)
{
    const int32_t W = Image.GetWidth(), H = Image.GetHeight();
    std::vector<RowBand> Bands;
    if (W <= 0 || H <= 0)
        return Bands;
    const int32_t Step = std::max<int32_t>(1, W / MaxColumnsSampled);
    std::array<uint8_t, 256> Grey{};
    for (int I = 0; I < 256; ++I) {
        const auto& P = Image.Palette()[size_t(I)];
        Grey[size_t(I)] = uint8_t((299 * P.Red + 587 * P.Green + 114 * P.Blue + 500) / 1000);
    }
    std::array<uint64_t, 256> Histogram{};
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint8_t* Row = Image.GetScanLine(Y);
        for (int32_t X = 0; X < W; X += Step)
            ++Histogram[Grey[Row[X]]];
    }
    const uint8_t Level = OtsuLevel(Histogram);
    const uint64_t Dark = std::accumulate(Histogram.begin(), Histogram.begin() + Level + 1, uint64_t(0));
    const uint64_t All = std::accumulate(Histogram.begin(), Histogram.end(), uint64_t(0));
    const bool InkIsDark = Dark * 2 <= All;
    std::vector<int32_t> Counts(size_t(H), 0);
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint8_t* Row = Image.GetScanLine(Y);
        for (int32_t X = 0; X < W; X += Step)
            Counts[size_t(Y)] += (Grey[Row[X]] <= Level) == InkIsDark ? 1 : 0;
    }
    int32_t Start = -1;
    for (int32_t Y = 0; Y <= H; ++Y) {
        const bool Ink = Y < H && Counts[size_t(Y)] > 0;
        if (Ink && Start < 0)
            Start = Y;
        if (!Ink && Start >= 0) {
            for (const auto& [Top, Bottom] : SplitTouchingLines(Counts, Start, Y))
                if (Bottom - Top >= 4)
                    Bands.push_back({Top, Bottom, W, 0});
            Start = -1;
        }
    }
    // Each band's columns, for a sample that starts where its text starts.
    for (auto& B : Bands)
        for (int32_t Y = B.Top; Y < B.Bottom; ++Y) {
            const uint8_t* Row = Image.GetScanLine(Y);
            for (int32_t X = 0; X < W; X += Step)
                if ((Grey[Row[X]] <= Level) == InkIsDark) {
                    B.Left = std::min(B.Left, X);
                    B.Right = std::max(B.Right, std::min(W, X + Step));
                }
        }
    return Bands;
}

std::optional<int32_t> TypicalLineHeight(const std::vector<RowBand>& Bands)
{
    if (Bands.empty())
        return std::nullopt;
    std::vector<int32_t> Heights;
    for (const auto& B : Bands)
        Heights.push_back(B.Height());
    std::sort(Heights.begin(), Heights.end());
    return Heights[(Heights.size() * 3) / 4];
}

std::optional<RowBand> SampleRows(const std::vector<RowBand>& Bands, size_t Lines)
{
    const auto Typical = TypicalLineHeight(Bands);
    if (!Typical)
        return std::nullopt;
    // Lines of the typical height, not headings or rules.
    std::vector<RowBand> Text;
    for (const auto& B : Bands)
        if (B.Height() * 10 >= *Typical * 7 && B.Height() * 10 <= *Typical * 13)
            Text.push_back(B);
    if (Text.empty())
        Text = Bands;
    const size_t Mid = Text.size() / 2;
    const size_t First = Mid >= Lines / 2 ? Mid - Lines / 2 : 0;
    const size_t Last = std::min(Text.size() - 1, First + std::max<size_t>(Lines, 1) - 1);
    RowBand Out{Text[First].Top, Text[Last].Bottom, Text[First].Left, Text[First].Right};
    for (size_t I = First; I <= Last; ++I) {
        Out.Left = std::min(Out.Left, Text[I].Left);
        Out.Right = std::max(Out.Right, Text[I].Right);
    }
    // The bands hold the rows darker than the whole page's level; a region
    // cut that tight loses the lines' grey rims, and the region's own level
    // and line search then fail on them. The rows up to half a line above
    // and below are taken too, but no further than halfway to the next ink
    // (none where a line touches the next, sharing a row).
    const int32_t Pad = *Typical / 2;
    int32_t Above = Out.Top - Pad, Below = Out.Bottom + Pad;
    for (const auto& B : Bands) {
        if (B.Top < Out.Top)
            Above = std::max(Above, (B.Bottom + Out.Top + 1) / 2);
        if (B.Bottom > Out.Bottom)
            Below = std::min(Below, (Out.Bottom + B.Top) / 2);
    }
    Out.Top = std::max(0, std::min(Out.Top, Above));
    Out.Bottom = std::max(Out.Bottom, Below);
    return Out;
}

TRect SampleRegion(const TjexImage& Image, const RowBand& Rows)
{
    // Some inches of text are enough to tell the fonts apart, whatever the
    // page's width.
    const int32_t Width = std::min(Rows.Right - Rows.Left, 12 * Rows.Height());
    return TRect{std::max(0, Rows.Left - 2), Rows.Top, std::min(Image.GetWidth(), Rows.Left + Width + 2), Rows.Bottom};
}

namespace {

std::vector<size_t> FontsNear(const FontSet& Set, int32_t PageLineHeight, const std::vector<size_t>& Family, bool Fallback)
{
    struct Fit {
        size_t Entry;
        double Distance; // |log(page / trained)| at the entry's nearest size
    };
    std::vector<Fit> Fits;
    const auto& Entries = Set.Entries();
    for (size_t I = 0; I < Entries.size(); ++I) {
        if (!Family.empty() && std::find(Family.begin(), Family.end(), I) == Family.end())
            continue;
        double Best = 1e9;
        for (const int H : Entries[I].LineHeights)
            Best = std::min(Best, std::abs(std::log(double(PageLineHeight) / double(H))));
        Fits.push_back({I, Best});
    }
    std::stable_sort(Fits.begin(), Fits.end(), [](const Fit& A, const Fit& B) { return A.Distance < B.Distance; });
    // Within an eighth either way: a line's measured height moves by a pixel
    // or two with binarisation and with which letters it holds.
    const double Near = std::log(9.0 / 8.0);
    std::vector<size_t> Out;
    for (const auto& F : Fits)
        if (F.Distance <= Near)
            Out.push_back(F.Entry);
    if (!Out.empty() || !Fallback)
        return Out;
    // Nothing near: each family's nearest band.
    std::vector<std::string> Families;
    for (const auto& F : Fits)
        if (std::find(Families.begin(), Families.end(), Entries[F.Entry].Family) == Families.end()) {
            Families.push_back(Entries[F.Entry].Family);
            Out.push_back(F.Entry);
        }
    return Out;
}

} // namespace

std::vector<size_t> CandidateFonts(const FontSet& Set, int32_t PageLineHeight, const std::vector<size_t>& Family)
{
    return FontsNear(Set, PageLineHeight, Family, true);
}

std::vector<size_t> NearFonts(const FontSet& Set, int32_t PageLineHeight, const std::vector<size_t>& Family)
{
    return FontsNear(Set, PageLineHeight, Family, false);
}

namespace {

struct Tried {
    size_t Entry;
    double Error;
};

// The first round's finalists: at most five, and only those whose error is
// within half as much again as the best's (a sibling face or a neighbouring
// size band errs within a fifth or so of it, another design by half or
// more), but always two, so that the best of one line is never taken
// unchecked.
constexpr size_t Finalists = 5, FewestFinalists = 2;
constexpr double WithinOfBest = 1.5;

// Where even the best probe misreads a line (mean error above 0.3: on the
// tuning pages, text set close, noisy scans and serif faces at 10 to 12 px,
// whose letters touch and which a probe holds no touching pairs of), the
// probes hardly rank the faces, and the page's own face was found seventh
// or eighth of them: up to eight go on to be read whole.
constexpr double PoorProbeError = 0.3;
constexpr size_t FinalistsOfPoorProbes = 8;

size_t FinalistsAfter(double BestError)
{
    return BestError > PoorProbeError ? FinalistsOfPoorProbes : Finalists;
}

// The mean above which a candidate cannot make the round's cut, from the
// errors read whole so far (best first): in the first round, past the last
// finalist (the fifth, or the eighth while the best so far errs above
// PoorProbeError: the best only falls as more are read, so that a bound
// once passed stays passed) or, with two read, past both the second and
// half again the best; in the second, past the second, which the
// confidence is taken from.
double GiveUpAbove(const std::vector<Tried>& Read, int Number)
{
    double Above = std::numeric_limits<double>::infinity();
    if (Number == 0 && !Read.empty() && Read.size() >= FinalistsAfter(Read[0].Error))
        Above = Read[FinalistsAfter(Read[0].Error) - 1].Error;
    if (Read.size() >= FewestFinalists)
        Above = std::min(Above, Number == 0 ? std::max(Read[1].Error, Read[0].Error * WithinOfBest) : Read[1].Error);
    return Above;
}

// Each candidate's mean error on the round's sample, best first; those
// given up on are left out, as none of them could have been chosen.
std::vector<Tried> Round(const std::vector<size_t>& Candidates, const BoundedSampleReader& ReadSample, int Number)
{
    std::vector<Tried> Out;
    for (const size_t C : Candidates) {
        const double Above = GiveUpAbove(Out, Number);
        const auto Error = ReadSample(C, Number, Above);
        if (!Error || *Error > Above)
            continue;
        // In place, after its equals: as a stable sort of the whole round.
        const auto At = std::upper_bound(Out.begin(), Out.end(), *Error,
                                         [](double E, const Tried& T) { return E < T.Error; });
        Out.insert(At, Tried{C, *Error});
    }
    return Out;
}

} // namespace

std::optional<FontChoice> ChooseFont(const std::vector<size_t>& Candidates,
                                     const std::function<std::vector<float>(size_t, int)>& ReadSample)
{
    return ChooseFont(Candidates, [&](size_t E, int Number, double) -> std::optional<double> {
        const auto Errors = ReadSample(E, Number);
        if (Errors.empty())
            return std::nullopt;
        return std::accumulate(Errors.begin(), Errors.end(), 0.0) / double(Errors.size());
    });
}

std::optional<FontChoice> ChooseFont(const std::vector<size_t>& Candidates, const BoundedSampleReader& ReadSample)
{
    // The first round only sorts out what cannot fit; a few lines decide
    // between the fonts that read one line about as well.
    auto First = Round(Candidates, ReadSample, 0);
    if (First.empty())
        return std::nullopt;
    std::vector<size_t> Best;
    for (size_t I = 0; I < First.size() && I < FinalistsAfter(First[0].Error); ++I)
        if (I < FewestFinalists || First[I].Error <= First[0].Error * WithinOfBest)
            Best.push_back(First[I].Entry);
    auto Last = Best.size() > 1 ? Round(Best, ReadSample, 1) : First;
    if (Last.empty())
        Last = First;
    FontChoice Choice{Last[0].Entry, Last[0].Error, 0.0, int(Candidates.size())};
    // Sure when the next best reads the sample with much more error than the
    // best; a lone candidate is as sure as its own error allows.
    if (Last.size() > 1 && Last[1].Error > 0)
        Choice.Confidence = std::clamp((Last[1].Error - Last[0].Error) / Last[1].Error, 0.0, 1.0);
    else
        Choice.Confidence = std::clamp(1.0 - 4.0 * Last[0].Error, 0.0, 1.0);
    return Choice;
}

} // namespace jex::reader
