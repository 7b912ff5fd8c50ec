// A noisy page made ready to binarise: its blur undone, its levels.
#include "ScanNoise.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace jex::reader {

namespace {

// The darkest tenth of what Otsu's level takes for ink; none without ink.
std::optional<int> StrokeCoreOf(const GreyImage& Page, uint8_t Otsu)
{
    std::array<uint64_t, 256> Histogram{};
    uint64_t Ink = 0;
    for (const uint8_t P : Page.Pixels)
        if (P < Otsu)
            ++Histogram[P], ++Ink;
    // Without ink the walk below would stop at once, as 10 * 0 >= 0 holds, and give a core of 0.
    if (Ink == 0)
        return std::nullopt;
    uint64_t Seen = 0;
    int Core = 0;
    // With ink the walk breaks before it reaches Otsu, since the greys counted lie below it: a
    // core returned is darker than Otsu's level, which the callers' clamps rely on. Of 95 ink
    // pixels, it stops at the grey where the tenth is seen.
    for (; Core < int(Otsu); ++Core) {
        Seen += Histogram[size_t(Core)];
        if (10 * Seen >= Ink)
            break;
    }
    return Core;
}

} // namespace

GreyImage Sharpened(const GreyImage& Page)
{
    const int32_t W = Page.Width, H = Page.Height;
    if (W <= 0 || H <= 0)
        return Page;
    // A separable Gaussian out to three deviations, edges repeated outwards.
    constexpr int Radius = 3;
    std::array<double, 2 * Radius + 1> Kernel{};
    double Sum = 0.0;
    for (int I = -Radius; I <= Radius; ++I)
        Sum += Kernel[size_t(I + Radius)] = std::exp(-0.5 * I * I / (ScanBlurSigma * ScanBlurSigma));
    // Weights that sum to 1 leave an even ground unchanged: there the blur equals the pixel.
    for (double& K : Kernel)
        K /= Sum;
    // The rows blurred across, kept only while the rows below need them:
    // a page's worth of floats would be four times the page.
    constexpr int32_t Kept = 2 * Radius + 1;
    std::vector<float> Across(size_t(Kept) * size_t(W));
    int32_t Blurred = -1; // the last row blurred across
    const auto BlurAcross = [&](int32_t Y) {
        const uint8_t* Row = Page.Row(Y);
        float* Out = Across.data() + size_t(Y % Kept) * size_t(W);
        for (int32_t X = 0; X < W; ++X) {
            double V = 0.0;
            for (int I = -Radius; I <= Radius; ++I)
                V += Kernel[size_t(I + Radius)] * Row[std::clamp(X + I, 0, W - 1)];
            Out[X] = float(V);
        }
    };
    GreyImage Sharp(W, H);
    for (int32_t Y = 0; Y < H; ++Y) {
        // Row Y needs rows Y - 3 to Y + 3, seven neighbours that never share a slot of Across. Row
        // Y + 3 takes the slot of row Y - 4, which is done with, so rows must be blurred in order
        // and no further ahead than this.
        for (; Blurred < std::min(H - 1, Y + Radius); ++Blurred)
            BlurAcross(Blurred + 1);
        const uint8_t* Row = Page.Row(Y);
        uint8_t* Out = Sharp.Row(Y);
        for (int32_t X = 0; X < W; ++X) {
            double Blur = 0.0;
            for (int I = -Radius; I <= Radius; ++I)
                Blur += Kernel[size_t(I + Radius)] *
                        Across[size_t(std::clamp(Y + I, 0, H - 1) % Kept) * size_t(W) + size_t(X)];
            // A pixel of 100 whose blur is 120 becomes 100 - 2.5 * 20 = 50. One of 250 over a blur
            // of 230 comes to 300 and is clipped before the cast, which would wrap it.
            const double V = Row[X] + ScanSharpening * (Row[X] - Blur);
            Out[X] = uint8_t(std::clamp(std::lround(V), 0L, 255L));
        }
    }
    return Sharp;
}

