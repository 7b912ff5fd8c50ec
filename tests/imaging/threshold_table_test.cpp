// Binarisation of palette images by table against the rule pixel by pixel:
// the same level and the same bytes for random palettes, pages and levels.
#include "jexImage.h"
#include "jexImageColor.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace jex;

namespace {

// The rule itself: every pixel's luminance through its palette entry, the
// histogram of those, and black or white by the level.
struct Expected {
    uint16_t Level = 0;
    std::vector<uint8_t> Pixels;
};

Expected PixelByPixel(const TjexImage& src, TjexThreshold method, uint16_t level)
{
    auto lum = [&](uint8_t index) {
        const TjexPaletteEntry& e = src.Palette()[index];
        return uint8_t((299u * e.Red + 587u * e.Green + 114u * e.Blue + 500u) / 1000u);
    };
    Expected out;
    out.Level = level;
    if (method == TH_OTSU) {
        std::array<uint64_t, 256> hist{};
        for (int32_t y = 0; y < src.GetHeight(); ++y)
            for (int32_t x = 0; x < src.GetWidth(); ++x)
                ++hist[lum(src.GetScanLine(y)[x])];
        out.Level = TjexImageColor::OtsuLevel(hist);
    }
    const uint32_t cut = method == TH_NONE ? 128 : out.Level;
    const uint8_t black = uint8_t(src.GetNearestPaletteIndex(rtl::clBlack));
    const uint8_t white = uint8_t(src.GetNearestPaletteIndex(rtl::clWhite));
    for (int32_t y = 0; y < src.GetHeight(); ++y)
        for (int32_t x = 0; x < src.GetWidth(); ++x)
            out.Pixels.push_back(lum(src.GetScanLine(y)[x]) < cut ? black : white);
    return out;
}

std::vector<uint8_t> PixelsOf(const TjexImage& img)
{
    std::vector<uint8_t> p;
    for (int32_t y = 0; y < img.GetHeight(); ++y)
        p.insert(p.end(), img.GetScanLine(y), img.GetScanLine(y) + img.GetWidth());
    return p;
}

} // namespace

TEST(ThresholdTable, SameLevelAndPixelsAsThePixelRule)
{
    std::mt19937 rng(1222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int32_t w = pick(1, 70), h = pick(1, 30);
        auto src = test::BlankImage(w, h, uint8_t(pick(0, 255)));
        // Grey, random or few-colour palettes; duplicates make ties for the
        // nearest black and white.
        const int kind = pick(0, 2);
        for (int i = 0; i < 256; ++i) {
            const uint8_t g = uint8_t(kind == 2 ? pick(0, 3) * 85 : pick(0, 255));
            if (kind != 0)
                src->SetPaletteEntry(i, kind == 1 ? TjexPaletteEntry{uint8_t(pick(0, 255)), uint8_t(pick(0, 255)),
                                                                     uint8_t(pick(0, 255))}
                                                  : TjexPaletteEntry{g, g, g});
        }
        // Specks, or runs of three greys as long as a page's margins, whose
        // level moves with the count of every run.
        const int used = pick(1, 256);
        if (pick(0, 1) == 0) {
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (pick(0, 3) == 0)
                        src->GetScanLine(y)[x] = uint8_t(pick(0, used - 1));
        } else {
            const uint8_t greys[] = {uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 255))};
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w;) {
                    const uint8_t g = greys[pick(0, 2)];
                    for (int32_t end = std::min(w, x + pick(1, 40)); x < end; ++x)
                        src->GetScanLine(y)[x] = g;
                }
        }
        const TjexThreshold method = TjexThreshold(pick(0, 2));
        const uint16_t level = uint16_t(pick(0, 5) == 0 ? pick(0, 65535) : pick(0, 256));
        const Expected want = PixelByPixel(*src, method, level);

        const bool inPlace = pick(0, 3) == 0;
        TjexImage separate;
        TjexImage& res = inPlace ? *src : separate;
        const auto palette = src->Palette();
        TjexImageColor colour;
        colour.SetSourceImage(0, src.get());
        colour.SetResImage(&res);
        uint16_t got = level;
        ASSERT_EQ(colour.Threshold(method, got, 1, 1), EC_OK);
        EXPECT_EQ(got, want.Level) << "method " << int(method) << " in place " << inPlace;
        EXPECT_EQ(PixelsOf(res), want.Pixels) << "method " << int(method) << " in place " << inPlace;
        EXPECT_EQ(res.Palette(), palette);
    }
}

TEST(ThresholdTable, EveryPixelOfAnEvenBlockCounts)
{
    // 16 black pixels in one block, then 16 pairs of mid grey and white: the
    // level sits above black only while all 16 black pixels are counted.
    auto src = test::BlankImage(48, 1);
    uint8_t* row = src->GetScanLine(0);
    for (int x = 0; x < 16; ++x)
        row[x] = 0;
    for (int x = 16; x < 48; ++x)
        row[x] = x % 2 ? 128 : 255;
    TjexImage res;
    TjexImageColor colour;
    colour.SetSourceImage(0, src.get());
    colour.SetResImage(&res);
    uint16_t level = 0;
    ASSERT_EQ(colour.Threshold(TH_OTSU, level, 1, 1), EC_OK);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(level, PixelByPixel(*src, TH_OTSU, 0).Level);
    EXPECT_EQ(PixelsOf(res), PixelByPixel(*src, TH_OTSU, 0).Pixels);
}
