// The glyph library file: its byte layout, round trips of settings and
// glyphs, refused and hostile files, and the file variants with their errors.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using namespace jex;
using Bytes = std::vector<uint8_t>;

namespace {

// Little-endian byte builder for expected files and hand-made hostile ones.
struct FileBytes {
    Bytes b;
    FileBytes& U8(uint8_t v) { b.push_back(v); return *this; }
    // The low byte goes first whatever the host's byte order, so version 101 becomes 0x65 0x00.
    // U32 builds on this and writes its low half first.
    FileBytes& U16(uint16_t v) { U8(uint8_t(v)); return U8(uint8_t(v >> 8)); }
    FileBytes& U32(uint32_t v) { U16(uint16_t(v)); return U16(uint16_t(v >> 16)); }
    // The bit pattern is copied, not the value converted, so a negative zero keeps its sign bit in
    // the expected bytes.
    FileBytes& F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    FileBytes& Raw(const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
    // Stops at the terminator and does not write it, so a magic with a zero byte inside cannot be
    // built this way.
    FileBytes& Text(const char* s) { while (*s) U8(uint8_t(*s++)); return *this; }
};

// The defaults differ from what a fresh component holds, for instance 9 x 7 against 8 x 6, so a
// setting that was loaded can be told from one left alone.
struct Header {
    const char* magic = "jexOCR";
    uint16_t version = 101;
    uint8_t matchMethod = OMM_ALLPIXELS;
    uint16_t glyphHeight = 9, glyphWidth = 7;
    uint8_t glyphColor = GC_WHITE_ON_BLACK, cut = 0, useAspect = 0;
    uint16_t minHeight = 4, minWidth = 5, maxHeight = 30, maxWidth = 31, minSpace = 7;
    uint8_t threshold = TH_FIXED, reserved = 0;
    uint16_t level1 = 222, level2 = 222;
    int32_t count = 0;
};

// The order of the calls is the file layout: 8 bytes of magic and version, 24 of settings and
// levels, 4 of count, 36 in all. The magic must have six characters, or every later offset shifts.
FileBytes HeaderBytes(const Header& h)
{
    FileBytes f;
    f.Text(h.magic).U16(h.version).U8(h.matchMethod).U16(h.glyphHeight).U16(h.glyphWidth);
    f.U8(h.glyphColor).U8(h.cut).U8(h.useAspect);
    f.U16(h.minHeight).U16(h.minWidth).U16(h.maxHeight).U16(h.maxWidth).U16(h.minSpace);
    f.U8(h.threshold).U8(h.reserved).U16(h.level1).U16(h.level2).U32(uint32_t(h.count));
    return f;
}

// A record takes 28 bytes before its pattern. The default size 64 is 9 * 7 = 63 rounded up to a
// multiple of 8, which matches the default header.
struct Entry {
    char16_t identifier = u'q';
    uint16_t group = 3, height = 9, width = 7;
    uint32_t size = 64;
    uint16_t yPos = 0, reservedw1 = 0, reservedw2 = 0, gap = 0;
    uint32_t reserved = 0;
    float aspect = 1.5f;
    Bytes pattern; // empty: size bytes counting 0, 1, 2, 0, ...
};

// The size field is written as given and is not checked against the pattern, so an entry can claim
// more bytes than follow it. The hostile cases depend on that.
void AppendEntry(FileBytes& f, const Entry& e)
{
    f.U16(uint16_t(e.identifier)).U16(e.group).U16(e.height).U16(e.width).U32(e.size);
    f.U16(e.yPos).U16(e.reservedw1).U16(e.reservedw2).U16(e.gap).U32(e.reserved).F32(e.aspect);
    if (!e.pattern.empty())
        f.Raw(e.pattern);
    else
        for (uint32_t i = 0; i < e.size; ++i)
            f.U8(uint8_t(i % 3));
}

Bytes Saved(TjexOCR& ocr)
{
    rtl::TMemoryStream s;
    ocr.SaveToStream(&s);
    return s.Bytes();
}

// Each call reads from the start of a stream of its own, so several loads into one component do
// not disturb each other's position.
void Load(TjexOCR& ocr, const Bytes& bytes)
{
    rtl::TMemoryStream s(bytes);
    ocr.LoadFromStream(&s);
}

// Every setting that travels in the file, for comparing components.
struct Settings {
    // The members are filled by position in SettingsOf, and most are plain ints, so two swapped
    // there would still compile. Keep both lists in the same order.
    int matchMethod, glyphHeight, glyphWidth, glyphColor;
    bool cut, useAspect;
    int minHeight, minWidth, maxHeight, maxWidth, minSpace, threshold, level;
    TOCRMatchProc proc;
    bool operator==(const Settings&) const = default;
};

Settings SettingsOf(TjexOCR& ocr)
{
    TjexOCRInspector ins(ocr);
    return Settings{ocr.MatchMethod(), ocr.GlyphHeight(), ocr.GlyphWidth(), ocr.GlyphColor(),
                    ocr.CutLargeGlyphs(), ocr.UseAspectRatio(), ocr.GlyphMinHeight(), ocr.GlyphMinWidth(),
                    ocr.GlyphMaxHeight(), ocr.GlyphMaxWidth(), ins.GlyphMinSpace(), ocr.ThresholdMethod(),
                    ocr.ThresholdLevel(), ocr.MatchMethodProc()};
}

// The working pattern always fits the current pattern size.
void ExpectWorkingPatternFits(TjexOCR& ocr)
{
    // The size is the area rounded up to a multiple of 8: 8 x 6 gives 48, 9 x 7 gives 64 and 3 x 3
    // gives 16.
    TjexOCRInspector ins(ocr);
    const TjexGlyph& w = ins.WorkingPattern();
    EXPECT_EQ(w.Height, ocr.GlyphHeight());
    EXPECT_EQ(w.Width, ocr.GlyphWidth());
    EXPECT_EQ(w.Size, (uint32_t(ocr.GlyphHeight()) * ocr.GlyphWidth() + 7) / 8 * 8);
}

// The process id keeps test runs going on at the same time from sharing a file, and the name keeps
// the tests of one run apart.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() /
            ("jexocr-file-test-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A component with two trained glyphs on a small image.
class Trained : public ::testing::Test {
protected:
    // Rectangles include their right and bottom edges: the A covers 4 x 5 pixels and the 5 covers
    // 3 x 5, which gives the aspects 1.25 and 5/3 checked later. AddGlyph returns the index of the
    // new glyph.
    void SetUp() override
    {
        img = test::BlankImage(20, 10);
        test::Draw(*img, 1, 1, {"####", "#..#", "####", "#..#", "#..#"});
        test::Draw(*img, 7, 1, {"###", "#..", "###", "..#", "###"});
        ocr.SetImage(img.get());
        ASSERT_EQ(ocr.AddGlyph(u'A', OGG_UPPERCASE, TRect{1, 1, 4, 5}), 0);
        ASSERT_EQ(ocr.AddGlyph(u'5', OGG_DIGITS, TRect{7, 1, 9, 5}), 1);
    }
    TjexOCR ocr;
    std::unique_ptr<TjexImage> img;
};

} // namespace

TEST_F(Trained, SavedFileStartsWithMagicAndVersionAndHasTheExpectedLength)
{
    const Bytes two = Saved(ocr);
    ASSERT_EQ(two.size(), 188u); // 36 + 2 * (28 + 48)
    EXPECT_EQ(Bytes(two.begin(), two.begin() + 8), (Bytes{'j', 'e', 'x', 'O', 'C', 'R', 0x65, 0x00}));
    ocr.ClearGlyphs();
    const Bytes none = Saved(ocr);
    ASSERT_EQ(none.size(), 36u);
    // The count is the last header field, at offset 32, and an empty library still writes the
    // whole header.
    EXPECT_EQ(Bytes(none.begin() + 32, none.end()), (Bytes{0, 0, 0, 0}));
    ocr.SaveToStream(nullptr); // writes nothing, and does not fail
}

TEST_F(Trained, SavedBytesFollowTheLayoutExactly)
{
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    ocr.SetBreakCost(false);
    // The two bytes of each limit differ, and so do the four limits, so swapped fields or swapped
    // bytes both show up in the comparison.
    ocr.SetGlyphMinHeight(0x0102);
    ocr.SetGlyphMinWidth(0x0304);
    ocr.SetGlyphMaxHeight(0x0506);
    ocr.SetGlyphMaxWidth(0x0708);
    ocr.SetThreshold(TH_NONE);
    ocr.SetThresholdLevel(0xA0B0);
    FileBytes want;
    want.Text("jexOCR").U16(101).U8(0).U16(8).U16(6).U8(0).U8(0).U8(1);
    // The threshold level is expected twice because the file has two level fields and the
    // component writes its single level to both.
    want.U16(0x0102).U16(0x0304).U16(0x0506).U16(0x0708).U16(0).U8(2).U8(0).U16(0xA0B0).U16(0xA0B0).U32(2);
    for (uint16_t i = 0; i < 2; ++i) {
        // The pattern bytes come from the component itself, so this test pins where they are
        // stored, not how training computes them. The words between size and aspect are 0 for
        // glyphs trained here.
        const TjexGlyph& g = *ocr.GetGlyph(i);
        want.U16(i == 0 ? u'A' : u'5').U16(i == 0 ? 2 : 1).U16(8).U16(6).U32(48);
        want.U16(0).U16(0).U16(0).U16(0).U32(0).F32(g.Aspect);
        want.Raw(Bytes(g.Pattern, g.Pattern + 48));
    }
    EXPECT_EQ(Saved(ocr), want.b);
    EXPECT_EQ(ocr.GetGlyph(0)->Aspect, 1.25f);
    // The expected value is divided in double and rounded once to float, since the comparison is
    // exact.
    EXPECT_EQ(ocr.GetGlyph(1)->Aspect, float(5.0 / 3.0));
}

TEST(LibraryFile, LoadedFieldsAreWrittenBackAsTheyWereRead)
{
    // Every field distinct and non-zero where the engine would write 0, apart
    // from the reserved bytes, which are written as 0.
    Header h;
    h.count = 2;
    FileBytes f = HeaderBytes(h);
    Entry a;
    a.identifier = u'\u20AC';
    a.yPos = 0x1111;
    a.reservedw1 = 0x2222;
    a.reservedw2 = 0x3333;
    a.reserved = 0x44556677;
    // Negative zero compares equal to zero, so only the comparison of whole files below would
    // notice a lost sign.
    a.aspect = -0.0f;
    AppendEntry(f, a);
    Entry b;
    b.size = 13; // no multiple of 8, and not what the header's size needs
    // Height and width need not agree with the size: 2 x 40000 stands beside 13 pattern bytes, and
    // loading goes by the size in the record.
    b.height = 2;
    b.width = 40000;
    b.group = 999;
    AppendEntry(f, b);
    TjexOCR ocr;
    Load(ocr, f.b);
    ASSERT_EQ(ocr.NoGlyph(), 2);
    EXPECT_EQ(ocr.GetGlyph(0)->Identifier, u'\u20AC');
    EXPECT_EQ(ocr.GetGlyph(0)->Reserved, 0x44556677u);
    EXPECT_EQ(ocr.GetGlyph(1)->Size, 13u);
    // Compares all 169 bytes: 36 of header, 28 + 64 for the first entry and 28 + 13 for the
    // second.
    EXPECT_EQ(Saved(ocr), f.b);
}

TEST_F(Trained, RoundTripRestoresEverySettingTheBindingAndTheGlyphs)
{
    ocr.SetMatchMethod(OMM_ALLPIXELS);
    ocr.SetGlyphHeight(9);
    ocr.SetGlyphWidth(7);
    ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    ocr.SetBreakCost(false);
    ocr.SetUseAspect(false);
    ocr.SetGlyphMinHeight(4);
    ocr.SetGlyphMinWidth(5);
    ocr.SetGlyphMaxHeight(30);
    ocr.SetGlyphMaxWidth(31);
    ocr.SetThreshold(TH_FIXED);
    ocr.SetThresholdLevel(77);
    // The first two glyphs were trained at 8 x 6 and keep their 48 bytes, so the library now mixes
    // pattern sizes and the round trip must keep each glyph's own.
    ASSERT_EQ(ocr.AddGlyph(u'w', OGG_CASE1, TRect{1, 1, 9, 5}), 2); // trained at 9 x 7
    rtl::TMemoryStream s;
    ocr.SaveToStream(&s);
    // Saving leaves the position at the end, and loading starts from wherever the stream stands.
    s.SetPosition(0);

    TjexOCR copy;
    TjexOCRInspector ins(copy);
    // The image is set before loading so that the glyph colour in the file can be turned into a
    // palette index, which ColorIndex checks below.
    copy.SetImage(img.get());
    copy.LoadFromStream(&s);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(SettingsOf(copy), SettingsOf(ocr));
    EXPECT_EQ(copy.MatchMethodProc(), TjexOCRInspector::PixelsProc());
    EXPECT_EQ(ins.ColorIndex(), 255); // white ink on the grey palette
    ExpectWorkingPatternFits(copy);
    ASSERT_EQ(copy.NoGlyph(), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        const TjexGlyph &a = *ocr.GetGlyph(i), &b = *copy.GetGlyph(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(b.Identifier, a.Identifier);
        EXPECT_EQ(b.Group, a.Group);
        EXPECT_EQ(b.Height, a.Height);
        EXPECT_EQ(b.Width, a.Width);
        EXPECT_EQ(b.Size, a.Size);
        EXPECT_EQ(b.Aspect, a.Aspect);
        EXPECT_EQ(Bytes(b.Pattern, b.Pattern + b.Size), Bytes(a.Pattern, a.Pattern + a.Size));
    }
    EXPECT_EQ(copy.GetGlyph(2)->Size, 64u);
    EXPECT_EQ(Saved(copy), Saved(ocr));
}

TEST_F(Trained, StreamsAreReadAndWrittenAtTheirPosition)
{
    rtl::TMemoryStream s;
    s.Write("xyz", 3);
    ocr.SaveToStream(&s);
    EXPECT_EQ(s.Size(), 3 + 188);
    // Loading neither rewinds nor skips ahead, so the position has to be put on the magic, just
    // past the three foreign bytes.
    s.SetPosition(3);
    TjexOCR copy;
    copy.LoadFromStream(&s);
    EXPECT_EQ(copy.NoGlyph(), 2);
    EXPECT_EQ(s.Position(), 3 + 188);
}

TEST_F(Trained, RefusedFilesEmptyTheLibraryAndKeepEverySetting)
{
    struct Case {
        const char* magic;
        uint16_t version;
    };
    // Three cases change only the case of letters and one ends in a zero byte. Version 99 is the
    // highest one refused, as 100 loads in the next test.
    const Case cases[] = {{"JEXOCR", 101}, {"jexocr", 101}, {"jexOCr", 101}, {"jexOC\0", 101},
                          {"jexOCR", 99}, {"jexOCR", 0}};
    ocr.SetThresholdLevel(5);
    ocr.SetMatchMethod(OMM_FEATUREPIXELS);
    TjexOCRInspector ins(ocr);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.magic) + " " + std::to_string(k.version));
        // Each refusal empties the library and the lines, so both are filled again every round.
        // Otherwise the checks for zero would pass without the load doing anything.
        ocr.AddGlyph(u'A', OGG_ALL, TRect{1, 1, 4, 5});
        ocr.LocateGlyphs();
        ASSERT_GT(ocr.NoLines(), 0);
        const Settings before = SettingsOf(ocr);
        Header h;
        h.version = k.version;
        h.count = 1;
        FileBytes f;
        // The six magic bytes are copied by count because Text would stop at the zero in one of
        // them. The rest of the header and the entry are well formed, so only the magic or the
        // version can cause the refusal.
        f.b.assign(k.magic, k.magic + 6);
        const Bytes header = HeaderBytes(h).b;
        f.Raw(Bytes(header.begin() + 6, header.end()));
        AppendEntry(f, Entry{});
        Load(ocr, f.b);
        EXPECT_EQ(ocr.NoGlyph(), 0);
        EXPECT_EQ(ocr.NoLines(), 0);
        EXPECT_EQ(SettingsOf(ocr), before);
        EXPECT_EQ(ins.ColorIndex(), 0);
        EXPECT_EQ(ocr.Error(), EC_OK);
        ExpectWorkingPatternFits(ocr);
    }
    // Too short for the magic or the version.
    const Bytes header = HeaderBytes(Header{}).b;
    // Nothing at all, a cut inside the magic, and a cut between the two bytes of the version.
    for (size_t n : {0u, 5u, 7u}) {
        ocr.AddGlyph(u'A', OGG_ALL, TRect{1, 1, 4, 5});
        Load(ocr, Bytes(header.begin(), header.begin() + long(n)));
        EXPECT_EQ(ocr.NoGlyph(), 0);
        EXPECT_EQ(ocr.GlyphHeight(), 8);
    }
}

