// Lines of capitals and digits told from lines that reach below their
// baseline by their ink alone: the font choice tries the sizes a quarter
// larger for the first, whatever a library of the wrong size read.
#include "FontRender.h"
#include "SampleDescent.h"

#include <gtest/gtest.h>

namespace {

using namespace jex::reader;

TEST(SampleDescent, CapitalsAndDigitsStandOnTheBaselineAndDescendersReachBelow)
{
    struct Case {
        const char* Font;
        int Size;
        const char* Text;
        bool WhiteOnBlack;
        bool Reaches;
    };
    const std::vector<Case> Cases = {
        // A receipt's lines: hyphens, full stops and commas are no descenders.
        {"DejaVu Sans Mono", 20, "SKU 4711-B QTY 12 PRICE 3.50 EUR", false, false},
        {"DejaVu Sans Mono", 20, "TOTAL 133,93 EUR", false, false},
        {"Liberation Serif", 16, "SKU 0815-A, PRICE 12,99 EUR", false, false},
        {"DejaVu Sans", 12, "INVOICE 2026-0412: 3 X 19.99", false, false},
        // A serif Q's tail and a slash reach a descender's depth: such a line
        // measures as high as a full one.
        {"Liberation Serif", 16, "SKU 0815-A, QTY 7", false, true},
        {"DejaVu Sans", 12, "INVOICE 2026/0412", false, true},
        {"DejaVu Sans Mono", 20, "SKU 4711-B QTY 12 PRICE 3.50 EUR", true, false},
        // Running text, small and large, a semicolon's tail no descender.
        {"DejaVu Sans", 12, "The quick brown fox jumps over", false, true},
        {"Liberation Serif", 24, "keep the paper dry", false, true},
        {"Noto Serif", 14, "a page of plain running text", false, true},
        {"DejaVu Sans Mono", 16, "ls -l; make all", false, false},
        {"DejaVu Sans", 16, "jumping frogs", true, true},
        // One line of three that reaches below is enough.
        {"DejaVu Sans", 16, "TOTAL 12.50\nhappy days\nVAT 2.10", false, true},
        {"DejaVu Sans", 16, "TOTAL 12.50\nNET 10.40\nVAT 2.10", false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Font) + " " + std::to_string(C.Size) + ": " + C.Text);
        RenderStyle Style;
        Style.WhiteOnBlack = C.WhiteOnBlack;
        const auto Drawn = FontRenderer(C.Font, C.Size).Render(DecodeUtf8(C.Text), Style);
        const auto Bands = TextRowBands(*Drawn.Image);
        ASSERT_FALSE(Bands.empty());
        const RowBand All{0, Drawn.Image->GetHeight(), 0, Drawn.Image->GetWidth()};
        EXPECT_EQ(LinesReachBelowBaseline(*Drawn.Image, Bands, All), C.Reaches);
        // Only the bands within the sample's rows count.
        const RowBand Above{0, Bands.front().Top, 0, Drawn.Image->GetWidth()};
        EXPECT_FALSE(LinesReachBelowBaseline(*Drawn.Image, Bands, Above));
    }
}

} // namespace
