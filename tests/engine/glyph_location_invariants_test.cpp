// Invariants of segmentation and the glyph walk over many small random pages
// (fixed seed), and a mirror check: a mirrored page has mirrored lines and runs.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace jex;

namespace {

// A page of random blocks, strokes and specks.
std::unique_ptr<TjexImage> RandomPage(std::mt19937& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t w = pick(1, 48), h = pick(1, 32);
    auto img = test::BlankImage(w, h);
    for (int n = pick(0, 14); n > 0; --n) {
        const int32_t x0 = pick(0, w - 1), y0 = pick(0, h - 1);
        const int32_t x1 = std::min(w - 1, x0 + pick(0, 10)), y1 = std::min(h - 1, y0 + pick(0, 6));
        if (pick(0, 2) == 0) {
            test::Ink(*img, x0, y0, x1, y1);
        } else {
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x)
                    if (pick(0, 2) != 0)
                        img->GetScanLine(y)[x] = 0;
        }
    }
    return img;
}

bool InkAt(const TjexImage& img, int32_t x, int32_t y)
{
    return img.GetScanLine(y)[x] == 0;
}

// What the random pages exercised, so that a generator gone dull shows.
struct Coverage {
    int Lines = 0, Candidates = 0, Glyphs = 0, Resumes = 0;
};

void CheckPage(const TjexImage& img, TjexOCR& ocr, const TRect& region, Coverage& seen)
{
    const int32_t w = img.GetWidth();
    int32_t lastBottom = -1;
    for (int32_t i = 0; i < ocr.NoLines(); ++i) {
        SCOPED_TRACE(i);
        const TGlyphLineRect& l = *ocr.GetLine(i);
        ASSERT_GE(l.x1, region.Left);
        ASSERT_LT(l.x2, region.Right);
        ASSERT_GE(l.y1, region.Top);
        ASSERT_LE(l.y2, region.Bottom);
        ASSERT_GE(l.y2 - l.y1, 3);
        ASSERT_GE(l.x2 - l.x1, 3);
        ASSERT_GT(l.y1, lastBottom); // at least one row between lines
        lastBottom = l.y2;
        ++seen.Lines;

        // Markers: runs alternate start and end, begin at x1 and end at x2;
        // candidates sit inside runs with unmarked neighbours.
        const uint8_t* cp = l.CharPos;
        for (int32_t x = 0; x < w; ++x)
            if (x < l.x1 || x > l.x2) {
                ASSERT_EQ(cp[x], 0) << x;
            }
        ASSERT_TRUE(cp[l.x1] == CP_START || cp[l.x1] == CP_SINGLE);
        ASSERT_TRUE(cp[l.x2] == CP_END || cp[l.x2] == CP_SINGLE);
        bool inRun = false;
        for (int32_t x = l.x1; x <= l.x2; ++x) {
            bool columnInk = false;
            for (int32_t y = l.y1; y < l.y2; ++y)
                columnInk = columnInk || InkAt(img, x, y);
            const uint8_t m = cp[x];
            if (m == CP_SINGLE || m == CP_START) {
                ASSERT_FALSE(inRun) << x;
                ASSERT_TRUE(columnInk) << x;
                inRun = m == CP_START;
            } else if (m == CP_END) {
                ASSERT_TRUE(inRun) << x;
                inRun = false;
            } else if (m >= CP_CUT) {
                ++seen.Candidates;
                ASSERT_TRUE(inRun) << x;
                ASSERT_EQ(cp[x - 1], 0) << x;
                ASSERT_EQ(cp[x + 1], 0) << x;
            }
            // Inside a run every column holds ink, outside none does.
            if (m == CP_NONE || m >= CP_CUT) {
                ASSERT_EQ(columnInk, inRun) << x;
            }
        }
        ASSERT_FALSE(inRun);
    }

    // The walk: every glyph spans a start (or candidate) to an end marker on
    // its line, is tight on ink and passes the size test; the walk ends.
    TRect r;
    int res = ocr.GetFirstGlyph(r);
    int steps = 0;
    while (res != 0) {
        ASSERT_LT(++steps, 1000);
        ++seen.Glyphs;
        const TGlyphLineRect& l = *ocr.GetLine(TjexOCRInspector(ocr).LineIndex());
        seen.Resumes += l.CharPos[r.Left] >= CP_CUT;
        if (r.Left == r.Right) {
            // One column: both markers in one byte.
            ASSERT_EQ(l.CharPos[r.Left], CP_START | CP_END);
        } else {
            ASSERT_TRUE(l.CharPos[r.Left] == CP_START || l.CharPos[r.Left] >= CP_CUT);
            ASSERT_EQ(l.CharPos[r.Right], CP_END);
        }
        ASSERT_GE(r.Top, l.y1);
        ASSERT_LT(r.Bottom, l.y2);
        ASSERT_GE(r.Right - r.Left + 1, ocr.GlyphMinWidth());
        ASSERT_GE(r.Bottom - r.Top + 1, ocr.GlyphMinHeight());
        bool topInk = false, bottomInk = false;
        for (int32_t x = r.Left; x <= r.Right; ++x) {
            topInk = topInk || InkAt(img, x, r.Top);
            bottomInk = bottomInk || InkAt(img, x, r.Bottom);
        }
        ASSERT_TRUE(topInk && bottomInk);
        // Take the first cut now and then, as matching would.
        int32_t sep[8];
        const uint16_t n = ocr.GetSeparatorGlyph(r, sep, nullptr, 8);
        for (uint16_t k = 0; k < n; ++k) {
            ASSERT_GT(sep[k], r.Left);
            ASSERT_LT(sep[k], r.Right);
        }
        if (n > 0 && steps % 2 == 0)
            ocr.SetSeparateAt(sep[0]);
        res = ocr.GetNextGlyph(r);
    }
    ASSERT_EQ(TjexOCRInspector(ocr).LineIndex(), ocr.NoLines());
}

