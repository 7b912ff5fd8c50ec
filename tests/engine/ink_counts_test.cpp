// The ink counts of line and glyph location, 16 pixels at a time, against
// the pixel loops: every length up to a few blocks, long rows past the fold
// of the lane counters, any ink index; the counts down a line's rows, past
// the fold of the byte lanes; and the row masks of normalisation.
#include "../../engine/src/InkCounts.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace jex::detail;

TEST(InkCounts, SameAsThePixelLoops)
{
    std::mt19937 rng(16);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n)
        lengths.push_back(n);
    for (size_t n : {4079u, 4080u, 4081u, 4096u, 8200u})
        lengths.push_back(n);
    for (size_t n : lengths) {
        const uint8_t ink = uint8_t(pick(0, 1) ? 0 : pick(0, 255));
        const int share = pick(0, 4);
        // One byte before and after the row, which must not be read as ink.
        std::vector<uint8_t> buf(n + 2, ink);
        for (size_t x = 1; x <= n; ++x)
            buf[x] = pick(0, 4) < share ? ink : uint8_t(pick(0, 255));
        const uint8_t* row = buf.data() + 1;
        size_t count = 0;
        std::vector<int32_t> columns(n, 3), pairs(n, 5), wantColumns(n, 3), wantPairs(n, 5);
        for (size_t x = 0; x < n; ++x) {
            count += row[x] == ink;
            wantColumns[x] += row[x] == ink;
            if (x > 0)
                wantPairs[x] += row[x] == ink && row[x - 1] == ink;
        }
        EXPECT_EQ(CountInk(row, n, ink), count) << n;
        AddInkDown<false>(&row, 1, columns.data(), n, ink);
        EXPECT_EQ(columns, wantColumns) << n;
        AddInkDown<true>(&row, 1, pairs.data(), n, ink);
        EXPECT_EQ(pairs, wantPairs) << n;
        // The bit mask takes up to a word; bytes one off the ink value are
        // the ones a carry between bytes would mistake for it.
        if (n <= 64) {
            uint64_t bits = 0;
            for (size_t x = 0; x < n; ++x)
                bits |= uint64_t(row[x] == ink) << x;
            EXPECT_EQ(InkBits(row, n, ink), bits) << n;
            std::vector<uint8_t> near(buf);
            for (size_t x = 1; x <= n; ++x)
                if (near[x] != ink)
                    near[x] = uint8_t(ink ^ (x % 3 == 0 ? 0x80 : x % 3 == 1 ? 1 : 0x7f));
            uint64_t nearBits = 0;
            for (size_t x = 0; x < n; ++x)
                nearBits |= uint64_t(near[x + 1] == ink) << x;
            EXPECT_EQ(InkBits(near.data() + 1, n, ink), nearBits) << n;
        }
    }
}

TEST(InkCounts, CountsDownTheRowsAreThoseOfEachRow)
{
    std::mt19937 rng(17);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Row counts around the 255 rows a byte lane takes, widths around the
    // blocks of sixteen.
    for (size_t count : {0u, 1u, 2u, 15u, 254u, 255u, 256u, 511u, 600u})
        for (size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 33u, 70u}) {
            const uint8_t ink = uint8_t(pick(0, 1) ? 0 : pick(0, 255));
            // Every third column all ink, so that its count passes what a
            // byte lane holds; the rest mostly ink. A byte before each row,
            // which nothing may count.
            std::vector<std::vector<uint8_t>> store(count, std::vector<uint8_t>(n + 1));
            std::vector<const uint8_t*> rows;
            for (auto& row : store) {
                for (size_t x = 0; x <= n; ++x)
                    row[x] = x % 3 == 1 || pick(0, 5) > 0 ? ink : uint8_t(pick(0, 255));
                rows.push_back(row.data() + 1);
            }
            std::vector<int32_t> columns(n, 3), pairs(n, 5), wantColumns(n, 3), wantPairs(n, 5);
            for (const uint8_t* row : rows)
                for (size_t x = 0; x < n; ++x) {
                    wantColumns[x] += row[x] == ink;
                    if (x > 0)
                        wantPairs[x] += row[x] == ink && row[x - 1] == ink;
                }
            AddInkDown<false>(rows.data(), rows.size(), columns.data(), n, ink);
            AddInkDown<true>(rows.data(), rows.size(), pairs.data(), n, ink);
            EXPECT_EQ(columns, wantColumns) << count << " rows of " << n;
            EXPECT_EQ(pairs, wantPairs) << count << " rows of " << n;
        }
}
