// Skew by projection profiles: the page is cut into vertical strips, each
// strip's row profile counted once, and a trial angle only shifts the strips
// against each other, so that an angle costs strips x rows, not pixels.
#include "Deskew.h"

#include "RowChunks.h"
#include "Tuning.h"
#include "WorkPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace jex::reader {

namespace {

constexpr int32_t StripWidth = 32;
// Bands more than this many times thicker than the other way's, the widest
// of them more than UnevenRuns times the typical one, are runs of a
// monospaced font's cells, not lines: a line of text is 1.2 to 2.4 of its
// cells wide (capitals alone to ascender and descender, close set to wide),
// and its lines differ by their ascenders and descenders, a third at most.
// A page of FreeMono 16 px set 1 to 3 px close shows runs of 51 to 248
// columns, typically 69, beside lines of 13 rows.
constexpr size_t CellRunShare = 3, UnevenRuns = 2;

double Radians(double Degrees)
{
    return Degrees * std::numbers::pi / 180.0;
}

struct Strips {
    const InkProfiles& Ink;
    std::vector<double> Centres; // of each strip, from the ink's middle column
    int32_t InkWidth = 0;
};

Strips StripsOf(const InkProfiles& Ink)
{
    Strips S{Ink, {}, 0};
    int32_t First = Ink.Width, Last = -1;
    for (int32_t X = 0; X < Ink.Width; ++X)
        if (Ink.Columns[size_t(X)]) {
            First = std::min(First, X);
            Last = X;
        }
    const double Middle = Last >= First ? (First + Last) / 2.0 : Ink.Width / 2.0;
    for (size_t I = 0; I < Ink.StripCount(); ++I)
        S.Centres.push_back(double(I) * Ink.StripWidth + Ink.StripWidth / 2.0 - Middle);
    S.InkWidth = std::max(0, Last - First + 1);
    return S;
}

// The sum of squares of the row profile with the strips shifted for Degrees:
// largest where lines fall into the fewest rows. Runs, when given, counts
// the runs of inked rows of that profile.
double Sharpness(const Strips& S, double Degrees, size_t* Runs = nullptr)
{
    const double Tan = std::tan(Radians(Degrees));
    const int32_t Reach = int32_t(std::ceil(std::abs(Tan) * (S.Centres.empty() ? 0 : std::max(std::abs(S.Centres.front()), std::abs(S.Centres.back()))))) + 1;
    // A row holds at most a pixel of each column.
    std::vector<uint32_t> Profile(size_t(S.Ink.Height + 2 * Reach), 0);
    for (size_t I = 0; I < S.Centres.size(); ++I) {
        const int32_t Shift = Reach - int32_t(std::lround(S.Centres[I] * Tan));
        AddProfile(Profile.data() + Shift, S.Ink.Strip(I), size_t(S.Ink.Height));
    }
    double Sum = 0;
    for (size_t I = 0; I < Profile.size(); ++I) {
        Sum += double(Profile[I]) * double(Profile[I]);
        if (Runs && Profile[I] && (I == 0 || !Profile[I - 1]))
            ++*Runs;
    }
    return Sum;
}

// Runs of inked entries of a profile, joined across gaps smaller than a
// quarter of the typical run (the dot of an i, an accent).
std::vector<std::pair<size_t, size_t>> Bands(const std::vector<uint32_t>& P)
{
    std::vector<std::pair<size_t, size_t>> Runs;
    for (size_t Y = 0; Y < P.size();) {
        if (!P[Y]) {
            ++Y;
            continue;
        }
        const size_t First = Y;
        while (Y < P.size() && P[Y])
            ++Y;
        Runs.push_back({First, Y});
    }
    if (Runs.empty())
        return Runs;
    std::vector<size_t> Heights;
    for (const auto& [A, B] : Runs)
        Heights.push_back(B - A);
    std::nth_element(Heights.begin(), Heights.begin() + std::ptrdiff_t(Heights.size() / 2), Heights.end());
    const size_t Typical = Heights[Heights.size() / 2], Join = std::max<size_t>(1, Typical / 4);
    // Not so far that two close lines become one.
    std::vector<std::pair<size_t, size_t>> Joined;
    for (const auto& R : Runs) {
        if (!Joined.empty() && R.first - Joined.back().second <= Join &&
            2 * (R.second - Joined.back().first) <= 3 * std::max(Typical, R.second - R.first))
            Joined.back().second = R.second;
        else
            Joined.push_back(R);
    }
    return Joined;
}

// The inked span of a profile.
size_t SpanOf(const std::vector<uint32_t>& P)
{
    size_t First = 0, Last = P.size();
    while (First < Last && P[First] == 0)
        ++First;
    while (Last > First && P[Last - 1] == 0)
        --Last;
    return Last - First;
}

// The typical thickness of the lines of text a profile shows across it, 0
// when it shows none: three or more bands of
// much the same thickness (words along a line differ in width; lines differ
// only by their ascenders and descenders), each eight times longer (Length,
// the inked span the other way) than thick, as a line of a few words is and
// the letters of one line in a monospaced font are not.
size_t LinesAcross(const std::vector<uint32_t>& P, size_t Length)
{
    const auto B = Bands(P);
    if (B.size() < 3)
        return 0;
    std::vector<size_t> Widths;
    for (const auto& [A, E] : B)
        Widths.push_back(E - A);
    std::sort(Widths.begin(), Widths.end());
    const size_t Low = Widths[Widths.size() / 4], High = Widths[Widths.size() * 3 / 4];
    const size_t Typical = Widths[Widths.size() / 2];
    return Low > 0 && double(High) <= 1.5 * double(Low) && Length >= 8 * Typical ? Typical : 0;
}

// The widest band of a profile.
size_t WidestBand(const std::vector<uint32_t>& P)
{
    size_t Widest = 0;
    for (const auto& [A, E] : Bands(P))
        Widest = std::max(Widest, E - A);
    return Widest;
}

} // namespace

