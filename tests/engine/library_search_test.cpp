// The library search against the plain walk over every glyph: the same index
// and the very same Error for random libraries and patterns, and for real
// glyphs of random pages while the library is changed in every way it can be;
// and the search for the best cut against its trials done one by one. Asked
// for an Error below a bound, the search gives the same glyph or none.
#include "../../engine/src/Internal.h"
#include "BlockLetters.h"
#include "Inspector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace jex;

namespace {

using Library = rtl::TList<detail::GlyphEntry>;

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

void AddEntry(Library& lib, const std::vector<uint8_t>& bytes, float aspect)
{
    auto e = std::make_unique<detail::GlyphEntry>();
    e->Record.Size = uint32_t(bytes.size());
    e->Record.Aspect = aspect;
    e->Block = std::make_unique<uint8_t[]>(bytes.size() + 1);
    std::memcpy(e->Block.get(), bytes.data(), bytes.size());
    e->Record.Pattern = e->Block.get();
    lib.Add(std::move(e));
}

// Every method, loop and aspect setting: the search gives what the plain walk
// gives, down to the bits of Error.
void ExpectSameAsPlainWalk(const TjexGlyph& working, const Library& lib, const std::string& what)
{
    detail::LibraryIndex index;
    index.Rebuild(lib);
    for (bool useAspect : {false, true})
        for (bool feature : {false, true})
            for (bool packed : {false, true}) {
                float plainError = -1.0f, searchError = -2.0f;
                const int plain = detail::CompareInOrder(working, lib, useAspect, feature, packed, plainError);
                const int search = detail::CompareIndexed(working, index, useAspect, feature, packed, searchError);
                ASSERT_EQ(plain, search) << what << " aspect " << useAspect << " feature " << feature << " packed "
                                         << packed;
                ASSERT_EQ(Bits(plainError), Bits(searchError))
                    << what << " aspect " << useAspect << " feature " << feature << " packed " << packed;
                // Asked for an Error below a bound: the same glyph when its
                // Error is below, else none; the bound exactly at the Error,
                // a step either side of it, and the ends.
                const float bounds[] = {plainError,
                                        std::nextafter(plainError, 2.0f),
                                        std::nextafter(plainError, -1.0f),
                                        0.0f,
                                        0.25f,
                                        1.0f,
                                        1.5f,
                                        std::numeric_limits<float>::quiet_NaN()};
                for (const float bound : bounds) {
                    const bool any = !(bound < 1.0f);
                    const int expected = any || plainError < bound ? plain : -1;
                    float e = -3.0f;
                    ASSERT_EQ(detail::CompareIndexed(working, index, useAspect, feature, packed, e, bound), expected)
                        << what << " bound " << bound << " aspect " << useAspect << " feature " << feature;
                    ASSERT_EQ(Bits(e), Bits(expected == plain ? plainError : 1.0f)) << what << " bound " << bound;
                }
            }
}

} // namespace

