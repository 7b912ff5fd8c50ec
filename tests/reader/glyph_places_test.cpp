// Where each glyph stood on its line: kept in the record fields the engine
// does not interpret, recorded by training from a sheet and from a font, and
// invisible to the engine, which loads and reads such a library as before.
#include "Fixtures.h"
#include "FontTraining.h"
#include "GlyphPlaces.h"
#include "LibraryFile.h"
#include "LineGlyphs.h"
#include "SheetTraining.h"

using namespace jex;
using namespace jex::tooltest;

namespace {

// The engine's strings for Page read with Library.
std::vector<std::u16string> EngineReads(const std::vector<uint8_t>& Library, const Bitmap& Page)
{
    // The image is kept in a local because the engine goes on using it through ReadText. It is
    // declared after Ocr and so is destroyed first, which is why it is detached before the return.
    TjexOCR Ocr;
    const auto Image = LocateWith(Ocr, Library, Page);
    Ocr.ReadText();
    std::vector<std::u16string> Lines;
    for (int32_t I = 0; I < Ocr.NoLines(); ++I)
        Lines.push_back(Ocr.GetString(I));
    Ocr.SetImage(nullptr);
    return Lines;
}

} // namespace

TEST(GlyphPlaces, APlaceGoesIntoTheFreeRecordFieldsAndBack)
{
    struct Case {
        const char* What;
        jex::reader::GlyphPlace Place;
    };
    // The values are multiples of an eighth, so the exact comparison below asks that the record's
    // fields hold such fractions without rounding, negative ones included.
    const std::vector<Case> Cases = {
        {"on the baseline", {1.0, 0.0, 9.0}},
        {"a descender", {1.0, -0.375, 12.5}},
        {"a mark high up", {1.5, 1.125, 7.0}},
        {"under the baseline", {-0.25, -0.5, 20.0}},
        {"a large x-height", {1.25, 0.0, 4000.0}},
    };
    for (const auto& C : Cases) {
        jex::TjexGlyph G;
        jex::reader::SetPlace(G, C.Place);
        const auto P = jex::reader::PlaceOf(G);
        ASSERT_TRUE(P) << C.What;
        EXPECT_DOUBLE_EQ(P->Top, C.Place.Top) << C.What;
        EXPECT_DOUBLE_EQ(P->Bottom, C.Place.Bottom) << C.What;
        EXPECT_DOUBLE_EQ(P->XHeight, C.Place.XHeight) << C.What;
        EXPECT_EQ(G.Reservedw2, 0) << C.What;
    }
    // Glyphs the engine made, and fields used otherwise, hold no place.
    jex::TjexGlyph Engine;
    EXPECT_FALSE(jex::reader::PlaceOf(Engine));
    jex::TjexGlyph Foreign;
    jex::reader::SetPlace(Foreign, {1.0, 0.0, 9.0});
    // One bit above the low sixteen of Reserved is enough to make the fields count as someone
    // else's, even with a valid place written beneath it.
    Foreign.Reserved |= 0x10000;
    EXPECT_FALSE(jex::reader::PlaceOf(Foreign));
    jex::TjexGlyph Upside;
    // A top below the bottom is no place: PlaceOf must give nothing rather than a glyph of
    // negative height.
    jex::reader::SetPlace(Upside, {0.0, 1.0, 9.0});
    EXPECT_FALSE(jex::reader::PlaceOf(Upside));
    // An x-height under a sixteenth of a pixel is not written.
    jex::TjexGlyph Tiny;
    jex::reader::SetPlace(Tiny, {1.0, 0.0, 0.01});
    EXPECT_FALSE(jex::reader::PlaceOf(Tiny));
    EXPECT_EQ(Tiny.yPos + Tiny.Reservedw1 + Tiny.Reservedw2 + Tiny.Reserved, 0u);
    // The place of a glyph from its rows on a line.
    const auto P = jex::reader::PlaceOnLine(31, 44, 40.0, 10.0);
    // The baseline is row 40, itself counted as above the line: rows 31 to 40 are ten rows, (40 +
    // 1 - 31) / 10 = 1.0. The glyph's last row, 44, lies four rows lower: (40 - 44) / 10 = -0.4.
    EXPECT_DOUBLE_EQ(P.Top, 1.0);
    EXPECT_DOUBLE_EQ(P.Bottom, -0.4);
}