TEST(SegmentationInvariants, HoldOnRandomPages)
{
    std::mt19937 rng(20261222);
    Coverage seen;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int page = 0; page < 2000; ++page) {
        SCOPED_TRACE(page);
        auto img = RandomPage(rng);
        TjexOCR ocr;
        ocr.SetImage(img.get());
        ocr.SetGlyphMinWidth(uint16_t(pick(0, 8)));
        ocr.SetGlyphMinHeight(uint16_t(pick(0, 4)));
        ocr.SetBreakCost(pick(0, 3) != 0);
        if (pick(0, 1))
            ocr.SetRegion(TRect{pick(-2, 10), pick(-2, 8), pick(0, 60), pick(0, 40)});
        ocr.LocateGlyphs();
        CheckPage(*img, ocr, ocr.Region(), seen);
        if (HasFatalFailure())
            return;
        EXPECT_GE(TjexOCRInspector(ocr).ScalingImage().GetWidth(), ocr.MaxFoundWidth());
        EXPECT_GE(TjexOCRInspector(ocr).ScalingImage().GetHeight(), ocr.MaxFoundHeight());
    }
    // About 1400 lines, 290 candidates, 1700 glyphs and 40 resumes with this seed.
    EXPECT_GT(seen.Lines, 1000);
    EXPECT_GT(seen.Candidates, 150);
    EXPECT_GT(seen.Glyphs, 1000);
    EXPECT_GT(seen.Resumes, 20);
}

TEST(SegmentationInvariants, MirroredPageHasMirroredLinesAndRuns)
{
    std::mt19937 rng(7);
    for (int page = 0; page < 200; ++page) {
        SCOPED_TRACE(page);
        auto img = RandomPage(rng);
        const int32_t w = img->GetWidth(), h = img->GetHeight();
        auto mirror = test::BlankImage(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                mirror->GetScanLine(y)[w - 1 - x] = img->GetScanLine(y)[x];
        TjexOCR a, b;
        a.SetBreakCost(false);
        b.SetBreakCost(false);
        a.SetImage(img.get());
        b.SetImage(mirror.get());
        a.LocateGlyphs();
        b.LocateGlyphs();
        ASSERT_EQ(a.NoLines(), b.NoLines());
        EXPECT_EQ(a.MaxFoundHeight(), b.MaxFoundHeight());
        EXPECT_EQ(a.MaxFoundWidth(), b.MaxFoundWidth());
        for (int32_t i = 0; i < a.NoLines(); ++i) {
            const TRect ra = a.GetLineRect(uint16_t(i)), rb = b.GetLineRect(uint16_t(i));
            EXPECT_EQ(ra.Left, w - 1 - rb.Right);
            EXPECT_EQ(ra.Right, w - 1 - rb.Left);
            EXPECT_EQ(ra.Top, rb.Top);
            EXPECT_EQ(ra.Bottom, rb.Bottom);
            // A start mirrors to an end and the other way round.
            const uint8_t* ca = a.GetLine(i)->CharPos;
            const uint8_t* cb = b.GetLine(i)->CharPos;
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t m = cb[w - 1 - x];
                const uint8_t swapped = uint8_t(((m & 1) << 1) | ((m & 2) >> 1));
                ASSERT_EQ(ca[x], swapped) << "line " << i << " column " << x;
            }
        }
    }
}

} // namespace
