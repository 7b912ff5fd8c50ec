// Kerning as Pango and Chromium draw it: a shaper's pair adjustments (the
// font's GPOS table as well as its old 'kern' table) against FreeType's
// table alone, and pairs that touch only so kerned trained as one glyph.
#include "Fixtures.h"
#include "FontRender.h"
#include "FontTraining.h"
#include "GlyphPairs.h"

#include <string>

using namespace jex;
using namespace jex::reader;
using namespace jex::tooltest;

namespace {

// The pen's move from A's advance to B, in whole pixels, as drawn.
int DrawnKerning(const FontRenderer& Font, char32_t A, char32_t B, bool Shaped)
{
    RenderStyle Style;
    Style.ShapedKerning = Shaped;
    const RenderedText R = Font.Render(std::u32string{A, B}, Style);
    EXPECT_EQ(R.Chars.size(), 2u);
    return R.Chars.size() == 2 ? R.Chars[1].PenLeft - R.Chars[0].PenRight : 0;
}

// Text as the engine reads it, drawn by Font with a shaper's kerning and
// read with a library trained from Font; its spaces (the engine's own word
// gap rule) left out.
std::string ReadShaped(const FontRenderer& Font, const std::u32string& Text, const FontTrainingOptions& Options)
{
    TjexOCR Ocr;
    TrainFromFont(Ocr, Font, Options);
    RenderStyle Style;
    Style.ShapedKerning = true;
    const RenderedText Page = Font.Render(Text, Style);
    Ocr.SetImage(Page.Image.get());
    Ocr.Threshold();
    Ocr.LocateGlyphs();
    Ocr.ReadText();
    std::u16string Read;
    for (int32_t I = 0; I < Ocr.NoLines(); ++I)
        Read += (I ? u"\n" : u"") + SpelledOut(Ocr.GetString(I));
    Ocr.SetImage(nullptr);
    std::string Out;
    for (const char16_t C : Read)
        if (C != u' ')
            Out += char(C);
    return Out;
}

} // namespace

TEST(Kerning, AShaperKernsByGposWhereTheFontHasNoKernTable)
{
    struct Case {
        const char* Family;
        int Size;
        char32_t A, B;
        int Table, Shaped; // pixels
    };
    // Noto Serif and Nimbus Sans kern by GPOS alone; Liberation Serif and
    // DejaVu Sans have a 'kern' table too, which FreeType scales down below
    // 25 pixels (by ppem/25). -130/1000 em at 16 px is -2.08 pixels;
    // -70/1000 at 20 px, -1.4; DejaVu's "To" -2.72 shaped, -1.74 from the
    // table.
    const Case Cases[] = {
        {"Noto Serif", 16, U'r', U',', 0, -2},   {"Noto Serif", 16, U'P', U'.', 0, -2},
        {"Noto Serif", 16, U'r', U'i', 0, 0},    {"Nimbus Sans", 16, U'P', U'.', 0, -2},
        {"Nimbus Sans", 20, U'r', U',', 0, -1},  {"Nimbus Sans", 16, U'T', U'a', 0, -2},
        {"Liberation Serif", 16, U'P', U'.', -1, -2}, {"DejaVu Sans", 16, U'T', U'o', -2, -3},
        {"DejaVu Sans", 32, U'T', U'o', -5, -5},
        {"DejaVu Sans Mono", 16, U'T', U'o', 0, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Family) + " " + std::to_string(C.Size) + " " + char(C.A) + char(C.B));
        const FontRenderer Font(C.Family, C.Size);
        EXPECT_EQ(Font.TableKerning(C.A, C.B), C.Table * 64);
        ASSERT_TRUE(Font.ShapedKerning(C.A, C.B));
        EXPECT_EQ(*Font.ShapedKerning(C.A, C.B), C.Shaped * 64);
        EXPECT_EQ(DrawnKerning(Font, C.A, C.B, false), C.Table);
        EXPECT_EQ(DrawnKerning(Font, C.A, C.B, true), C.Shaped);
    }
    // A character the font lacks is no pair to shape.
    EXPECT_FALSE(FontRenderer("DejaVu Sans", 16).ShapedKerning(U'a', U'\uE000'));
}

TEST(Kerning, PairsThatTouchOnlyShapedAreTrainedAndReadAsTheirLetters)
{
    struct Case {
        const char* Family;
        int Size;
        std::u32string Text;
        char32_t A, B; // a pair that touches only where a shaper kerns it
    };
    const Case Cases[] = {
        {"Noto Serif", 16, U"river, Error, P. Fry.", U'r', U','},
        {"Nimbus Sans", 16, U"P. Taylor, Try", U'P', U'.'},
        {"Noto Serif", 20, U"AVAIL WAVY", U'A', U'V'},
    };
    for (const Case& C : Cases) {
        std::string Want;
        for (const char32_t Ch : C.Text)
            if (Ch != U' ')
                Want += char(Ch);
        SCOPED_TRACE(std::string(C.Family) + " " + std::to_string(C.Size) + " " + Want);
        const FontRenderer Font(C.Family, C.Size);
        FontTrainingOptions Options;
        Options.Pairs = true;
        for (const char32_t Ch : C.Text)
            if (Ch != U' ')
                Options.Chars += Ch;
        EXPECT_EQ(ReadShaped(Font, C.Text, Options), Want);
        // Trained with the table's kerning alone, the pair is missing
        // and the page reads otherwise.
        Options.ShapedKerning = false;
        EXPECT_NE(ReadShaped(Font, C.Text, Options), Want);

        TjexOCR Ocr;
        Options.ShapedKerning = true;
        TrainFromFont(Ocr, Font, Options);
        bool Held = false;
        for (uint16_t I = 0; I < Ocr.NoGlyph(); ++I)
            Held = Held || Ocr.GetGlyph(I)->Identifier == PairCode(C.A, C.B);
        EXPECT_TRUE(Held);
    }
}

TEST(Kerning, APangoPageOfKernedWordsReadsWithItsPairsLibrary)
{
    // Pango kerns Noto Serif by its GPOS table alone: "r," and "P." touch,
    // and "Error," read "Errof," and "P." read "R" with the table's
    // kerning; "LATVYA" came out "LmwA".
    TempDir Dir;
    const std::string Library = Dir.File("noto-serif.jexocr");
    const auto T = RunTool({"font", "Noto Serif", "--size", "16", "--pairs", "-q", "-o", Library});
    ASSERT_EQ(T.Status, 0) << T.Err;
    const std::string Pages = std::string(JEX_SOURCE_DIR) + "/tests/reader/pages/";
    const auto R = RunTool({"read", "-l", Library, Pages + "pango-noto-serif-16-kerned.png"});
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, ReadFileText(Pages + "pango-noto-serif-16-kerned.txt"));
}