TEST(LibraryFile, LaterVersionsReadLikeTheCurrentOne)
{
    // 100 is the lowest version accepted. 65535 would be negative as a signed 16-bit number, so it
    // also shows that the comparison is unsigned.
    for (uint16_t v : {100, 101, 102, 65535}) {
        Header h;
        h.version = v;
        h.count = 1;
        FileBytes f = HeaderBytes(h);
        AppendEntry(f, Entry{});
        TjexOCR ocr;
        Load(ocr, f.b);
        EXPECT_EQ(ocr.NoGlyph(), 1) << v;
        EXPECT_EQ(ocr.GlyphHeight(), 9) << v;
        EXPECT_EQ(ocr.ThresholdLevel(), 222) << v;
    }
}

TEST(LibraryFile, PatternSidesOutsideTheAcceptedRangeAreIgnored)
{
    struct Case {
        uint16_t height, width;
        uint16_t wantHeight, wantWidth;
    };
    // Each side is judged on its own and taken when it lies in 3..256. For 2 x 7 the height stays
    // at the default 8 while the width becomes 7.
    const Case cases[] = {
        {2, 7, 8, 7}, {0, 1, 8, 6}, {3, 3, 3, 3}, {256, 5, 256, 5},
        {257, 257, 8, 6}, {65535, 65535, 8, 6}, {9, 65535, 9, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.height) + " x " + std::to_string(k.width));
        Header h;
        h.glyphHeight = k.height;
        h.glyphWidth = k.width;
        TjexOCR ocr;
        Load(ocr, HeaderBytes(h).b);
        EXPECT_EQ(ocr.GlyphHeight(), k.wantHeight);
        EXPECT_EQ(ocr.GlyphWidth(), k.wantWidth);
        EXPECT_EQ(ocr.ThresholdLevel(), 222); // the rest of the header is read all the same
        ExpectWorkingPatternFits(ocr);
    }
}