InkProfiles CountInk(const GreyImage& Page, uint8_t Level)
{
    return CountInk(Page, Level, StripWidth);
}

double EstimateSkew(const GreyImage& Page, uint8_t Level)
{
    return EstimateSkew(CountInk(Page, Level));
}

double EstimateSkew(const InkProfiles& Ink)
{
    const Strips S = StripsOf(Ink);
    if (S.InkWidth == 0 || S.Centres.size() < 2)
        return 0.0;
    // Coarse steps that no line misses (a line of 30 columns' drift per
    // step at most), then a fine search around the best.
    double Best = 0.0, BestScore = Sharpness(S, 0.0);
    const double Level0 = BestScore;
    // The trials of a step are scored side by side on a large page, then
    // taken in order, so that the first of equal scores wins as before.
    const bool Share = uint64_t(Ink.Width) * uint64_t(Ink.Height) >= MinPixelsToShare;
    auto Search = [&](double From, double To, double Step) {
        std::vector<double> Angles, Scores;
        for (double A = From; A <= To + 1e-9; A += Step)
            Angles.push_back(A);
        Scores.resize(Angles.size());
        auto Score = [&](size_t I) { Scores[I] = Sharpness(S, Angles[I]); };
        if (Share)
            ForEachBand(WorkPool::Shared(), Angles.size(), Score);
        else
            for (size_t I = 0; I < Angles.size(); ++I)
                Score(I);
        for (size_t I = 0; I < Angles.size(); ++I)
            if (Scores[I] > BestScore)
                Best = Angles[I], BestScore = Scores[I];
    };
    Search(-MaxSkew, MaxSkew, 0.25);
    const double Coarse = Best;
    Search(Coarse - 0.25, Coarse + 0.25, 0.025);
    // Not worth a rotation, which blurs every stroke a little: a drift of
    // under a pixel and a half over the ink's width, or a gain of under 2 %
    // (noise, a picture, a single short word).
    if (S.InkWidth * std::abs(std::tan(Radians(Best))) < 1.5 || BestScore < Level0 * 1.02)
        return 0.0;
    // One line alone: its glyphs' tops and feet make any angle look as good,
    // and a turned line still reads as one line.
    size_t Runs = 0;
    Sharpness(S, Best, &Runs);
    return Runs >= 2 ? Best : 0.0;
}

Rotation::Rotation(int32_t W, int32_t H, double Degrees)
{
    Cos = std::cos(Radians(Degrees));
    Sin = std::sin(Radians(Degrees));
    Width = int32_t(std::ceil(W * std::abs(Cos) + H * std::abs(Sin) - 1e-6));
    Height = int32_t(std::ceil(W * std::abs(Sin) + H * std::abs(Cos) - 1e-6));
    SourceX = W / 2.0, SourceY = H / 2.0;
    CentreX = Width / 2.0, CentreY = Height / 2.0;
}

