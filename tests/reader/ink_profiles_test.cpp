// The ink counted sixteen pixels at a time equals the ink counted pixel by
// pixel: rows, columns and strips, on widths that end inside a strip and
// inside sixteen pixels, on pages taller than the byte counters hold, at
// the levels where a signed byte compare would go wrong.
#include "InkProfiles.h"

#include <gtest/gtest.h>

#include <random>

using namespace jex::reader;

namespace {

TEST(InkProfiles, EqualThePixelByPixelCount)
{
    struct Case {
        int32_t Width, Height, StripWidth;
        uint8_t Level;
    };
    const Case Cases[] = {
        {1, 1, 32, 128},    {15, 3, 32, 128},   {16, 2, 32, 128},  {33, 7, 32, 128}, {100, 600, 32, 128},
        {257, 300, 32, 1},  {64, 520, 32, 255}, {70, 40, 32, 0},   {48, 256, 16, 129},
        {200, 10, 500, 127}, {31, 9, 1, 200},
    };
    std::mt19937 Random(7);
    for (const auto& C : Cases) {
        GreyImage Page(C.Width, C.Height);
        // Greys on both sides of 128, where a signed compare turns over,
        // and runs of ink as tall as the page in some columns.
        for (int32_t Y = 0; Y < C.Height; ++Y)
            for (int32_t X = 0; X < C.Width; ++X)
                Page.At(X, Y) = X % 5 == 0 ? 0 : uint8_t(Random() % 256);
        const InkProfiles Ink = CountInk(Page, C.Level, C.StripWidth);
        const size_t Strips = size_t((C.Width + C.StripWidth - 1) / C.StripWidth);
        std::vector<uint32_t> Rows(size_t(C.Height)), Columns(size_t(C.Width)), ByStrip(Strips * size_t(C.Height));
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
    for (const size_t Count : {0u, 1u, 3u, 4u, 5u, 17u}) {
        std::vector<uint32_t> To(Count + 2, 7), From(Count);
        for (size_t I = 0; I < Count; ++I)
            From[I] = uint32_t(I * 1000003u);
        AddProfile(To.data() + 1, From.data(), Count);
        EXPECT_EQ(To.front(), 7u) << Count;
        EXPECT_EQ(To.back(), 7u) << Count;
        for (size_t I = 0; I < Count; ++I)
            EXPECT_EQ(To[I + 1], 7u + From[I]) << Count << " at " << I;
    }
}

} // namespace