TEST(LibraryFile, SecondLevelCopyAndMatchMethodBinding)
{
    struct Case {
        uint8_t method;
        TOCRMatchProc proc;
    };
    const Case cases[] = {{OMM_ALLPIXELS, TjexOCRInspector::PixelsProc()},
                          {OMM_FEATUREPIXELS, TjexOCRInspector::FeatureProc()},
                          {9, TjexOCRInspector::FeatureProc()}}; // unknown: binding as it was
    for (const Case& k : cases) {
        Header h;
        h.matchMethod = k.method;
        // The levels differ to show which one counts: the second is read after the first and is
        // the one that stays.
        h.level1 = 10;
        h.level2 = 20;
        TjexOCR ocr;
        Load(ocr, HeaderBytes(h).b);
        // An unknown method number is kept as read, although the match function bound to it does
        // not change.
        EXPECT_EQ(ocr.MatchMethod(), TjexGlyphMatch(k.method));
        EXPECT_EQ(ocr.MatchMethodProc(), k.proc);
        EXPECT_EQ(ocr.ThresholdLevel(), 20);
    }
}

TEST(LibraryFile, EntryOfSizeZeroIsDroppedAndTheNextOneLoads)
{
    Header h;
    h.count = 3;
    FileBytes f = HeaderBytes(h);
    Entry a, empty, c;
    a.identifier = u'a';
    empty.identifier = u'e';
    // This entry is a bare 28-byte record. It still uses up one of the three counts, and the
    // reader must go on right behind it to find the third.
    empty.size = 0;
    c.identifier = u'c';
    AppendEntry(f, a);
    AppendEntry(f, empty);
    AppendEntry(f, c);
    TjexOCR ocr;
    Load(ocr, f.b);
    ASSERT_EQ(ocr.NoGlyph(), 2);
    EXPECT_EQ(ocr.GetGlyph(0)->Identifier, u'a');
    EXPECT_EQ(ocr.GetGlyph(1)->Identifier, u'c');
    // Patterns count 0, 1, 2, 0, ..., so byte 5 holds 2 if the pattern was read from its right
    // place.
    EXPECT_EQ(ocr.GetGlyph(1)->Pattern[5], 2);
}

