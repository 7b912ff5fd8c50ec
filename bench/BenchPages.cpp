// Generated glyph shapes, pages and trained components for the benchmarks.
#include "BenchPages.h"

#include "Inspector.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <random>

namespace jexbench {

using namespace jex;

namespace {

// Builds repeatable test material for the benchmarks and scores recognised text against it. Random
// shapes are stamped onto blank images, either as a training sheet or as pages that also record
// their expected text. A shape's index ties everything together: training and page text both name
// shape i by IdentifierOf(i), so the order of the shapes must not change in between. The accessors
// at the end build their material on first use and keep it in static maps, whose references stay
// valid as entries are added.
constexpr int32_t Margin = 8;
constexpr int32_t LinePitch = LineHeight + 6;
constexpr int32_t GlyphGap = 2; // below the narrowest glyph, so never a space
constexpr int32_t WordGap = 8;

// Only ink cells are written, and nothing is clipped: the caller must provide an image with room
// for the whole box.
void DrawShape(TjexImage& img, const Shape& s, int32_t x, int32_t lineTop)
{
    for (int32_t r = 0; r < s.Height; ++r) {
        uint8_t* row = img.GetScanLine(lineTop + s.Top + r);
        for (int32_t c = 0; c < s.Width; ++c)
            if (s.Ink[size_t(r * s.Width + c)])
                row[x + c] = 0;
    }
}

} // namespace

std::vector<Shape> MakeShapes(size_t count, uint32_t seed)
{
    // Every draw advances one generator, so adding or reordering draws changes all later shapes
    // for the same seed.
    std::mt19937 rng(seed);
    std::vector<Shape> shapes(count);
    for (Shape& s : shapes) {
        s.Width = std::uniform_int_distribution<int32_t>(4, 11)(rng);
        s.Height = std::uniform_int_distribution<int32_t>(9, LineHeight)(rng);
        // The range keeps Top + Height within LineHeight: a height of 9 allows tops from 0 to 7.
        s.Top = std::uniform_int_distribution<int32_t>(0, LineHeight - s.Height)(rng);
        s.Ink.assign(size_t(s.Width * s.Height), 0);
        std::bernoulli_distribution ink(0.45);
        for (auto& cell : s.Ink)
            cell = ink(rng);
        auto at = [&](int32_t c, int32_t r) -> uint8_t& { return s.Ink[size_t(r * s.Width + c)]; };
        // The random fill may leave a column or an outer row blank, which would split or shrink
        // the glyph; these forced cells prevent that.
        for (int32_t c = 0; c < s.Width; ++c)
            at(c, std::uniform_int_distribution<int32_t>(0, s.Height - 1)(rng)) = 1;
        at(std::uniform_int_distribution<int32_t>(0, s.Width - 1)(rng), 0) = 1;
        at(std::uniform_int_distribution<int32_t>(0, s.Width - 1)(rng), s.Height - 1) = 1;
    }
    return shapes;
}

char16_t IdentifierOf(size_t i)
{
    // The first 94 run from '!' to '~', and index 94 continues at U+015E. Space is never an
    // identifier, so in a page's text it marks a word gap only.
    return i < 94 ? char16_t(u'!' + i) : char16_t(0x100 + i);
}

Page MakePage(const std::vector<Shape>& shapes, int lines, int glyphsPerLine, int scale, uint32_t seed)
{
    std::mt19937 rng(seed);
    // shapes must not be empty, as size() - 1 would wrap around.
    std::uniform_int_distribution<size_t> pick(0, shapes.size() - 1);
    std::uniform_int_distribution<int> wordLength(3, 8);
    int32_t widest = 0;
    for (const Shape& s : shapes)
        widest = std::max(widest, s.Width);
    // Words have at least three glyphs, so columns / 3 is an upper bound for the gaps: at most 25
    // in a line of 75.
    const int32_t columns = glyphsPerLine * scale, rows = lines * scale;
    // Room for the widest possible line.
    const int32_t width = 2 * Margin + columns * (widest + GlyphGap) + columns / 3 * WordGap;
    const int32_t height = 2 * Margin + rows * LinePitch;

    Page page;
    page.Image = test::BlankImage(width, height);
    for (int32_t l = 0; l < rows; ++l) {
        std::u16string text;
        int32_t x = Margin;
        int left = wordLength(rng);
        for (int32_t g = 0; g < columns; ++g) {
            if (left-- == 0) {
                x += WordGap;
                text.push_back(u' ');
                // The glyph drawn next already belongs to the new word, hence the - 1. With a
                // first length of 3, the gap comes before the fourth glyph.
                left = wordLength(rng) - 1;
            }
            const size_t i = pick(rng);
            DrawShape(*page.Image, shapes[i], x, Margin + l * LinePitch);
            text.push_back(IdentifierOf(i));
            x += shapes[i].Width + GlyphGap;
            ++page.Glyphs;
        }
        page.Text.push_back(std::move(text));
    }
    return page;
}

Page MakeSheet(const std::vector<Shape>& shapes)
{
    constexpr size_t PerLine = 50;
    const size_t lines = (shapes.size() + PerLine - 1) / PerLine;
    Page page;
    // Each cell is 14 pixels wide, the widest generated shape of 11 plus 3 blank. Shape 94 lands
    // in column 44 of the second line.
    page.Image = test::BlankImage(2 * Margin + int32_t(PerLine) * (11 + 3), 2 * Margin + int32_t(lines) * LinePitch);
    for (size_t i = 0; i < shapes.size(); ++i)
        DrawShape(*page.Image, shapes[i], Margin + int32_t(i % PerLine) * (11 + 3),
                  Margin + int32_t(i / PerLine) * LinePitch);
    page.Glyphs = shapes.size();
    return page;
}

Trained Train(const std::vector<Shape>& shapes, uint16_t glyphHeight, uint16_t glyphWidth)
{
    Page sheet = MakeSheet(shapes);
    Trained t;
    t.Ocr = std::make_unique<TjexOCR>();
    TjexOCR& ocr = *t.Ocr;
    ocr.SetGlyphHeight(glyphHeight);
    ocr.SetGlyphWidth(glyphWidth);
    ocr.SetImage(sheet.Image.get());
    ocr.LocateGlyphs();
    TRect r;
    size_t i = 0;
    // The glyph found i-th is taken to be shape i, which relies on the finder reporting glyphs in
    // the sheet's order.
    for (int code = ocr.GetFirstGlyph(r); code != 0 && i < shapes.size(); code = ocr.GetNextGlyph(r), ++i)
        ocr.AddGlyph(IdentifierOf(i), OGG_ALL, r);
    rtl::TMemoryStream file;
    ocr.SaveToStream(&file);
    t.LibraryFile = file.Bytes();
    ocr.SetImage(nullptr); // the sheet dies here
    return t;
}

void Reload(TjexOCR& ocr, const std::vector<uint8_t>& libraryFile)
{
    rtl::TMemoryStream file(libraryFile);
    ocr.LoadFromStream(&file);
}

double Accuracy(const std::vector<std::u16string>& expected, const TjexOCR& ocr, int firstString)
{
    std::u16string want, got;
    for (size_t l = 0; l < expected.size(); ++l) {
        want += expected[l] + u'\n';
        got += ocr.GetString(firstString + int(l)) + u'\n';
    }
    // Edit distance with two rows: prev[j] is the cost of turning the expected text so far into
    // the first j characters of got. After each swap prev holds the finished row, so the result is
    // read from there.
    std::vector<size_t> prev(got.size() + 1), cur(got.size() + 1);
    for (size_t j = 0; j <= got.size(); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= want.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= got.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (want[i - 1] != got[j - 1])});
        std::swap(prev, cur);
    }
    // expected needs at least one line, or this divides by zero. Reading "ac" for "ab" gives 1 -
    // 1/3, as the line end counts too. Much surplus text can push the result below 0.
    return 1.0 - double(prev[got.size()]) / double(want.size());
}

const std::vector<Shape>& Shapes(size_t count)
{
    static std::map<size_t, std::vector<Shape>> cache;
    auto& s = cache[count];
    // The seed is the same for every count, so a smaller set equals the start of a larger one.
    if (s.empty())
        s = MakeShapes(count, 20261222);
    return s;
}

const Trained& Library(size_t glyphs, uint16_t glyphHeight, uint16_t glyphWidth)
{
    static std::map<std::tuple<size_t, uint16_t, uint16_t>, Trained> cache;
    // A new entry has a null Ocr, which triggers the training. The const result still lets callers
    // alter the shared component through its pointer; Reload restores its library.
    auto& t = cache[{glyphs, glyphHeight, glyphWidth}];
    if (!t.Ocr)
        t = Train(Shapes(glyphs), glyphHeight, glyphWidth);
    return t;
}

const Page& StandardPage(int scale)
{
    static std::map<int, Page> cache;
    auto& p = cache[scale];
    if (!p.Image)
        p = MakePage(Shapes(StandardGlyphs), 40, 75, scale, 7);
    return p;
}

} // namespace jexbench
