// Normalisation against its rule worked out pixel by pixel in the test:
// random pages, rectangles (inside, across the edges, far too wide, kept
// to spans of their rows) and pattern sizes, both methods; and the row masks of the outside fill against
// a plain flood fill.
#include "../../engine/src/Internal.h"
#include "Inspector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace jex;

namespace {

// Background (1) reachable from the border through background becomes 2.
void FloodFromBorder(std::vector<uint8_t>& pat, int32_t gw, int32_t gh)
{
    std::deque<std::pair<int32_t, int32_t>> todo;
    for (int32_t r = 0; r < gh; ++r)
        for (int32_t c = 0; c < gw; ++c)
            if ((r == 0 || c == 0 || r == gh - 1 || c == gw - 1) && pat[size_t(r * gw + c)] == 1) {
                pat[size_t(r * gw + c)] = 2;
                todo.push_back({c, r});
            }
    while (!todo.empty()) {
        const auto [c, r] = todo.front();
        todo.pop_front();
        for (const auto& [dc, dr] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            const int32_t nc = c + dc, nr = r + dr;
            if (nc >= 0 && nr >= 0 && nc < gw && nr < gh && pat[size_t(nr * gw + nc)] == 1) {
                pat[size_t(nr * gw + nc)] = 2;
                todo.push_back({nc, nr});
            }
        }
    }
}

// The pattern of the rectangle by the nearest-sample rule, one source pixel
// at a time; fill bytes are 2. With spans, row t of the rectangle holds ink
// only from from[t] up to (not including) to[t].
std::vector<uint8_t> ByRule(const TjexImage& img, uint8_t ink, const TRect& p, int32_t gw, int32_t gh, bool feature,
                            uint32_t size, const std::vector<int32_t>* from = nullptr,
                            const std::vector<int32_t>* to = nullptr)
{
    const int64_t w = int64_t(p.Right) - p.Left + 1, h = int64_t(p.Bottom) - p.Top + 1;
    float fx = float(double(w - 1) / double(gw - 1)), fy = float(double(h - 1) / double(gh - 1));
    const bool wider = fx > 1.0f, taller = fy > 1.0f;
    if (wider)
        fx = float(1.0 / double(fx));
    if (taller)
        fy = float(1.0 / double(fy));
    std::vector<uint8_t> marks(size_t(gw * gh), 0);
    auto markRow = [&](int64_t y, int32_t pr) {
        if (y < 0 || y >= img.GetHeight())
            return;
        for (int64_t c = 0; c < w; ++c) {
            const int64_t x = p.Left + c;
            if (x < 0 || x >= img.GetWidth() || img.GetScanLine(int32_t(y))[x] != ink)
                continue;
            if (from && (x < (*from)[size_t(y - p.Top)] || x >= (*to)[size_t(y - p.Top)]))
                continue;
            const int64_t pc = wider ? std::min<int64_t>(detail::RoundHalfEven(double(c) * double(fx)), gw - 1) : c;
            if (pc < gw)
                marks[size_t(pr * gw + pc)] = 1;
        }
    };
    if (w > 0 && h > 0) {
        if (!taller) {
            for (int32_t i = 0; i < gh; ++i) {
                const int64_t t = detail::RoundHalfEven(double(i) * double(fy));
                if (t >= 0 && t < h)
                    markRow(p.Top + t, i);
            }
        } else {
            for (int64_t t = 0; t < h; ++t)
                markRow(p.Top + t, int32_t(std::min<int64_t>(detail::RoundHalfEven(double(t) * double(fy)), gh - 1)));
        }
    }
    std::vector<uint8_t> pat(size, 2);
    for (size_t k = 0; k < marks.size(); ++k)
        pat[k] = marks[k] ? 0 : 1;
    if (feature) {
        std::vector<uint8_t> grid(pat.begin(), pat.begin() + gw * gh);
        FloodFromBorder(grid, gw, gh);
        std::copy(grid.begin(), grid.end(), pat.begin());
    }
    return pat;
}

} // namespace