// Cut the file after every byte up to the end of its second entry: every
// setting whose bytes arrived is loaded, every other keeps its value, and
// only complete entries become glyphs.
TEST(LibraryFile, TruncatedAtEveryByte)
{
    Header h;
    h.level1 = 111;
    h.count = 2;
    FileBytes f = HeaderBytes(h);
    AppendEntry(f, Entry{});
    AppendEntry(f, Entry{});
    ASSERT_EQ(f.b.size(), 36u + 2 * (28 + 64));
    auto img = test::BlankImage(4, 4);
    for (size_t n = 0; n <= f.b.size(); ++n) {
        SCOPED_TRACE(n);
        TjexOCR ocr;
        TjexOCRInspector ins(ocr);
        ocr.SetImage(img.get());
        const Settings d = SettingsOf(ocr);
        Load(ocr, Bytes(f.b.begin(), f.b.begin() + long(n)));
        // Below 8 bytes the magic or version is incomplete and the file is refused, so no setting
        // may change.
        const bool header = n >= 8;
        // The argument is the offset just past a field. With n = 10 the match method, ending at 9,
        // has arrived, but the height, ending at 11, has only one of its bytes and keeps its old
        // value.
        auto got = [&](size_t end) { return header && n >= end; };
        // The level waits for offset 32, the end of the second level field. With 30 or 31 bytes
        // the first level, 111, is already there but must not show.
        const Settings want{got(9) ? OMM_ALLPIXELS : d.matchMethod,
                            got(11) ? 9 : d.glyphHeight,
                            got(13) ? 7 : d.glyphWidth,
                            got(14) ? GC_WHITE_ON_BLACK : d.glyphColor,
                            got(15) ? false : d.cut,
                            got(16) ? false : d.useAspect,
                            got(18) ? 4 : d.minHeight,
                            got(20) ? 5 : d.minWidth,
                            got(22) ? 30 : d.maxHeight,
                            got(24) ? 31 : d.maxWidth,
                            got(26) ? 7 : d.minSpace,
                            got(27) ? TH_FIXED : d.threshold,
                            got(32) ? 222 : d.level,
                            got(9) ? TjexOCRInspector::PixelsProc() : d.proc};
        EXPECT_EQ(SettingsOf(ocr), want);
        // An entry takes 92 bytes, so 127 bytes of file give no glyph, 128 give one and 220 give
        // two.
        const int complete = n < 36 ? 0 : int((n - 36) / (28 + 64));
        EXPECT_EQ(ocr.NoGlyph(), complete);
        EXPECT_EQ(ins.ColorIndex(), got(14) ? 255 : 0);
        ExpectWorkingPatternFits(ocr);
        for (uint16_t i = 0; i < ocr.NoGlyph(); ++i)
            EXPECT_EQ(ocr.GetGlyph(i)->Pattern[63], 63 % 3);
    }
}