void DarkenHairlines(GreyImage& Page, uint8_t Ground, uint8_t Otsu)
{
    const auto Core = Ground > Otsu ? StrokeCoreOf(Page, Otsu) : std::nullopt;
    if (!Core)
        return;
    const int32_t W = Page.Width, H = Page.Height;
    const int Span = int(Ground) - *Core;
    const int Stroke = *Core + int(Span * HairlineJoin);
    // With a core of 40 and a ground of 240, Stroke is 140 and Depth 80, so the band runs from 140
    // to 160. Span is at least 2, as Otsu lies strictly between the two, so the core is darker
    // than Stroke and a crack filled with it counts as a stroke below.
    const int Depth = int(Span * HairlineDepth);
    // A crack across a stroke first: a pixel of the band between two of the
    // strokes' pixels on its row, as the page came.
    const GreyImage Given = Page;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 1; X + 1 < W; ++X) {
            const int P = Given.At(X, Y);
            if (P >= Stroke && P + Depth <= int(Ground) && Given.At(X - 1, Y) < Stroke &&
                Given.At(X + 1, Y) < Stroke)
                Page.At(X, Y) = uint8_t(*Core);
        }
    const auto Centre = [&](int32_t X, int32_t Y) {
        const int P = Page.At(X, Y);
        if (P < Stroke || P + Depth > int(Ground))
            return false;
        // For P = 150 and a Depth of 80, the pixels beside must be 150 or lighter and those two
        // away 230 or lighter. A step of (1, 0) finds upright lines, (0, 1) level ones; the bounds
        // tested before each call keep the reads inside the page.
        const auto Across = [&](int32_t DX, int32_t DY) {
            return Page.At(X - DX, Y - DY) >= P && Page.At(X + DX, Y + DY) >= P &&
                   Page.At(X - 2 * DX, Y - 2 * DY) >= P + Depth &&
                   Page.At(X + 2 * DX, Y + 2 * DY) >= P + Depth;
        };
        return (X >= 2 && X + 2 < W && Across(1, 0)) || (Y >= 2 && Y + 2 < H && Across(0, 1));
    };
    // Each pixel: a centre not yet joined, one joined, or a stroke's.
    enum : uint8_t { Other, Unjoined, Joined };
    std::vector<uint8_t> State(Page.Pixels.size(), Other);
    std::vector<size_t> Todo;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) {
            const size_t I = size_t(Y) * size_t(W) + size_t(X);
            if (Page.Pixels[I] < Stroke)
                Todo.push_back(I);
            else if (Centre(X, Y))
                State[I] = Unjoined;
        }
    while (!Todo.empty()) {
        const size_t I = Todo.back();
        Todo.pop_back();
        const int32_t X = int32_t(I % size_t(W)), Y = int32_t(I / size_t(W));
        for (int32_t NY = std::max(0, Y - 1); NY <= std::min(H - 1, Y + 1); ++NY)
            for (int32_t NX = std::max(0, X - 1); NX <= std::min(W - 1, X + 1); ++NX) {
                const size_t N = size_t(NY) * size_t(W) + size_t(NX);
                if (State[N] == Unjoined) {
                    State[N] = Joined;
                    Todo.push_back(N);
                }
            }
    }
    for (size_t I = 0; I < State.size(); ++I)
        if (State[I] == Joined)
            Page.Pixels[I] = uint8_t(*Core);
}

uint8_t StrokeLevelOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu)
{
    const auto Core = Ground > Otsu ? StrokeCoreOf(Page, Otsu) : std::nullopt;
    if (!Core)
        return Otsu;
    // A core of 40 and a ground of 240 give 40 + 200 * 0.4 = 120, or 110 if that is Otsu's level.
    return uint8_t(std::clamp(int(*Core + (Ground - *Core) * StrokeLevel), *Core, int(Otsu)));
}

std::vector<uint8_t> StrokeLevelsOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu)
{
    std::vector<uint8_t> Levels;
    const auto Core = Ground > Otsu ? StrokeCoreOf(Page, Otsu) : std::nullopt;
    if (!Core)
        return Levels;
    for (const double Share : StrokeLevelShares) {
        // Unlike StrokeLevelOf, this may go above Otsu's level. A core of 40 and a ground of 240
        // give 100, 120, 140, 160 and 180; a core of 100 and a ground of 103 only 100, 101 and
        // 102, as the shares rise and equal levels are neighbours.
        const int Level = std::clamp(int(*Core + (Ground - *Core) * Share), *Core, int(Ground) - 1);
        if (Levels.empty() || Levels.back() != Level)
            Levels.push_back(uint8_t(Level));
    }
    return Levels;
}

} // namespace jex::reader