TEST(NormalisationRule, OutsideMasksMatchTheFloodFill)
{
    std::mt19937 rng(64);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Every width the masks take, with short and tall patterns up to the
    // highest side there is.
    for (int32_t gh : {1, 2, 3, 5, 8, 12, 17, 40, 64, 256})
        for (int32_t gw = 1; gw < 64; ++gw)
            for (int round = 0; round < 8; ++round) {
                const int inkShare = pick(0, 4);
                std::vector<uint8_t> pat(size_t(gw * gh));
                for (uint8_t& b : pat)
                    b = pick(0, 4) < inkShare ? 0 : 1;
                std::vector<uint8_t> want = pat;
                FloodFromBorder(want, gw, gh);
                detail::MarkOutsideBackground(pat.data(), gw, gh);
                ASSERT_EQ(pat, want) << gw << " x " << gh << ", round " << round;
            }
}

TEST(NormalisationRule, PatternsFollowThePixelRule)
{
    std::mt19937 rng(813);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Rows below 64 cells take the masks, the 70-cell rows the flood fill.
    const std::pair<uint16_t, uint16_t> sizes[] = {{8, 6}, {5, 5}, {16, 16}, {12, 8}, {3, 3}, {4, 70}};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Every tenth page is wider than the column table, and another
        // taller than the row tables go, with rectangles to match.
        const bool huge = round % 10 == 9, tall = round % 10 == 4;
        const int32_t iw = huge ? 4200 : tall ? 6 : pick(1, 60), ih = huge ? 6 : tall ? 700 : pick(1, 40);
        auto img = test::BlankImage(iw, ih);
        for (int32_t y = 0; y < ih; ++y)
            for (int32_t x = 0; x < iw; ++x)
                if (pick(0, 2) == 0)
                    img->GetScanLine(y)[x] = 0;
        TjexOCR ocr;
        TjexOCRInspector ins(ocr);
        auto [gh, gw] = sizes[size_t(pick(0, 5))];
        ocr.SetGlyphHeight(gh);
        ocr.SetGlyphWidth(gw);
        ocr.SetImage(img.get());
        // Half the pages sized the scaling image by their widest glyph, often
        // far wider than the pattern; halfway the pattern size changes, and
        // no ink of a former glyph or size may show in the next pattern.
        if (round % 2 == 0)
            ocr.LocateGlyphs();
        for (int k = 0; k < 40; ++k) {
            if (k == 20) {
                std::tie(gh, gw) = sizes[size_t(pick(0, 5))];
                ocr.SetGlyphHeight(gh);
                ocr.SetGlyphWidth(gw);
            }
            const bool feature = pick(0, 1) == 0;
            ocr.SetMatchMethod(feature ? OMM_FEATUREPIXELS : OMM_ALLPIXELS);
            TRect r;
            r.Left = pick(-5, iw + 2);
            r.Top = pick(-5, ih + 2);
            r.Right = r.Left + (huge ? pick(4000, 4400) : pick(0, 30));
            r.Bottom = r.Top + (tall ? pick(400, 700) : pick(0, huge ? 8 : 30));
            // A third of the rectangles keep to spans of their rows, some
            // empty, some past the rectangle and the image.
            const bool spans = k % 3 == 2;
            std::vector<int32_t> from, to;
            if (spans) {
                for (int32_t y = r.Top; y <= r.Bottom; ++y) {
                    from.push_back(r.Left + pick(-3, (r.Right - r.Left) / 2 + 1));
                    to.push_back(from.back() + pick(-1, r.Right - r.Left + 4));
                }
                float error = 0.0f;
                ocr.MatchBelowWithin(error, r, from.data(), to.data(), 1.0f);
            } else {
                ocr.ResizeGlyph(r);
            }
            const TjexGlyph& g = ins.WorkingPattern();
            const std::vector<uint8_t> got(g.Pattern, g.Pattern + g.Size);
            ASSERT_EQ(got, ByRule(*img, ins.ColorIndex(), r, gw, gh, feature, g.Size, spans ? &from : nullptr,
                                  spans ? &to : nullptr))
                << "rectangle " << r.Left << "," << r.Top << " - " << r.Right << "," << r.Bottom << " pattern "
                << gw << " x " << gh << (feature ? " feature" : " all pixels") << (spans ? " in spans" : "");
            const float aspect = float(double(r.Bottom - r.Top + 1) / double(r.Right - r.Left + 1));
            ASSERT_EQ(std::memcmp(&g.Aspect, &aspect, 4), 0);
        }
    }
}