TEST(GlyphPlaces, SheetTrainingRecordsWhereEachGlyphStood)
{
    const auto Library = ShapeLibrary("nhoOp.-", 1);
    struct Case {
        char16_t Character;
        double Top, Bottom;
    };
    // In fifteenths, as the x-height is 15 rows: h is 21 rows tall, O 20, p hangs 6 rows below the
    // baseline, the full stop is 3 rows, and the hyphen fills the rows from 6 to 9 above it.
    const std::vector<Case> Cases = {
        {u'n', 1.0, 0.0}, {u'h', 1.4, 0.0}, {u'o', 1.0, 0.0}, {u'O', 20 / 15.0, 0.0},
        {u'p', 1.0, -0.4}, {u'.', 0.2, 0.0}, {u'-', 0.6, 0.4},
    };
    TjexOCR Ocr;
    // The places are read from the loaded bytes, so they must have survived saving as well as
    // training.
    reader::LoadLibrary(Ocr, Library);
    for (const auto& C : Cases) {
        const int I = IndexOf(Library, C.Character);
        ASSERT_GE(I, 0) << char(C.Character);
        const auto P = reader::PlaceOf(*Ocr.GetGlyph(uint16_t(I)));
        ASSERT_TRUE(P) << char(C.Character);
        // One row is 1/15, about 0.067, so the tolerance of 0.01 catches a place that is a single
        // row out.
        EXPECT_NEAR(P->Top, C.Top, 0.01) << char(C.Character);
        EXPECT_NEAR(P->Bottom, C.Bottom, 0.01) << char(C.Character);
        EXPECT_NEAR(P->XHeight, 15.0, 0.01) << char(C.Character);
    }
}

TEST(GlyphPlaces, SheetLinesWithoutLowercaseTakeTheSheetsXHeight)
{
    TjexOCR Ocr;
    Ocr.SetGlyphWidth(8);
    Ocr.SetGlyphHeight(12);
    // Neither h nor O ends at the x-height, so the second line cannot give it; only "no" on the
    // first line can.
    const auto Sheet = ToImage(DrawShapeLines({"no", "hO"}, 1));
    reader::TrainFromSheet(Ocr, *Sheet, U"no\nhO", {}, "sheet");
    const auto Library = reader::LibraryBytes(Ocr);
    // IndexOf searches the library's bytes, so the engine loads those same bytes before the index
    // is used on it.
    reader::LoadLibrary(Ocr, Library);
    const auto O = reader::PlaceOf(*Ocr.GetGlyph(uint16_t(IndexOf(Library, u'O'))));
    ASSERT_TRUE(O);
    // The 20 rows of O come out as 20/15 only if they are divided by the first line's x-height of
    // 15.
    EXPECT_NEAR(O->Top, 20 / 15.0, 0.01);
    // A sheet of capitals alone says nothing of the x-height: no places.
    TjexOCR Capitals;
    const auto Only = ToImage(DrawShapeLines({"hOh"}, 1));
    reader::TrainFromSheet(Capitals, *Only, U"hOh", {}, "sheet");
    for (uint16_t I = 0; I < Capitals.NoGlyph(); ++I)
        EXPECT_FALSE(reader::PlaceOf(*Capitals.GetGlyph(I)));
}