TEST(LibraryFile, HostileCountsAndSizesLoadOnlyWhatIsThere)
{
    struct Case {
        const char* name;
        int32_t count;
        std::vector<Entry> entries;
        int glyphs;
    };
    Entry ok;
    Entry huge;
    // Rounding this size up to a multiple of 8 in 32-bit arithmetic would wrap around to 0, so the
    // claim has to be held against the bytes really left.
    huge.size = 0xFFFFFFFFu;
    huge.pattern = Bytes(100, 1); // far less than it claims
    // Together with the entry of exactly 65 bytes this marks the boundary: 64 bytes left for a
    // size of 65 drops the glyph, 65 bytes left loads it. Both must come last in the file, or the
    // next record would supply the lacking byte.
    Entry oneTooMany; // claims one byte more than the file holds
    oneTooMany.size = 65;
    oneTooMany.pattern = Bytes(64, 0);
    Entry exact;
    exact.size = 65;
    exact.pattern = Bytes(65, 1);
    // The values run from 3 to 255 in steps of 4, so none of them is a value that training or the
    // other entries produce.
    Entry wild; // bytes outside 0..2 are stored as they are
    for (int i = 0; i < 64; ++i)
        wild.pattern.push_back(uint8_t(3 + i * 4));
    // A negative count loads no glyphs, while a count that is too high ends with the data.
    const Case cases[] = {
        {"count 2^31 - 1", 0x7FFFFFFF, {ok}, 1},
        {"count -1", -1, {ok}, 0},
        {"count -2^31", INT32_MIN, {ok}, 0},
        {"size 0xFFFFFFFF", 2, {ok, huge}, 1},
        {"size past the end", 2, {ok, oneTooMany}, 1},
        {"size to the end", 2, {ok, exact}, 2},
        {"wild bytes", 2, {wild, ok}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Header h;
        h.count = k.count;
        FileBytes f = HeaderBytes(h);
        for (const Entry& e : k.entries)
            AppendEntry(f, e);
        TjexOCR ocr;
        TjexOCRInspector ins(ocr);
        Load(ocr, f.b);
        ASSERT_EQ(ocr.NoGlyph(), k.glyphs);
        ExpectWorkingPatternFits(ocr);
        // Matching over whatever was loaded reads only inside the blocks and
        // both counting loops agree.
        auto img = test::BlankImage(12, 12);
        test::Draw(*img, 1, 1, {"#.#.#", ".###.", "#.#.#"});
        ocr.SetImage(img.get());
        for (TjexGlyphMatch m : {OMM_ALLPIXELS, OMM_FEATUREPIXELS}) {
            ocr.SetMatchMethod(m);
            float scalar = 0.0f, packed = 0.0f;
            // The same probe is matched with the byte loop and then with the packed loop. Equal
            // counts give the same float, so the scores are compared exactly.
            ins.MMX() = false;
            const int a = ocr.Match(scalar, TRect{1, 1, 5, 3});
            ins.MMX() = true;
            const int b = ocr.Match(packed, TRect{1, 1, 5, 3});
            EXPECT_EQ(a, b);
            EXPECT_EQ(scalar, packed);
        }
    }
}

TEST(LibraryFile, PatternsOfEverySizeLoadIntactAndAnotherLibraryReplacesThem)
{
    // Loaded patterns share blocks of a megabyte, and loaded glyphs' entries
    // blocks of a few thousand: a pattern that does not fit the rest of a
    // block, one larger than a block, more glyphs than an entry block holds,
    // and a second library loaded into the same component each come back
    // byte for byte, and so does what is left once some glyphs are deleted.
    struct Case {
        const char* name;
        std::vector<uint32_t> sizes;
    };
    // A megabyte holds at most 255 patterns of 4099 bytes, so 700 of them need at least three
    // blocks. The 9000 patterns of 9 bytes come to only 81000 bytes, so that case strains the
    // entry blocks and not the pattern blocks.
    const Case cases[] = {
        {"many small ones over several blocks", std::vector<uint32_t>(700, 4099)},
        {"one larger than a block between small ones", {64, (1u << 20) + 3, 64}},
        {"one that fills a block exactly", {1u << 20, 5}},
        {"more glyphs than an entry block", std::vector<uint32_t>(9000, 9)},
    };
    // One component serves all cases, so every load after the first must replace the library of
    // the case before.
    TjexOCR ocr;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Builds the expected file without the given indices. Identifier and pattern depend on the
        // original index, so a survivor that took over a neighbour's bytes after a deletion would
        // be noticed. Every index given must exist, as the count is reduced by the size of the
        // set.
        const auto bytesOf = [&](const std::set<size_t>& left) {
            Header h;
            h.count = int32_t(k.sizes.size() - left.size());
            FileBytes f = HeaderBytes(h);
            for (size_t i = 0; i < k.sizes.size(); ++i) {
                if (left.contains(i))
                    continue;
                Entry e;
                e.identifier = char16_t(u'a' + i % 26);
                e.size = k.sizes[i];
                for (uint32_t b = 0; b < e.size; ++b)
                    e.pattern.push_back(uint8_t((b + 7 * i) % 3));
                AppendEntry(f, e);
            }
            return f.b;
        };
        const auto whole = bytesOf({});
        Load(ocr, whole);
        ASSERT_EQ(ocr.NoGlyph(), k.sizes.size());
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of bytes.
        EXPECT_TRUE(Saved(ocr) == whole);
        // First, middle and last. With two glyphs the middle is also the last, and the set merges
        // them, so two are deleted and the library ends up empty, as it does with three.
        const std::set<size_t> gone{0, k.sizes.size() / 2, k.sizes.size() - 1};
        // Deleting from the highest index down keeps the indices still to come valid, since a
        // deletion moves the later glyphs forward.
        for (auto i = gone.rbegin(); i != gone.rend(); ++i)
            ocr.DeleteGlyph(int(*i));
        ASSERT_EQ(ocr.NoGlyph(), k.sizes.size() - gone.size());
        EXPECT_TRUE(Saved(ocr) == bytesOf(gone));
    }
}