std::pair<double, double> Rotation::ToSource(double X, double Y) const
{
    const double DX = X - CentreX, DY = Y - CentreY;
    return {SourceX + DX * Cos - DY * Sin, SourceY + DX * Sin + DY * Cos};
}

namespace {

// The weights of the four neighbours at offsets -1, 0, 1 and 2 of a point T
// (0 to 1) past the second: Keys' cubic convolution (a = -1/2), which passes
// through the samples and keeps an edge's slope where a straight blend
// between two neighbours halves the contrast of a stroke that falls between
// them.
std::array<double, 4> CubicWeights(double T)
{
    const double T2 = T * T, T3 = T2 * T;
    return {-0.5 * T3 + T2 - 0.5 * T, 1.5 * T3 - 2.5 * T2 + 1.0, -1.5 * T3 + 2.0 * T2 + 0.5 * T, 0.5 * T3 - 0.5 * T2};
}

} // namespace

GreyImage Rotate(const GreyImage& Page, const Rotation& R, uint8_t Fill)
{
    GreyImage Out(R.Width, R.Height, Fill);
    for (int32_t Y = 0; Y < Out.Height; ++Y)
        for (int32_t X = 0; X < Out.Width; ++X) {
            // Pixel centres at half pixels.
            auto [SX, SY] = R.ToSource(X + 0.5, Y + 0.5);
            SX -= 0.5, SY -= 0.5;
            const double FX = std::floor(SX), FY = std::floor(SY);
            const auto X0 = int32_t(FX), Y0 = int32_t(FY);
            if (X0 < -1 || Y0 < -1 || X0 >= Page.Width || Y0 >= Page.Height)
                continue;
            const auto WX = CubicWeights(SX - FX), WY = CubicWeights(SY - FY);
            double Sum = 0;
            if (X0 >= 1 && Y0 >= 1 && X0 + 2 < Page.Width && Y0 + 2 < Page.Height) {
                // Inside: the sixteen neighbours straight from their rows.
                for (int J = 0; J < 4; ++J) {
                    const uint8_t* Row = Page.Row(Y0 - 1 + J) + (X0 - 1);
                    Sum += WY[size_t(J)] * (WX[0] * Row[0] + WX[1] * Row[1] + WX[2] * Row[2] + WX[3] * Row[3]);
                }
            } else {
                auto Get = [&](int32_t U, int32_t V) -> double {
                    return U < 0 || V < 0 || U >= Page.Width || V >= Page.Height ? Fill : Page.At(U, V);
                };
                for (int J = 0; J < 4; ++J) {
                    double Row = 0;
                    for (int I = 0; I < 4; ++I)
                        Row += WX[size_t(I)] * Get(X0 - 1 + I, Y0 - 1 + J);
                    Sum += WY[size_t(J)] * Row;
                }
            }
            Out.At(X, Y) = uint8_t(std::clamp(std::lround(Sum), 0L, 255L));
        }
    return Out;
}

GreyImage TurnQuarters(const GreyImage& Page, int Quarters)
{
    Quarters = ((Quarters % 4) + 4) % 4;
    const bool Swap = Quarters % 2 == 1;
    GreyImage Out(Swap ? Page.Height : Page.Width, Swap ? Page.Width : Page.Height);
    for (int32_t Y = 0; Y < Out.Height; ++Y)
        for (int32_t X = 0; X < Out.Width; ++X) {
            const auto [SX, SY] = UnturnQuarters(X, Y, Quarters, Page.Width, Page.Height);
            Out.At(X, Y) = Page.At(int32_t(SX), int32_t(SY));
        }
    return Out;
}

std::pair<double, double> UnturnQuarters(double X, double Y, int Quarters, int32_t W, int32_t H)
{
    // Pixel indices: a turned pixel (X, Y) is one source pixel.
    switch (((Quarters % 4) + 4) % 4) {
    case 1: return {Y, H - 1 - X};
    case 2: return {W - 1 - X, H - 1 - Y};
    case 3: return {W - 1 - Y, X};
    default: return {X, Y};
    }
}