TEST(LibrarySearch, MatchesThePlainWalkOverRandomLibraries)
{
    std::mt19937 rng(20261222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Few distinct aspects, so that equal bounds and equal scores are common;
    // and the ones that weigh everything down to 0.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Subnormal ones make weighed scores that float rounds by far more than
    // its usual relative step.
    const float aspects[] = {0.5f, 1.0f, 1.25f, 4.0f / 3.0f, 1.5f, 2.0f, 2.5f, 3.0f,
                             0.0f, -1.0f, nan, inf, 1e-30f, 1e-45f, 3e-45f, 1e-40f};
    auto anyAspect = [&] { return aspects[pick(0, 7) == 0 ? pick(8, 15) : pick(0, 7)]; };
    const size_t sizes[] = {48, 48, 48, 32, 64, 16, 7, 41, 200};
    int seenTopScores = 0, seenNoMatch = 0;
    for (int round = 0; round < 600; ++round) {
        const size_t size = sizes[pick(0, 8)];
        const int maxByte = pick(0, 5) == 0 ? 255 : 2;
        auto randomPattern = [&](size_t n) {
            std::vector<uint8_t> p(n);
            // Mostly one byte value with a few others, like a real glyph.
            const uint8_t base = uint8_t(pick(0, std::min(maxByte, 2)));
            for (uint8_t& b : p)
                b = pick(0, 3) == 0 ? uint8_t(pick(0, maxByte)) : base;
            return p;
        };
        Library lib;
        std::vector<std::vector<uint8_t>> patterns;
        const int n = pick(0, 9) == 0 ? pick(0, 2) : pick(3, 120);
        for (int i = 0; i < n; ++i) {
            // Repeats of earlier glyphs make ties of score and of aspect.
            const size_t gsize = pick(0, 9) == 0 ? sizes[pick(0, 8)] : size;
            if (!patterns.empty() && pick(0, 3) == 0 && patterns[size_t(pick(0, int(patterns.size()) - 1))].size() == gsize)
                patterns.push_back(patterns[size_t(pick(0, int(patterns.size()) - 1))]);
            else
                patterns.push_back(randomPattern(gsize));
            if (patterns.back().size() != gsize)
                patterns.back() = randomPattern(gsize);
            AddEntry(lib, patterns.back(), anyAspect());
        }
        std::vector<uint8_t> w = !patterns.empty() && pick(0, 1) == 0
                                     ? patterns[size_t(pick(0, int(patterns.size()) - 1))]
                                     : randomPattern(size);
        w.resize(size, 2);
        TjexGlyph working;
        working.Size = uint32_t(size);
        working.Pattern = w.data();
        working.Aspect = pick(0, 20) == 0 ? anyAspect() : aspects[pick(0, 7)];
        ExpectSameAsPlainWalk(working, lib, "round " + std::to_string(round));
        float e = 0.0f;
        const int plain = detail::CompareInOrder(working, lib, true, true, true, e);
        seenTopScores += e == 0.0f;
        seenNoMatch += plain < 0;
    }
    // The rounds reach both ends: exact matches and nothing matched.
    EXPECT_GT(seenTopScores, 20);
    EXPECT_GT(seenNoMatch, 20);
}

TEST(LibrarySearch, OneSizeLibrariesWalkedByByteCounts)
{
    // Where every glyph has the working pattern's size the search walks the
    // glyphs by their counts of bytes, within each run of one aspect when
    // aspects weigh: large libraries of real-like patterns (a few cells
    // changed from a handful of shapes, so that counts and scores repeat),
    // bytes above 2 now and then, and the odd aspects that weigh to 0.
    std::mt19937 rng(20261225);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float aspects[] = {0.5f, 0.75f, 1.0f, 1.25f, 4.0f / 3.0f, 1.5f, 2.0f, 3.0f, 0.0f, nan, inf, 1e-45f};
    const size_t sizes[] = {96, 48, 104, 7, 2048};
    int seenTop = 0, seenNone = 0;
    for (int round = 0; round < 150; ++round) {
        const size_t size = sizes[size_t(pick(0, 4))];
        const int maxByte = pick(0, 4) == 0 ? 255 : 2;
        std::vector<std::vector<uint8_t>> shapes;
        for (int k = 0; k < 6; ++k) {
            std::vector<uint8_t> p(size);
            for (uint8_t& b : p)
                b = uint8_t(pick(0, 2));
            shapes.push_back(p);
        }
        auto variant = [&] {
            std::vector<uint8_t> p = shapes[size_t(pick(0, 5))];
            for (int c = pick(0, 12); c > 0; --c)
                p[size_t(pick(0, int(size) - 1))] = uint8_t(pick(0, maxByte));
            return p;
        };
        Library lib;
        std::vector<std::vector<uint8_t>> patterns;
        const int n = pick(0, 6) == 0 ? pick(1, 5) : pick(50, 400);
        for (int i = 0; i < n; ++i) {
            patterns.push_back(!patterns.empty() && pick(0, 5) == 0 ? patterns[size_t(pick(0, i - 1))] : variant());
            AddEntry(lib, patterns.back(), aspects[size_t(pick(0, 7) == 0 ? pick(8, 11) : pick(0, 7))]);
        }
        std::vector<uint8_t> w = pick(0, 2) == 0 ? patterns[size_t(pick(0, n - 1))] : variant();
        TjexGlyph working;
        working.Size = uint32_t(size);
        working.Pattern = w.data();
        working.Aspect = pick(0, 15) == 0 ? aspects[size_t(pick(8, 11))] : aspects[size_t(pick(0, 7))];
        ExpectSameAsPlainWalk(working, lib, "round " + std::to_string(round));
        float e = 0.0f;
        seenTop += detail::CompareInOrder(working, lib, false, true, true, e) >= 0 && e == 0.0f;
        seenNone += detail::CompareInOrder(working, lib, true, true, true, e) < 0;
    }
    EXPECT_GT(seenTop, 10);
    EXPECT_GT(seenNone, 3);
}

TEST(LibrarySearch, TiesGoToTheLowestIndexWhateverTheAspectOrder)
{
    // The same pattern at several aspects: the glyph at the working aspect
    // scores highest, and of equal glyphs the first trained wins even when a
    // later one sits nearer the start of the aspect order.
    const std::vector<uint8_t> p(48, 0);
    struct Case {
        const char* name;
        std::vector<float> aspects;
        float working;
        int expected;
    };
    const Case cases[] = {
        {"equal aspects", {2.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 1},
        {"mirror aspects weigh alike", {1.0f, 4.0f, 1.0f, 0.25f}, 0.5f, 0},
        {"lower index on the far side", {3.0f, 1.0f / 3.0f, 3.0f}, 1.0f, 0},
        {"none positive", {0.0f, -2.0f}, 1.0f, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Library lib;
        for (float a : k.aspects)
            AddEntry(lib, p, a);
        std::vector<uint8_t> w = p;
        TjexGlyph working;
        working.Size = 48;
        working.Pattern = w.data();
        working.Aspect = k.working;
        detail::LibraryIndex index;
        index.Rebuild(lib);
        float e = 0.0f;
        EXPECT_EQ(detail::CompareIndexed(working, index, true, true, true, e), k.expected);
        ExpectSameAsPlainWalk(working, lib, k.name);
    }
}

namespace {

// A page of random blocks and strokes, one row of glyph-sized marks per line.
std::unique_ptr<TjexImage> RandomPage(std::mt19937& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto img = test::BlankImage(120, 60);
    for (int line = 0; line < 3; ++line)
        for (int32_t x = 2; x < 110;) {
            const int32_t w = pick(1, 9), h = pick(3, 12), y0 = 2 + line * 19 + pick(0, 3);
            for (int32_t y = y0; y < y0 + h; ++y)
                for (int32_t c = x; c < x + w; ++c)
                    if (y == y0 || c == x || pick(0, 2) != 0)
                        img->GetScanLine(y)[c] = 0;
            x += w + pick(0, 3);
        }
    return img;
}

// Round by round every method, with and without aspects, by either loop.
void Configure(TjexOCR& ocr, int round)
{
    ocr.SetMatchMethod(round % 2 ? OMM_ALLPIXELS : OMM_FEATUREPIXELS);
    ocr.SetUseAspect(round % 4 < 2);
    TjexOCRInspector(ocr).MMX() = round % 3 != 0;
}

// What the component's own search gives for the working pattern as it is,
// against the plain walk over a copy of its library. The component matches
// first: taking the copy goes through GetGlyph, which renews its order.
void ExpectComponentAsPlainWalk(TjexOCR& ocr, const std::string& what)
{
    TjexOCRInspector ins(ocr);
    const bool feature = ocr.MatchMethod() == OMM_FEATUREPIXELS;
    float e = -1.0f;
    const int got = feature ? ins.MatchPixelFeature(e) : ins.MatchPixels(e);
    Library copy;
    for (uint16_t i = 0; i < ocr.NoGlyph(); ++i) {
        const TjexGlyph& g = *ocr.GetGlyph(i);
        AddEntry(copy, std::vector<uint8_t>(g.Pattern, g.Pattern + g.Size), g.Aspect);
    }
    float plainError = -2.0f;
    const int plain =
        detail::CompareInOrder(ins.WorkingPattern(), copy, ocr.UseAspectRatio(), feature, ins.MMX(), plainError);
    ASSERT_EQ(got, plain) << what;
    ASSERT_EQ(Bits(e), Bits(plainError)) << what;
}

} // namespace

TEST(LibrarySearch, FollowsEveryChangeOfTheLibrary)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto sheet = RandomPage(rng), page = RandomPage(rng);
        TjexOCR ocr;
        TjexOCRInspector ins(ocr);
        Configure(ocr, round);
        ocr.SetImage(sheet.get());
        ocr.LocateGlyphs();
        std::vector<TRect> trained;
        TRect r;
        for (int code = ocr.GetFirstGlyph(r); code != 0; code = ocr.GetNextGlyph(r))
            if (ocr.AddGlyph(char16_t(u'a' + trained.size() % 26), OGG_ALL, r) >= 0)
                trained.push_back(r);
        ASSERT_GT(trained.size(), 10u);
        rtl::TMemoryStream saved;
        ocr.SaveToStream(&saved);
        const std::vector<uint8_t> savedBytes = saved.Bytes();

        ocr.SetImage(page.get());
        ocr.LocateGlyphs();
        std::vector<TRect> read;
        for (int code = ocr.GetFirstGlyph(r); code != 0; code = ocr.GetNextGlyph(r))
            read.push_back(r);
        ASSERT_FALSE(read.empty());
        // Every glyph of the page against the library, each time after
        // the library has changed and been searched once since.
        auto readAll = [&](const std::string& step) {
            for (size_t i = 0; i < read.size(); ++i) {
                float e = 1.0f;
                const int plain = ocr.Match(e, read[i]);
                for (const float bound : {e, std::nextafter(e, 2.0f), 0.5f}) {
                    float below = -1.0f;
                    ASSERT_EQ(ocr.MatchBelow(below, read[i], bound), e < bound || bound >= 1.0f ? plain : -1)
                        << step << ", glyph " << i << ", bound " << bound;
                }
                ocr.ResizeGlyph(read[i]);
                ExpectComponentAsPlainWalk(ocr, step + ", glyph " + std::to_string(i));
                ocr.ResizeGlyph(read[i]);
                ExpectComponentAsPlainWalk(ocr, step + " again, glyph " + std::to_string(i));
            }
        };
        readAll("trained");
        ocr.DeleteGlyph(0);
        ocr.DeleteGlyph(ocr.NoGlyph() / 2);
        readAll("deleted");
        // A replaced duplicate leaves its index and joins at the end.
        ocr.SetReplaceGlyph(true);
        ocr.SetImage(sheet.get());
        ocr.LocateGlyphs();
        ASSERT_GE(ocr.AddGlyph(u'#', OGG_ALL, trained[trained.size() / 2]), 0);
        ocr.SetImage(page.get());
        ocr.LocateGlyphs();
        readAll("replaced");
        // Adding a page glyph to the library makes it a top score.
        ocr.AddGlyph(u'+', OGG_ALL, read[read.size() / 2]);
        readAll("added");
        ocr.ClearGlyphs();
        readAll("cleared");
        rtl::TMemoryStream in(savedBytes);
        ocr.LoadFromStream(&in);
        ocr.SetImage(page.get());
        ocr.LocateGlyphs();
        ins.MMX() = round % 3 != 0;
        ASSERT_EQ(ocr.NoGlyph(), trained.size());
        readAll("loaded");
    }
}

namespace {

// MatchAndCut of r against its trials matched by hand, each in full: the
// same glyph, Error, rectangle and SeparateAt, and the working pattern left
// as the last trial's. Returns the rectangle MatchAndCut kept.
TRect ExpectAsByHand(TjexOCR& ocr, const TRect& r, int& exact, int& cutsWon)
{
    TjexOCRInspector ins(ocr);
    const TOCRMatchProc proc = ocr.MatchMethodProc();
    int32_t cuts[10];
    const uint16_t n = ocr.GetSeparatorGlyph(r, cuts, nullptr, 10);
    float bestError = 1.0f;
    int result = -1;
    TRect kept = r, trial = r;
    int32_t separateAt = ocr.SeparateAt();
    for (int t = -1; t < int(n); ++t) {
        if (t >= 0) {
            trial.Right = cuts[n - 1 - t] - 1;
            ocr.GetGlyphTopBottom(trial);
        }
        ocr.ResizeGlyph(trial);
        float e = 1.0f;
        const int index = proc == TjexOCRInspector::PixelsProc() ? ins.MatchPixels(e) : ins.MatchPixelFeature(e);
        if (e < bestError) {
            bestError = e;
            result = index;
            kept = trial;
            if (trial.Right < ins.CharPos())
                separateAt = trial.Right + 1;
        }
    }
    const std::vector<uint8_t> lastPattern(ins.WorkingPattern().Pattern,
                                           ins.WorkingPattern().Pattern + ins.WorkingPattern().Size);
    const float lastAspect = ins.WorkingPattern().Aspect;

    float error = -1.0f;
    TRect got = r;
    EXPECT_EQ(ocr.MatchAndCut(error, got), result);
    EXPECT_EQ(Bits(error), Bits(bestError));
    EXPECT_EQ(got, kept);
    EXPECT_EQ(ocr.SeparateAt(), separateAt);
    // The working pattern holds the last trial, not the winner.
    EXPECT_EQ(std::vector<uint8_t>(ins.WorkingPattern().Pattern,
                                   ins.WorkingPattern().Pattern + ins.WorkingPattern().Size),
              lastPattern);
    EXPECT_EQ(Bits(ins.WorkingPattern().Aspect), Bits(lastAspect));
    exact += n > 0 && bestError == 0.0f && got.Right == r.Right;
    cutsWon += got.Right != r.Right;
    return got;
}

// The same for a rectangle off the walk, with SeparateAt put back for the
// walk afterwards; true when a cut won.
bool ExpectAsByHandAside(TjexOCR& ocr, const TRect& r, int& exact, int& cutsWon)
{
    const int32_t separateAt = ocr.SeparateAt();
    const int before = cutsWon;
    ExpectAsByHand(ocr, r, exact, cutsWon);
    ocr.SetSeparateAt(separateAt);
    return cutsWon > before;
}

} // namespace

TEST(CutSearch, LettersRunTogetherAsEveryTrialDoneByHand)
{
    // Whole glyphs of letters run together match nothing well, so their cuts
    // are matched first: with a letter the library holds at the left, a cut
    // wins; with letters it does not hold, the whole glyph is matched again.
    const std::vector<std::string> words = {"LOT", "KZ", "XEH", "KLO", "ZTK", "HOLE", "ZZ", "TOK"};
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto sheet = test::BlankImage(200, 30);
        test::DrawBlockLetters(*sheet, 4, 4, "LOTXEH", 2);
        TjexOCR ocr;
        Configure(ocr, round);
        ocr.SetImage(sheet.get());
        ocr.LocateGlyphs();
        TRect r;
        int k = 0;
        for (int code = ocr.GetFirstGlyph(r); code != 0; code = ocr.GetNextGlyph(r))
            ocr.AddGlyph(char16_t(u'A' + k++), OGG_ALL, r);
        ASSERT_EQ(k, 6);
        // Each word after a bar one column wide: a caller may match the bar
        // and the word as one, so that the walk stands inside that glyph and
        // only the cuts left of it set where the walk goes on.
        auto page = test::BlankImage(500, 30);
        int32_t x = 4;
        for (const auto& w : words) {
            test::Ink(*page, x, 4, x, 17);
            test::DrawBlockLetters(*page, x + 3, 4, w, 0);
            x += int32_t(w.size()) * 10 + 12;
        }
        ocr.SetGlyphMinWidth(1);
        ocr.SetImage(page.get());
        ocr.LocateGlyphs();
        int exact = 0, cutsWon = 0, spanned = 0;
        for (int code = ocr.GetFirstGlyph(r); code != 0; code = ocr.GetNextGlyph(r)) {
            if (r.Left == r.Right)
                spanned += ExpectAsByHandAside(ocr, TRect{r.Left, r.Top, r.Left + 40, r.Bottom}, exact, cutsWon);
            // A walk position inside the glyph, as a walk over another page
            // leaves behind: the cuts left of it set where the walk goes on,
            // the others do not.
            TjexOCRInspector ins(ocr);
            const int32_t charPos = ins.CharPos();
            for (int32_t inside = r.Left + 4; inside < r.Right; inside += 6) {
                ins.SetCharPos(inside);
                ExpectAsByHandAside(ocr, r, exact, cutsWon);
            }
            ins.SetCharPos(charPos);
            r = ExpectAsByHand(ocr, r, exact, cutsWon);
            if (testing::Test::HasFailure())
                return;
        }
        EXPECT_GT(cutsWon, 3);
        EXPECT_GT(spanned, 0);
    }
}

