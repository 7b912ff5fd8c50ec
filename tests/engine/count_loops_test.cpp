// The counting loops of matching: the packed loops must give exactly the
// counts of the byte loops for every length and every byte value.
#include "../../engine/src/Internal.h"
#include "Inspector.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace jex::detail;

namespace {

void ExpectSameCounts(const uint8_t* a, const uint8_t* b, size_t n, const std::string& what)
{
    const MatchCounts ps = CountPixelsScalar(a, b, n), pp = CountPixelsPacked(a, b, n);
    EXPECT_EQ(ps.Equal, pp.Equal) << what << ", pixels, n = " << n;
    EXPECT_EQ(ps.Different, pp.Different) << what << ", pixels, n = " << n;
    EXPECT_EQ(ps.Equal + ps.Different, n) << what << ", n = " << n;
    const MatchCounts fs = CountFeatureScalar(a, b, n), fp = CountFeaturePacked(a, b, n);
    EXPECT_EQ(fs.Equal, fp.Equal) << what << ", feature, n = " << n;
    EXPECT_EQ(fs.Different, fp.Different) << what << ", feature, n = " << n;
}

// Lengths: every one up to past 2048 (where 8-bit lane counters would wrap),
// then larger multiples of 8, some of them not of 16.
std::vector<size_t> Lengths()
{
    std::vector<size_t> n;
    for (size_t i = 0; i <= 2100; ++i)
        n.push_back(i);
    for (size_t i : {4072u, 4080u, 4088u, 4096u, 4104u, 4112u, 8200u, 65536u})
        n.push_back(i);
    return n;
}

} // namespace

TEST(CountLoops, ByteRuleOnAHandTable)
{
    // Both below 2 / one below 2 / neither: counted and equal or not.
    const uint8_t a[8] = {0, 1, 0, 2, 2, 1, 255, 3};
    const uint8_t b[8] = {0, 1, 1, 0, 2, 255, 255, 2};
    const MatchCounts f = CountFeatureScalar(a, b, 8);
    EXPECT_EQ(f.Equal, 2u);     // positions 0 and 1
    EXPECT_EQ(f.Different, 3u); // positions 2, 3 and 5; 4, 6 and 7 are not counted
    const MatchCounts p = CountPixelsScalar(a, b, 8);
    EXPECT_EQ(p.Equal, 4u); // 0, 1, 4, 6
    EXPECT_EQ(p.Different, 4u);
    ExpectSameCounts(a, b, 8, "table");
}

TEST(CountLoops, PackedEqualsBytewiseOnRandomPatterns)
{
    std::mt19937 rng(20261222);
    const std::vector<size_t> lengths = Lengths();
    const size_t longest = lengths.back();
    // One extra byte so that misaligned starts are tried too.
    std::vector<uint8_t> a(longest + 1), b(longest + 1);
    for (bool fullRange : {false, true}) {
        std::uniform_int_distribution<int> byte(0, fullRange ? 255 : 2);
        for (size_t n : lengths) {
            for (size_t i = 0; i < n + 1; ++i) {
                a[i] = uint8_t(byte(rng));
                // Mostly the same as a, so that equal runs are long as well.
                b[i] = rng() % 4 == 0 ? uint8_t(byte(rng)) : a[i];
            }
            const std::string what = fullRange ? "bytes 0..255" : "bytes 0..2";
            ExpectSameCounts(a.data(), b.data(), n, what);
            ExpectSameCounts(a.data() + 1, b.data(), n, what + ", misaligned");
            if (HasFailure())
                return; // one length is enough to show the fault
        }
    }
}

// Uniform patterns make every lane count at every position: the case where
// narrow per-lane counters overflow, and where a signed below-2 test goes wrong.
TEST(CountLoops, UniformPatternsAtEveryLaneLimit)
{
    struct Pair {
        uint8_t a, b;
    };
    const Pair pairs[] = {{0, 0}, {1, 1}, {0, 1}, {2, 2}, {0, 2}, {2, 1}, {255, 255},
                          {128, 0}, {129, 1}, {255, 0}, {200, 2}, {127, 1}};
    for (size_t n : {2032u, 2040u, 2048u, 2056u, 4080u, 4088u, 4096u, 4104u, 65536u}) {
        for (const Pair& p : pairs) {
            const std::vector<uint8_t> a(n, p.a), b(n, p.b);
            const std::string what = std::to_string(p.a) + " against " + std::to_string(p.b);
            ExpectSameCounts(a.data(), b.data(), n, what);
            const MatchCounts f = CountFeaturePacked(a.data(), b.data(), n);
            const bool counted = p.a < 2 || p.b < 2;
            EXPECT_EQ(f.Equal + f.Different, counted ? n : 0u) << what << ", n = " << n;
        }
    }
}

TEST(CountLoops, EngineGivesTheSameMatchWithAndWithoutThePackedLoop)
{
    // A 46 x 46 pattern has Size 2120: past the 8-bit lane limit.
    jex::TjexOCR ocr;
    jex::TjexOCRInspector ins(ocr);
    ocr.SetGlyphWidth(46);
    ocr.SetGlyphHeight(46);
    auto img = jex::test::BlankImage(60, 60);
    ocr.SetImage(img.get());
    std::mt19937 rng(7);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            img->GetScanLine(y)[x] = rng() % 3 == 0 ? 0 : 255;
    for (jex::TjexGlyphMatch m : {jex::OMM_FEATUREPIXELS, jex::OMM_ALLPIXELS}) {
        ocr.ClearGlyphs();
        ocr.SetMatchMethod(m);
        for (int k = 0; k < 4; ++k)
            ocr.AddGlyph(u'a', jex::OGG_ALL, jex::TRect{k, k, 45 + k, 45 + 2 * k});
        ASSERT_EQ(ins.WorkingPattern().Size, 2120u);
        for (int k = 0; k < 6; ++k) {
            const jex::TRect probe{k + 1, k, 45 + k, 46 + k};
            float scalar = 0.0f, packed = 0.0f;
            ins.MMX() = false;
            const int i1 = ocr.Match(scalar, probe);
            ins.MMX() = true;
            const int i2 = ocr.Match(packed, probe);
            EXPECT_EQ(i1, i2) << "method " << int(m) << ", probe " << k;
            EXPECT_EQ(scalar, packed) << "method " << int(m) << ", probe " << k;
        }
    }
}
