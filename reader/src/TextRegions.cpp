// Finding text regions on a map of tiles: each tile's ground is the commonest
// grey around it, neighbouring tiles of one ground make a region, and a
// region's edges are then found to the pixel, as windows and boxes are
// rectangles.
#include "TextRegions.h"

#include "RowChunks.h"
#include "WorkPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

namespace jex::reader {

namespace {

constexpr int Bins = 32; // greys in bins of 8
constexpr int BinWidth = 256 / Bins;

struct Tile {
    std::array<uint32_t, Bins> Histogram{};
    uint32_t Count = 0;
    int Ground = 0;     // grey of the commonest bin around the tile
    uint32_t Dark = 0;  // pixels well below the ground
    uint32_t Light = 0; // pixels well above it
    int Component = -1;
    bool Ink() const { return Dark + Light >= InkPixels; }
    // A few pixels of ink make a tile part of text; one or two are noise.
    static constexpr uint32_t InkPixels = 3;
};

struct Component {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0; // tiles, inclusive
    uint64_t Tiles = 0, InkTiles = 0, Dark = 0, Light = 0;
    double GroundSum = 0;
    std::vector<double> FlatSpreads;
    rtl::TRect Rect; // refined, half-open pixels
};

int ModeGrey(const std::array<uint32_t, Bins>& H)
{
    const auto It = std::max_element(H.begin(), H.end());
    return int(It - H.begin()) * BinWidth + BinWidth / 2;
}

// Whether the RegionTile pixels from Row on are all of one grey.
bool UniformRow(const uint8_t* Row)
{
    static_assert(RegionTile == 16);
    uint64_t A = 0, B = 0;
    std::memcpy(&A, Row, 8);
    std::memcpy(&B, Row + 8, 8);
    const uint64_t All = uint64_t(Row[0]) * 0x0101010101010101u;
    return A == All && B == All;
}

// The standard deviation of the grey of the tile at (Left, Top), which
// holds Count pixels; only the tiles that measure noise need it.
double SpreadOf(const GreyImage& Page, int32_t Left, int32_t Top, uint32_t Count)
{
    // Whole numbers: a tile's 256 pixels sum to at most 256 * 255 * 255.
    uint32_t Sum = 0, SumSquares = 0;
    const int32_t Right = std::min(Page.Width, Left + RegionTile), Bottom = std::min(Page.Height, Top + RegionTile);
    for (int32_t Y = Top; Y < Bottom; ++Y) {
        const uint8_t* Row = Page.Row(Y);
        if (Right - Left == RegionTile && UniformRow(Row + Left)) {
            const uint32_t V = Row[Left];
            Sum += uint32_t(RegionTile) * V;
            SumSquares += uint32_t(RegionTile) * V * V;
            continue;
        }
        for (int32_t X = Left; X < Right; ++X) {
            const uint32_t V = Row[X];
            Sum += V;
            SumSquares += V * V;
        }
    }
    const double Mean = double(Sum) / Count;
    return std::sqrt(std::max(0.0, double(SumSquares) / Count - Mean * Mean));
}

// Into[b] += From[b] for every bin; the two never overlap.
void AddHistogram(uint32_t* __restrict Into, const uint32_t* __restrict From)
{
    for (int B = 0; B < Bins; ++B)
        Into[B] += From[B];
}

constexpr double EdgeShare = 0.6;

bool NearGround(uint8_t V, int Ground)
{
    return std::abs(int(V) - Ground) <= RegionGroundTolerance;
}

// Moves one edge of R to the pixel: the first line of pixels, coming from
// outside, on which most pixels are of the ground. Lines of text hold at
// most half ink, and the area outside little of this ground; but ink may be
// near it (black text beside a black terminal), so more than half.
void RefineEdges(const GreyImage& Page, rtl::TRect& R, int Ground)
{
    const int32_t W = Page.Width, H = Page.Height;
    // The share of ground pixels on column or row I across R.
    auto Share = [&](bool Column, int32_t I) {
        const int32_t From = Column ? R.Top : R.Left, To = Column ? R.Bottom : R.Right;
        int32_t Near = 0;
        for (int32_t J = From; J < To; ++J)
            Near += NearGround(Column ? Page.At(I, J) : Page.At(J, I), Ground);
        return To > From ? double(Near) / (To - From) : 0.0;
    };
    // The tile map is right to within a tile either way: each edge moves
    // inwards from a tile outside until it meets the ground.
    auto Edges = [&](bool Column, int32_t& Low, int32_t& High, int32_t Size) {
        int32_t A = std::max(0, Low - RegionTile), Z = std::min(Size, High + RegionTile);
        while (A < std::min(Size, Low + RegionTile) && Share(Column, A) < EdgeShare)
            ++A;
        while (Z > std::max(0, High - RegionTile) && Share(Column, Z - 1) < EdgeShare)
            --Z;
        if (A < Z)
            Low = A, High = Z;
    };
    Edges(true, R.Left, R.Right, W);
    Edges(false, R.Top, R.Bottom, H);
}

bool Inside(const rtl::TRect& Inner, const rtl::TRect& Outer)
{
    return Inner.Left >= Outer.Left && Inner.Right <= Outer.Right && Inner.Top >= Outer.Top &&
           Inner.Bottom <= Outer.Bottom;
}

} // namespace

std::vector<TextRegion> FindTextRegions(const GreyImage& Page)
{
    const int32_t W = Page.Width, H = Page.Height, T = RegionTile;
    if (W <= 0 || H <= 0)
        return {};
    const int32_t TW = (W + T - 1) / T, TH = (H + T - 1) / T;
    std::vector<Tile> Tiles(size_t(TW) * size_t(TH));
    auto TileAt = [&](int32_t X, int32_t Y) -> Tile& { return Tiles[size_t(Y) * size_t(TW) + size_t(X)]; };
    // Bands of whole tile rows: each tile is counted by one band alone.
    WorkPool& Pool = WorkPool::Shared();
    const auto Bands = RowBands(H, T, uint64_t(W) * uint64_t(H), Pool);
    ForEachBand(Pool, Bands.size(), [&](size_t B) {
        for (int32_t Y = Bands[B].first; Y < Bands[B].second; ++Y) {
            const uint8_t* Row = Page.Row(Y);
            Tile* RowTiles = &TileAt(0, Y / T);
            for (int32_t X0 = 0; X0 < W; X0 += T) {
                Tile& Tl = RowTiles[X0 / T];
                const int32_t X1 = std::min(W, X0 + T);
                // Most of a drawn page is ground of one grey: a tile's row
                // of it is counted at once.
                if (X1 - X0 == T && UniformRow(Row + X0)) {
                    Tl.Histogram[Row[X0] / BinWidth] += uint32_t(T);
                    continue;
                }
                for (int32_t X = X0; X < X1; ++X)
                    ++Tl.Histogram[Row[X] / BinWidth];
            }
        }
    });
    for (auto& Tl : Tiles)
        Tl.Count = std::accumulate(Tl.Histogram.begin(), Tl.Histogram.end(), 0u);
    // The ground around a tile, not in it: inside a bold stroke ink is the
    // commonest grey of one tile, but not of the nine around it. The nine
    // are summed as three sums of a column of three, each column's sum
    // taken once per row of tiles.
    std::vector<std::array<uint32_t, Bins>> Columns(static_cast<size_t>(TW));
    for (int32_t Y = 0; Y < TH; ++Y) {
        for (int32_t X = 0; X < TW; ++X) {
            std::array<uint32_t, Bins>& Sum = Columns[size_t(X)];
            Sum = TileAt(X, Y).Histogram;
            for (int32_t V = std::max(0, Y - 1); V <= std::min(TH - 1, Y + 1); ++V)
                if (V != Y)
                    AddHistogram(Sum.data(), TileAt(X, V).Histogram.data());
        }
        for (int32_t X = 0; X < TW; ++X) {
            std::array<uint32_t, Bins> Around = Columns[size_t(X)];
            if (X > 0)
                AddHistogram(Around.data(), Columns[size_t(X - 1)].data());
            if (X + 1 < TW)
                AddHistogram(Around.data(), Columns[size_t(X + 1)].data());
            Tile& Tl = TileAt(X, Y);
            Tl.Ground = ModeGrey(Around);
            for (int B = 0; B < Bins; ++B) {
                const int Centre = B * BinWidth + BinWidth / 2;
                if (Centre < Tl.Ground - RegionInkContrast)
                    Tl.Dark += Tl.Histogram[size_t(B)];
                else if (Centre > Tl.Ground + RegionInkContrast)
                    Tl.Light += Tl.Histogram[size_t(B)];
            }
        }
    }

    // Tiles of one ground, four-connected; a slow change of the ground (an
    // unevenly lit page) stays one region.
    std::vector<Component> Components;
    std::vector<std::pair<int32_t, int32_t>> Stack;
    for (int32_t Y0 = 0; Y0 < TH; ++Y0)
        for (int32_t X0 = 0; X0 < TW; ++X0) {
            if (TileAt(X0, Y0).Component >= 0)
                continue;
            const int Id = int(Components.size());
            Component C;
            C.Left = C.Right = X0;
            C.Top = C.Bottom = Y0;
            TileAt(X0, Y0).Component = Id;
            Stack.assign(1, {X0, Y0});
            while (!Stack.empty()) {
                const auto [X, Y] = Stack.back();
                Stack.pop_back();
                const Tile& Tl = TileAt(X, Y);
                C.Left = std::min(C.Left, X), C.Right = std::max(C.Right, X);
                C.Top = std::min(C.Top, Y), C.Bottom = std::max(C.Bottom, Y);
                ++C.Tiles;
                C.GroundSum += Tl.Ground;
                if (Tl.Ink()) {
                    C.Dark += Tl.Dark;
                    C.Light += Tl.Light;
                }
                const std::pair<int32_t, int32_t> Next[] = {{X - 1, Y}, {X + 1, Y}, {X, Y - 1}, {X, Y + 1}};
                for (const auto& [U, V] : Next) {
                    if (U < 0 || V < 0 || U >= TW || V >= TH)
                        continue;
                    Tile& N = TileAt(U, V);
                    if (N.Component < 0 && std::abs(N.Ground - Tl.Ground) <= RegionGroundStep) {
                        N.Component = Id;
                        Stack.push_back({U, V});
                    }
                }
            }
            Components.push_back(std::move(C));
        }

    // Ink next to another ground may be that ground's (a tile on the edge of
    // a window holds some of the window): only tiles amid their own region
    // show that it holds text.
    for (int32_t Y = 0; Y < TH; ++Y)
        for (int32_t X = 0; X < TW; ++X) {
            const Tile& Tl = TileAt(X, Y);
            bool Amid = true, Blank = !Tl.Ink();
            for (int32_t V = std::max(0, Y - 1); V <= std::min(TH - 1, Y + 1); ++V)
                for (int32_t U = std::max(0, X - 1); U <= std::min(TW - 1, X + 1); ++U) {
                    Amid = Amid && TileAt(U, V).Component == Tl.Component;
                    Blank = Blank && !TileAt(U, V).Ink();
                }
            Component& C = Components[size_t(Tl.Component)];
            C.InkTiles += Amid && Tl.Ink();
            // Noise is measured away from text, where no anti-aliased edge
            // of a stroke spreads the greys.
            if (Amid && Blank && Tl.Count > 0)
                C.FlatSpreads.push_back(SpreadOf(Page, X * T, Y * T, Tl.Count));
        }
    for (auto& C : Components) {
        C.Rect = rtl::TRect{C.Left * T, C.Top * T, std::min(W, (C.Right + 1) * T), std::min(H, (C.Bottom + 1) * T)};
        RefineEdges(Page, C.Rect, int(std::lround(C.GroundSum / double(C.Tiles))));
    }

    // Regions that hold text: ink in more than one tile, as one mark is no text.
    std::vector<size_t> Kept;
    for (size_t I = 0; I < Components.size(); ++I)
        if (Components[I].InkTiles >= 2)
            Kept.push_back(I);
    std::sort(Kept.begin(), Kept.end(),
              [&](size_t A, size_t B) { return Components[A].Tiles > Components[B].Tiles; });
    if (Kept.size() > MaxRegions)
        Kept.resize(MaxRegions);

    std::vector<TextRegion> Regions;
    for (const size_t I : Kept) {
        const Component& C = Components[I];
        TextRegion R;
        R.Rect = C.Rect;
        R.Ground = uint8_t(std::clamp<long>(std::lround(C.GroundSum / double(C.Tiles)), 0, 255));
        R.LightOnDark = C.Light > C.Dark;
        if (!C.FlatSpreads.empty()) {
            auto Spreads = C.FlatSpreads;
            std::nth_element(Spreads.begin(), Spreads.begin() + std::ptrdiff_t(Spreads.size() / 2), Spreads.end());
            R.Noise = Spreads[Spreads.size() / 2];
        }
        // What lies inside: another region's rectangle whole (a box is
        // square to the pixel), and tiles of other grounds away from the
        // edges, where the tile map may be a tile off.
        std::vector<bool> Nested(Components.size(), false);
        for (size_t J = 0; J < Components.size(); ++J) {
            const Component& O = Components[J];
            if (J == I || !Inside(O.Rect, R.Rect) || O.Rect.Left >= O.Rect.Right || O.Rect.Top >= O.Rect.Bottom)
                continue;
            Nested[J] = true;
            R.Blank.push_back(rtl::TRect{std::max(R.Rect.Left, O.Rect.Left - 1), std::max(R.Rect.Top, O.Rect.Top - 1),
                                         std::min(R.Rect.Right, O.Rect.Right + 1),
                                         std::min(R.Rect.Bottom, O.Rect.Bottom + 1)});
        }
        for (int32_t Y = C.Top; Y <= C.Bottom; ++Y)
            for (int32_t X = C.Left; X <= C.Right; ++X) {
                const Tile& Tl = TileAt(X, Y);
                if (Tl.Component == int(I) || Nested[size_t(Tl.Component)])
                    continue;
                const rtl::TRect Px{X * T, Y * T, std::min(W, (X + 1) * T), std::min(H, (Y + 1) * T)};
                if (Px.Left >= R.Rect.Left + T && Px.Right <= R.Rect.Right - T && Px.Top >= R.Rect.Top + T &&
                    Px.Bottom <= R.Rect.Bottom - T)
                    R.Blank.push_back(Px);
            }
        Regions.push_back(std::move(R));
    }
    return Regions;
}

} // namespace jex::reader