TEST_F(Trained, FileVariantsReportOpenAndCreateFailures)
{
    const std::string path = TempPath("lib.jexocr");
    const std::string missing = TempPath("missing.jexocr");
    const std::string uncreatable = TempPath("no-such-dir") + "/lib.jexocr";

    ocr.LoadFromFile(missing);
    EXPECT_EQ(ocr.Error(), EC_OPENFILE);
    EXPECT_EQ(ocr.NoGlyph(), 2); // untouched: not even cleared

    ocr.SaveToFile(uncreatable);
    EXPECT_EQ(ocr.Error(), EC_CREATEFILE);
    EXPECT_FALSE(std::filesystem::exists(uncreatable));

    ocr.SaveToFile(path);
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(std::filesystem::file_size(path), 188u);

    TjexOCR copy;
    // The failed load leaves an error behind, so EC_OK after the next one shows that a successful
    // load resets it.
    copy.LoadFromFile(missing);
    copy.LoadFromFile(path);
    EXPECT_EQ(copy.Error(), EC_OK);
    EXPECT_EQ(copy.NoGlyph(), 2);
    EXPECT_EQ(Saved(copy), Saved(ocr));

    // Saving again empties the existing file first.
    ocr.ClearGlyphs();
    ocr.SaveToFile(path);
    EXPECT_EQ(std::filesystem::file_size(path), 36u);

    // A refused file still clears, and leaves Error at EC_OK.
    {
        // The temporary stream is closed at the end of this statement, so the text is on file and
        // the file is free before it is loaded.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "jexocr and more";
    }
    copy.LoadFromFile(missing);
    copy.LoadFromFile(path);
    EXPECT_EQ(copy.Error(), EC_OK);
    EXPECT_EQ(copy.NoGlyph(), 0);
    std::filesystem::remove(path);
}