TEST(GlyphPlaces, FontTrainingRecordsWhereEachGlyphStood)
{
    TjexOCR Ocr;
    reader::FontTrainingOptions Options;
    Options.Chars = U"xXoOsSpPq.,'-";
    reader::TrainFromFont(Ocr, reader::FontRenderer("DejaVu Sans", 16), Options);
    struct Range {
        double TopLow, TopHigh, BottomLow, BottomHigh;
    };
    // Bounds in x-heights, for an x-height of about 9 pixels, where one row is 0.11. A tenth row
    // (1.11) already breaks XHigh, CapHigh takes 12 or 13 rows (1.33, 1.44), and a descender may
    // hang 2 to 4 rows (-0.22 to -0.44).
    const Range XHigh{0.95, 1.1, -0.05, 0.05}, CapHigh{1.25, 1.45, -0.05, 0.05}, Descender{0.95, 1.1, -0.45, -0.2};
    const std::map<char16_t, Range> Want = {
        {u'x', XHigh}, {u'o', XHigh}, {u's', XHigh}, {u'X', CapHigh}, {u'O', CapHigh}, {u'S', CapHigh},
        {u'P', CapHigh}, {u'p', Descender}, {u'q', Descender}, {u'.', {0.1, 0.35, -0.05, 0.05}},
        {u',', {0.1, 0.35, -0.4, -0.1}}, {u'\'', {1.2, 1.45, 0.6, 1.0}}, {u'-', {0.4, 0.8, 0.3, 0.6}},
    };
    std::map<char16_t, int> Seen;
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I) {
        const TjexGlyph& G = *Ocr.GetGlyph(I);
        const auto P = reader::PlaceOf(G);
        ASSERT_TRUE(P) << char(G.Identifier);
        // at() throws for a character that is not in Want, so a glyph trained for anything else
        // fails the test.
        const Range& R = Want.at(G.Identifier);
        EXPECT_GE(P->Top, R.TopLow) << char(G.Identifier);
        EXPECT_LE(P->Top, R.TopHigh) << char(G.Identifier);
        EXPECT_GE(P->Bottom, R.BottomLow) << char(G.Identifier);
        EXPECT_LE(P->Bottom, R.BottomHigh) << char(G.Identifier);
        EXPECT_NEAR(P->XHeight, 9.0, 0.5) << char(G.Identifier);
        ++Seen[G.Identifier];
    }
    // The loop only checks glyphs that exist; this catches a character that got none. A character
    // may have several glyphs, hence the count of distinct keys.
    EXPECT_EQ(Seen.size(), Want.size());
}

TEST(GlyphPlaces, TheEngineLoadsAndReadsALibraryWithPlacesAsOneWithout)
{
    const auto Placed = ShapeLibrary("nhoOp.-", 1);
    TjexOCR Ocr;
    reader::LoadLibrary(Ocr, Placed);
    for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I) {
        TjexGlyph& G = *Ocr.GetGlyph(I);
        ASSERT_TRUE(reader::PlaceOf(G));
        // G refers to the engine's own glyph, so clearing the four fields here changes what
        // LibraryBytes saves below.
        G.yPos = G.Reservedw1 = G.Reservedw2 = 0;
        G.Reserved = 0;
    }
    const auto Plain = reader::LibraryBytes(Ocr);
    ASSERT_EQ(Placed.size(), Plain.size());
    // Equal sizes show that places take no extra bytes; differing contents show that there were
    // places to clear, without which the comparison of the readings would prove nothing.
    ASSERT_NE(Placed, Plain);
    // The engine saves what it loaded, places and all.
    TjexOCR Again;
    reader::LoadLibrary(Again, Placed);
    EXPECT_EQ(reader::LibraryBytes(Again), Placed);
    const Bitmap Page = DrawShapeLines({"nhop-.O", "Ohn"}, 1);
    EXPECT_EQ(EngineReads(Placed, Page), EngineReads(Plain, Page));
    // Agreement alone would also hold for two equally wrong readings, so the text itself is pinned
    // too.
    EXPECT_EQ(EngineReads(Placed, Page), (std::vector<std::u16string>{u"nhop-.O", u"Ohn"}));
}
