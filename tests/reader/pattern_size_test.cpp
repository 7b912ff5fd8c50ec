// --glyph-size: one grammar for train and font, both ways of spelling the
// cross, nothing around the numbers, sides inside what a library file loads.
#include "PatternSize.h"
#include "ReaderError.h"

#include <gtest/gtest.h>

using jex::reader::ParsePatternSize;

TEST(PatternSize, TheGrammarOfGlyphSize)
{
    struct Case {
        const char* Text;
        int Width, Height; // 0: refused
    };
    // 4294967304 is 2^32 + 8, so cut to 32 bits it would pass as 8; the row holds only if such a
    // number is refused. 012 must give 12, not octal 10.
    const Case Cases[] = {
        {"8x12", 8, 12},  {"8X12", 8, 12},    {"3x3", 3, 3},    {"256x256", 256, 256}, {"012x08", 12, 8},
        {"2x12", 0, 0},   {"8x257", 0, 0},    {"8x", 0, 0},     {"x12", 0, 0},         {"8", 0, 0},
        {"", 0, 0},       {"8x12x4", 0, 0},   {" 8x12", 0, 0},  {"8x12 ", 0, 0},       {"+8x12", 0, 0},
        {"-8x12", 0, 0},  {"8*12", 0, 0},     {"8 x 12", 0, 0}, {"4294967304x12", 0, 0}, {"8x1e1", 0, 0},
    };
    for (const auto& C : Cases) {
        // Width alone marks a refusal, since no accepted side is under 3.
        if (C.Width == 0) {
            try {
                // Returning normally reaches the failure below; an exception other than
                // OptionError is not caught here and ends the test.
                ParsePatternSize(C.Text);
                ADD_FAILURE() << "\"" << C.Text << "\" was taken";
            } catch (const jex::reader::OptionError& E) {
                EXPECT_NE(std::string(E.what()).find("--glyph-size takes WIDTHxHEIGHT, each from 3 to 256, not \"" +
                                                     std::string(C.Text) + "\""),
                          std::string::npos)
                    << E.what();
            }
            // Without this the refused text would be parsed again outside the try, and its
            // exception would keep the remaining rows from running.
            continue;
        }
        const auto S = ParsePatternSize(C.Text);
        EXPECT_EQ(S.Width, C.Width) << C.Text;
        EXPECT_EQ(S.Height, C.Height) << C.Text;
    }
}