TEST_F(Trained, LoadingNoStreamEmptiesTheComponent)
{
    ocr.LocateGlyphs();
    ocr.SetGlyphHeight(10);
    // A null stream acts like a refused file: glyphs and lines go, settings such as the height of
    // 10 stay.
    ocr.LoadFromStream(nullptr);
    EXPECT_EQ(ocr.NoGlyph(), 0);
    EXPECT_EQ(ocr.NoLines(), 0);
    EXPECT_EQ(ocr.GlyphHeight(), 10);
    ExpectWorkingPatternFits(ocr);
    EXPECT_EQ(ocr.Error(), EC_OK);
}

TEST_F(Trained, OpenFilesAreSharedForReadingOnly)
{
    const std::string path = TempPath("shared.jexocr");
    ocr.SaveToFile(path);
    ASSERT_EQ(ocr.Error(), EC_OK);
    TjexOCR other;
    {
        // Someone reading: others may read too, but not write.
        rtl::TFileStream reading(path, TjexOCR::ModeRead);
        other.LoadFromFile(path);
        EXPECT_EQ(other.Error(), EC_OK);
        EXPECT_EQ(other.NoGlyph(), 2);
        // Emptied so that a save that did go through would leave 36 bytes instead of 188.
        other.ClearGlyphs();
        other.SaveToFile(path);
        EXPECT_EQ(other.Error(), EC_CREATEFILE);
        EXPECT_EQ(std::filesystem::file_size(path), 188u); // the refused writer emptied nothing
    }
    {
        // Someone writing: nobody else may open it.
        rtl::TFileStream writing(path, TjexOCR::ModeCreate);
        // The load fails at opening, before anything is cleared, so both glyphs remain for the
        // final save.
        ocr.LoadFromFile(path);
        EXPECT_EQ(ocr.Error(), EC_OPENFILE);
        EXPECT_EQ(ocr.NoGlyph(), 2);
        ocr.SaveToFile(path);
        EXPECT_EQ(ocr.Error(), EC_CREATEFILE);
    }
    // The stream that held the file went out of scope with the block above, so the file can be
    // written again.
    ocr.SaveToFile(path);
    EXPECT_EQ(ocr.Error(), EC_OK);
    std::filesystem::remove(path);
}