bool LiesSideways(const GreyImage& Page, uint8_t Level)
{
    return LiesSideways(CountInk(Page, Level));
}

bool LiesSideways(const InkProfiles& Ink)
{
    const auto& Rows = Ink.Rows;
    const auto& Columns = Ink.Columns;
    // A single line on its side shows no lines either way and stays as it is.
    // Monospaced text shows its letter cells as lines the other way; a line
    // is thicker than a cell is wide. Set close, its letters touch, and the
    // columns show runs of cells, blank only where every line has a space:
    // bands many times thicker than the lines the rows show, and of widths
    // as uneven as the spaces fall, where lines differ only by their
    // ascenders and descenders. The lines then run along the rows; and on a
    // page on its side, the other way.
    const size_t Across = LinesAcross(Columns, SpanOf(Rows)), Along = LinesAcross(Rows, SpanOf(Columns));
    if (Across == 0)
        return false;
    if (Along == 0)
        return true;
    if (Across > CellRunShare * Along && WidestBand(Columns) > UnevenRuns * Across)
        return false;
    if (Along > CellRunShare * Across && WidestBand(Rows) > UnevenRuns * Along)
        return true;
    return 3 * Across >= 4 * Along;
}

bool LiesSideways(const GreyImage& Page, const InkProfiles& Ink, uint8_t Level, uint8_t Ground)
{
    if (!LiesSideways(Ink))
        return false;
    const double Skew = EstimateSkew(Ink);
    return Skew == 0.0 || LiesSideways(CountInk(Rotate(Page, Rotation(Page.Width, Page.Height, Skew), Ground), Level));
}

bool HangsUpsideDown(const GreyImage& Page, uint8_t Level, bool Resampled)
{
    return HangsUpsideDown(CountInk(Page, Level), Resampled);
}

bool HangsUpsideDown(const InkProfiles& Ink, bool Resampled)
{
    const auto& Rows = Ink.Rows;
    // A line or two (a label, a heading) shows too little to turn a page.
    const auto Lines = Bands(Rows);
    if (Lines.size() < 3)
        return false;
    double Above = 0, Below = 0, All = 0;
    for (const auto& [A, B] : Lines) {
        uint32_t Peak = 0;
        for (size_t Y = A; Y < B; ++Y)
            Peak = std::max(Peak, Rows[Y]);
        // The middle band: the rows at least half as inked as the densest.
        size_t CoreTop = B, CoreBottom = A;
        for (size_t Y = A; Y < B; ++Y)
            if (2 * Rows[Y] >= Peak)
                CoreTop = std::min(CoreTop, Y), CoreBottom = std::max(CoreBottom, Y);
        const size_t Spread = Resampled ? 1 : 0;
        for (size_t Y = A; Y < B; ++Y) {
            All += Rows[Y];
            if (Y + Spread < CoreTop)
                Above += Rows[Y];
            else if (Y > CoreBottom + Spread)
                Below += Rows[Y];
        }
    }
    // Upright text puts two to three times as much ink above as below;
    // decide only when the page shows it clearly (capitals alone do not).
    return Below > 1.5 * Above && Below > 0.03 * All;
}

uint8_t RotatedLevelOf(const GreyImage& Source, uint8_t SourceLevel, const GreyImage& Rotated)
{
    const uint8_t Otsu = OtsuLevelOf(Rotated);
    uint64_t Ink = 0;
    for (const uint8_t V : Source.Pixels)
        Ink += V < SourceLevel;
    if (Ink == 0)
        return Otsu;
    std::array<uint64_t, 256> Histogram{};
    for (const uint8_t V : Rotated.Pixels)
        ++Histogram[V];
    // The highest level with no more ink below it than the source held.
    uint64_t Below = 0;
    int Same = 0;
    while (Same < 255 && Below + Histogram[size_t(Same)] <= Ink)
        Below += Histogram[size_t(Same++)];
    return uint8_t((Same + Otsu + 1) / 2);
}

std::vector<uint8_t> TurnedLevelsOf(uint8_t Level, uint8_t Ground)
{
    std::vector<uint8_t> Levels;
    for (const int Step : turned::LevelSteps) {
        const int L = std::clamp(int(Level) + Step, 1, int(Ground) - 1);
        if (Levels.empty() || Levels.back() != L)
            Levels.push_back(uint8_t(L));
    }
    return Levels;
}

} // namespace jex::reader
