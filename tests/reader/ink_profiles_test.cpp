// The ink counted sixteen pixels at a time equals the ink counted pixel by
// pixel: rows, columns and strips, on widths that end inside a strip and
// inside sixteen pixels, on pages taller than the byte counters hold, at
// the levels where a signed byte compare would go wrong. A large page's
// passes shared by several threads count and find what one thread does.
#include "Deskew.h"
#include "InkProfiles.h"
#include "RowChunks.h"
#include "TextRegions.h"
#include "WorkPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace jex::reader;

namespace {

TEST(InkProfiles, EqualThePixelByPixelCount)
{
    struct Case {
        int32_t Width, Height, StripWidth;
        uint8_t Level;
    };
    // Level 0 counts no pixel, 1 only black, and 255 all but pure white. Width 33 leaves one
    // column in a second strip, a strip of 500 is wider than its page, and a strip of 1 makes each
    // column its own. The heights from 256 up exceed what one byte can count.
    const Case Cases[] = {
        {1, 1, 32, 128},    {15, 3, 32, 128},   {16, 2, 32, 128},  {33, 7, 32, 128}, {100, 600, 32, 128},
        {257, 300, 32, 1},  {64, 520, 32, 255}, {70, 40, 32, 0},   {48, 256, 16, 129},
        {200, 10, 500, 127}, {31, 9, 1, 200},
    };
    // The seed is fixed and the generator's sequence is set by the standard, so a failure comes
    // back with the same pages.
    std::mt19937 Random(7);
    for (const auto& C : Cases) {
        GreyImage Page(C.Width, C.Height);
        // Greys on both sides of 128, where a signed compare turns over,
        // and runs of ink as tall as the page in some columns.
        for (int32_t Y = 0; Y < C.Height; ++Y)
            for (int32_t X = 0; X < C.Width; ++X)
                Page.At(X, Y) = X % 5 == 0 ? 0 : uint8_t(Random() % 256);
        const InkProfiles Ink = CountInk(Page, C.Level, C.StripWidth);
        // Rounded up, so that a partial last strip counts: 33 columns by 32 make 2 strips, 200 by
        // 500 make 1.
        const size_t Strips = size_t((C.Width + C.StripWidth - 1) / C.StripWidth);
        // Strips are stored one after another, each with an entry for each row. On the 100x600
        // page, the pixel at X 70, Y 5 is in strip 2 and counts at 2 * 600 + 5 = 1205.
        std::vector<uint32_t> Rows(size_t(C.Height)), Columns(size_t(C.Width)), ByStrip(Strips * size_t(C.Height));
        // The plain count to compare with: ink is strictly darker than Level, so a pixel equal to
        // it is ground.
        for (int32_t Y = 0; Y < C.Height; ++Y)
            for (int32_t X = 0; X < C.Width; ++X)
                if (Page.At(X, Y) < C.Level) {
                    ++Rows[size_t(Y)];
                    ++Columns[size_t(X)];
                    ++ByStrip[size_t(X / C.StripWidth) * size_t(C.Height) + size_t(Y)];
                }
        const std::string Name = std::to_string(C.Width) + "x" + std::to_string(C.Height) + " at " +
                                 std::to_string(C.Level);
        EXPECT_EQ(Ink.Rows, Rows) << Name;
        EXPECT_EQ(Ink.Columns, Columns) << Name;
        EXPECT_EQ(Ink.Strips, ByStrip) << Name;
        EXPECT_EQ(Ink.StripCount(), Strips) << Name;
    }
}

TEST(InkProfiles, AddProfileAddsEveryEntry)
{
    // None, fewer than four, exactly four, one over, and 17, which is four fours and one: the
    // lengths where a loop by fours and its remainder could go wrong.
    for (const size_t Count : {0u, 1u, 3u, 4u, 5u, 17u}) {
        // One spare entry at each end, which must still be 7 afterwards, shows a write outside the
        // range.
        std::vector<uint32_t> To(Count + 2, 7), From(Count);
        // The values pass 65535 from the second entry on, so a sum cut to sixteen bits would show.
        for (size_t I = 0; I < Count; ++I)
            From[I] = uint32_t(I * 1000003u);
        AddProfile(To.data() + 1, From.data(), Count);
        EXPECT_EQ(To.front(), 7u) << Count;
        EXPECT_EQ(To.back(), 7u) << Count;
        for (size_t I = 0; I < Count; ++I)
            EXPECT_EQ(To[I + 1], 7u + From[I]) << Count << " at " << I;
    }
}

TEST(RowBands, CoverTheRowsInWholeSteps)
{
    // A pool of the test's own, so its changing thread counts do not reach the shared one.
    WorkPool Pool;
    struct Case {
        int32_t Rows, Step;
        uint64_t Pixels;
        size_t Threads, Bands;
    };
    // The bands are limited by the threads, by the page's size (500000 pixels stay whole despite 8
    // threads) and by the whole steps in the rows: 40 rows by 16 give 3 bands, ending at 16, 32
    // and 40. No rows give no bands.
    const Case Cases[] = {
        {3000, 16, 6000000, 4, 4},  {3000, 1, 6000000, 15, 15}, {3000, 16, 6000000, 1, 1},
        {3000, 16, 500000, 8, 1},   {40, 16, 1 << 21, 8, 3},    {1, 1, 1 << 21, 8, 1},
        {0, 16, 1 << 21, 8, 0},     {17, 16, 1 << 21, 2, 2},
    };
    for (const auto& C : Cases) {
        Pool.SetThreads(C.Threads);
        const auto Bands = RowBands(C.Rows, C.Step, C.Pixels, Pool);
        const std::string Name = std::to_string(C.Rows) + " rows by " + std::to_string(C.Step) + " on " +
                                 std::to_string(C.Threads);
        EXPECT_EQ(Bands.size(), C.Bands) << Name;
        // Next is where the coming band must start; following it through to Rows shows that no row
        // is left out or taken twice.
        int32_t Next = 0;
        for (const auto& [First, End] : Bands) {
            EXPECT_EQ(First, Next) << Name;
            EXPECT_GT(End, First) << Name;
            EXPECT_TRUE(End == C.Rows || End % C.Step == 0) << Name;
            Next = End;
        }
        EXPECT_EQ(Next, C.Rows) << Name;
    }
}

// A page of over a million pixels: lines of marks falling by a degree, a
// dark box of light marks, grain on the ground.
GreyImage LargePage()
{
    GreyImage Page(1203, 1100, 235);
    std::mt19937 Random(3);
    for (auto& P : Page.Pixels)
        P = uint8_t(230 + Random() % 11);
    const double Fall = std::tan(1.0 * 3.14159265358979 / 180.0);
    // The marks stay on the page: the last line starts at 40 + 39 * 26 = 1054, falls 16 rows by
    // its right end and is at most 18 rows tall, so it ends at row 1087 of 1100.
    for (int32_t Line = 0; Line < 40; ++Line)
        for (int32_t X = 30; X < 900; ++X) {
            // Cells of six columns, four of ink and two of gap, with each seventh cell left blank
            // to part the words.
            if ((X / 6) % 7 == 6 || X % 6 >= 4)
                continue; // word gaps and letter gaps
            const int32_t Top = 40 + Line * 26 + int32_t(std::lround(X * Fall));
            // Marks are 12, 15 or 18 rows tall in turn, which leaves at least 8 rows of ground
            // before the next line.
            for (int32_t Y = Top; Y < Top + 12 + (X / 6) % 3 * 3; ++Y)
                Page.At(X, Y) = uint8_t(20 + Random() % 30);
        }
    // The box starts 50 columns right of the lines; its light marks are 5 columns wide and 20 rows
    // tall, on a ground of 30.
    for (int32_t Y = 200; Y < 700; ++Y)
        for (int32_t X = 950; X < 1180; ++X)
            Page.At(X, Y) = (Y / 20) % 2 && (X / 5) % 2 ? 220 : 30;
    return Page;
}

TEST(PreparationPasses, OnThreadsFindWhatOneThreadFinds)
{
    const GreyImage Page = LargePage();
    // On a smaller page the passes would not be shared, and the comparisons below would set one
    // thread against itself.
    ASSERT_GE(Page.Pixels.size(), MinPixelsToShare);
    WorkPool& Pool = WorkPool::Shared();
    // The passes take no pool as an argument, so the thread count is set on the shared one. The
    // results of one thread are the reference.
    Pool.SetThreads(1);
    const uint8_t Level = OtsuLevelOf(Page);
    const InkProfiles Ink = CountInk(Page, Level);
    const double Skew = EstimateSkew(Ink);
    const auto Regions = FindTextRegions(Page);
    EXPECT_NEAR(Skew, 1.0, 0.1) << "the page the test means";
    EXPECT_GE(Regions.size(), 2u) << "the page the test means";
    // Neither 3 nor 8 divides the 1100 rows evenly, so bands of unequal size are tried too.
    for (const size_t Threads : {2u, 3u, 8u}) {
        Pool.SetThreads(Threads);
        EXPECT_EQ(OtsuLevelOf(Page), Level) << Threads;
        const InkProfiles Shared = CountInk(Page, Level);
        EXPECT_EQ(Shared.Rows, Ink.Rows) << Threads;
        EXPECT_EQ(Shared.Columns, Ink.Columns) << Threads;
        EXPECT_EQ(Shared.Strips, Ink.Strips) << Threads;
        // Compared exactly, although it is a floating-point number: equal counts must lead to the
        // same estimate.
        EXPECT_EQ(EstimateSkew(Shared), Skew) << Threads;
        const auto Found = FindTextRegions(Page);
        // Stops the test when the counts differ, as the loop uses Found's indices on Regions.
        ASSERT_EQ(Found.size(), Regions.size()) << Threads;
        for (size_t I = 0; I < Found.size(); ++I) {
            const auto &A = Found[I], &B = Regions[I];
            EXPECT_TRUE(A.Rect.Left == B.Rect.Left && A.Rect.Top == B.Rect.Top && A.Rect.Right == B.Rect.Right &&
                        A.Rect.Bottom == B.Rect.Bottom)
                << Threads << " region " << I;
            EXPECT_EQ(A.Ground, B.Ground) << Threads << " region " << I;
            EXPECT_EQ(A.LightOnDark, B.LightOnDark) << Threads << " region " << I;
            EXPECT_EQ(A.Blank.size(), B.Blank.size()) << Threads << " region " << I;
            EXPECT_EQ(A.Noise, B.Noise) << Threads << " region " << I;
        }
    }
    // The shared pool outlives this test, so it is put back to one thread.
    Pool.SetThreads(1);
}

} // namespace