// A library that does not fit on the disk is not reported as saved. A file
// size limit stands in for a full disk: writes past it fail.
TEST_F(Trained, ShortWriteIsReported)
{
    const std::string path = TempPath("short.jexocr");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A lower limit already in force could also stop the full save at the end, which has to
    // succeed.
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < 4096)
        GTEST_SKIP() << "file size already limited";
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of a signal
    rlimit small = old;
    // Header and record take 64 bytes, so the write breaks off 36 bytes into the first glyph's
    // pattern of 48. Only the soft limit is lowered, which lets the process raise it again.
    small.rlim_cur = 100; // the header and one record, not both glyphs
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ocr.SaveToFile(path);
    // The result is kept and the limit and signal handler are put back before any check, because
    // both apply to the whole process and would also affect test output written to a file.
    const TjexErrorCode error = ocr.Error();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(int(error), int(EC_WRITEFILE));
    // The part that fitted stays on the disk; the failed save does not remove it.
    EXPECT_EQ(std::filesystem::file_size(path), 100u);
    // With room enough the same save succeeds and clears the error.
    ocr.SaveToFile(path);
    EXPECT_EQ(ocr.Error(), EC_OK);
    EXPECT_EQ(std::filesystem::file_size(path), 188u);
    std::filesystem::remove(path);
}
