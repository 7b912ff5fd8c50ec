// The whole way round: train glyphs from one generated page, save the
// library to a file, load it into a fresh component and read another page.
#include "Inspector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

using namespace jex;

namespace {

using Art = std::vector<const char*>;

// Five columns by seven rows each; all distinct after normalisation.
const std::map<char16_t, Art>& Font()
{
    static const std::map<char16_t, Art> font = {
        {u'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {u'B', {"####.", "#...#", "####.", "#...#", "#...#", "#...#", "####."}},
        {u'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
        {u'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {u'E', {"#####", "#....", "####.", "#....", "#....", "#....", "#####"}},
        {u'X', {"#...#", ".#.#.", "..#..", "..#..", "..#..", ".#.#.", "#...#"}},
        {u'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    };
    return font;
}

// Draws a text line at row y: letters 5 wide with 2 blank columns between
// them, a space being 8 blank columns. Returns the column after the line.
int32_t Typeset(TjexImage& img, int32_t x, int32_t y, const std::u16string& text)
{
    for (char16_t ch : text) {
        if (ch == u' ') {
            x += 6;
            continue;
        }
        const Art& art = Font().at(ch);
        for (size_t r = 0; r < art.size(); ++r)
            for (int32_t c = 0; c < 5; ++c)
                if (art[r][c] == '#')
                    img.GetScanLine(y + int32_t(r))[x + c] = 0;
        x += 7;
    }
    return x;
}

std::string TempLibrary()
{
    return (std::filesystem::temp_directory_path() /
            ("jexocr-end-to-end-" + std::to_string(getpid()) + ".jexocr"))
        .string();
}

// Binarise, locate and read; the strings of this pass.
std::vector<std::u16string> Read(TjexOCR& ocr, TjexImage& page)
{
    ocr.SetImage(&page);
    ocr.Threshold();
    ocr.LocateGlyphs();
    TjexOCRInspector ins(ocr);
    const int before = ins.StringCount();
    ocr.ReadText();
    std::vector<std::u16string> s;
    for (int i = before; i < ins.StringCount(); ++i)
        s.push_back(ocr.GetString(i));
    return s;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Training page: every character once, on one line.
        auto page = test::BlankImage(80, 12);
        Typeset(*page, 3, 2, alphabet);
        TjexOCR trainer;
        trainer.SetImage(page.get());
        trainer.Threshold();
        trainer.LocateGlyphs();
        TRect r;
        int code = trainer.GetFirstGlyph(r);
        for (char16_t ch : alphabet) {
            ASSERT_NE(code, 0);
            ASSERT_GE(trainer.AddGlyph(ch, OGG_UPPERCASE, r), 0) << char(ch);
            code = trainer.GetNextGlyph(r);
        }
        ASSERT_EQ(code, 0);
        trainer.SaveToFile(path);
        ASSERT_EQ(trainer.Error(), EC_OK);
        ASSERT_EQ(std::filesystem::file_size(path), 36u + alphabet.size() * 76u);
        // The reader starts with settings the file must replace.
        reader.SetMatchMethod(OMM_ALLPIXELS);
        reader.LoadFromFile(path);
        ASSERT_EQ(reader.Error(), EC_OK);
        ASSERT_EQ(reader.NoGlyph(), alphabet.size());
        ASSERT_EQ(reader.MatchMethod(), OMM_FEATUREPIXELS);
    }
    void TearDown() override { std::filesystem::remove(path); }

    const std::u16string alphabet = u"ABCDEX7";
    const std::string path = TempLibrary();
    TjexOCR reader;
};

} // namespace

TEST_F(EndToEnd, ReadsAnotherPageInAnotherOrder)
{
    auto page = test::BlankImage(90, 24);
    Typeset(*page, 4, 2, u"XE7 BA");
    Typeset(*page, 2, 14, u"DC AXE");
    EXPECT_EQ(Read(reader, *page), (std::vector<std::u16string>{u"XE7BA", u"DCAXE"}));
    reader.SetAddSpaces(true);
    EXPECT_EQ(Read(reader, *page), (std::vector<std::u16string>{u"XE7 BA", u"DC AXE"}));
}

TEST_F(EndToEnd, TouchingGlyphsAreCutAtTheirJoint)
{
    // A and B one column apart, joined by one ink pixel in that column.
    auto page = test::BlankImage(40, 12);
    Typeset(*page, 3, 2, u"EA");
    Typeset(*page, 16, 2, u"B");
    page->GetScanLine(2 + 3)[15] = 0;
    reader.SetImage(page.get());
    reader.LocateGlyphs();
    ASSERT_EQ(reader.NoLines(), 1);
    std::vector<TRect> rects;
    reader.ReadText([&](const TjexReadGlyph& g) { rects.push_back(g.Rect); });
    EXPECT_EQ(reader.GetString(0), u"EAB");
    // A is read with the joint column, B from its own first column.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1], (TRect{10, 2, 15, 8}));
    EXPECT_EQ(rects[2], (TRect{16, 2, 20, 8}));
}