TEST(CutSearch, SameAsEveryTrialDoneByHand)
{
    std::mt19937 rng(1010);
    int exact = 0, cutsWon = 0, ahead = 0, unused = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        auto page = RandomPage(rng);
        TjexOCR ocr;
        Configure(ocr, round);
        ocr.SetImage(page.get());
        ocr.LocateGlyphs();
        // Every other glyph of the page trained, so that whole glyphs match
        // exactly and cuts still have trials left to walk.
        TRect r;
        int k = 0;
        std::vector<std::pair<TRect, int>> glyphs; // and their lines
        int line = 0;
        for (int code = ocr.GetFirstGlyph(r); code != 0; code = ocr.GetNextGlyph(r)) {
            line += code == 2;
            glyphs.push_back({r, line});
            if (k++ % 2 == 0)
                ocr.AddGlyph(char16_t(u'a' + k % 26), OGG_ALL, r);
        }
        line = 0;
        for (int code = ocr.GetFirstGlyph(r); code != 0; code = ocr.GetNextGlyph(r)) {
            line += code == 2;
            // A caller may match glyphs ahead of the walk on its line, whose
            // cuts end past the walk's position; SeparateAt is put back.
            int tried = 0;
            for (size_t j = 0; j < glyphs.size() && tried < 3; ++j) {
                if (glyphs[j].second != line || glyphs[j].first.Left <= r.Right)
                    continue;
                ++tried;
                ahead += ExpectAsByHandAside(ocr, glyphs[j].first, unused, cutsWon);
            }
            r = ExpectAsByHand(ocr, r, exact, cutsWon);
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(ahead, 10);
    // Both ways out were taken: exact whole glyphs with cuts left, and cuts that won.
    EXPECT_GT(exact, 10);
    EXPECT_GT(cutsWon, 10);
}

// The byte and stretch counts bound a glyph's score before it is compared:
// a count off by one rules out a glyph that wins. Patterns of whole words
// (the engine's, some of which start a stretch in the middle of a pair of
// words) and of odd sizes, bytes 0, 1, 2 and others, counted alone and as
// the index holds them, against a count byte by byte.
TEST(LibrarySearch, ByteAndStretchCountsAsCountedByteByByte)
{
    std::mt19937 rng(7);
    const uint8_t values[] = {0, 1, 2, 3, 0x80, 0xFF};
    for (const uint32_t size : {8u, 16u, 24u, 40u, 64u, 96u, 136u, 512u, 520u, 1024u, 65536u, 1u, 7u, 9u, 63u, 100u,
                                1001u})
        for (const int mix : {0, 1, 2}) {
            std::vector<uint8_t> p(size);
            for (auto& b : p)
                b = mix == 0 ? values[rng() % 6] : mix == 1 ? uint8_t(rng() % 3) : uint8_t(rng() % 2 ? 0 : 2);
            Library lib;
            AddEntry(lib, p, 1.0f);
            detail::LibraryIndex index;
            index.Rebuild(lib);
            const detail::IndexedGlyph& g = index.ByIndex.at(0);
            const detail::StretchCounts c = detail::CountStretches(p.data(), size);
            uint32_t allZ = 0, allO = 0, allT = 0;
            for (size_t s = 0; s < detail::Stretches; ++s) {
                uint32_t z = 0, o = 0, t = 0;
                for (size_t i = detail::StretchBegin(s, size); i < detail::StretchBegin(s + 1, size); ++i) {
                    z += p[i] == 0;
                    o += p[i] == 1;
                    t += p[i] == 2;
                }
                EXPECT_EQ(c.Zeros[s], z) << "size " << size << " mix " << mix << " stretch " << s;
                EXPECT_EQ(c.Ones[s], o) << "size " << size << " mix " << mix << " stretch " << s;
                EXPECT_EQ(c.Twos[s], t) << "size " << size << " mix " << mix << " stretch " << s;
                if (g.Stretched) {
                    EXPECT_EQ(g.Stretch.Zeros[s], z) << "indexed, size " << size << " stretch " << s;
                    EXPECT_EQ(g.Stretch.Ones[s], o) << "indexed, size " << size << " stretch " << s;
                    EXPECT_EQ(g.Stretch.Twos[s], t) << "indexed, size " << size << " stretch " << s;
                }
                allZ += z, allO += o, allT += t;
            }
            EXPECT_EQ(g.Bytes.Zeros, allZ) << "size " << size << " mix " << mix;
            EXPECT_EQ(g.Bytes.Ones, allO) << "size " << size << " mix " << mix;
            EXPECT_EQ(g.Bytes.Twos, allT) << "size " << size << " mix " << mix;
        }
}
