// Generated material for the benchmarks: random but fixed-seed glyph shapes,
// a training sheet, pages of text made of them, and trained components.
#pragma once

#include "jexOCR.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jexbench {

// One glyph shape: ink cells of a Width x Height box that sits Top rows below
// the top of its line. Every column and the first and last row hold ink, so
// the glyph finder sees exactly one glyph of exactly this box.
struct Shape {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Top = 0;
    std::vector<uint8_t> Ink; // row after row, 1 = ink
};

constexpr int32_t LineHeight = 16;

std::vector<Shape> MakeShapes(size_t count, uint32_t seed);

// Identifier of shape i: printable characters first.
char16_t IdentifierOf(size_t i);

struct Page {
    std::unique_ptr<jex::TjexImage> Image;
    std::vector<std::u16string> Text; // the expected strings, spaces included
    size_t Glyphs = 0;
};

// Lines of glyphs picked at random from shapes, with a word gap every few
// glyphs; Scale multiplies the page's width and height (area Scale^2).
Page MakePage(const std::vector<Shape>& shapes, int lines, int glyphsPerLine, int scale, uint32_t seed);

// Every shape once, in order, on as many lines as needed.
Page MakeSheet(const std::vector<Shape>& shapes);

// A component trained on the sheet of shapes; the library file's bytes are
// kept so that a benchmark can restore the library quickly.
struct Trained {
    std::unique_ptr<jex::TjexOCR> Ocr;
    std::vector<uint8_t> LibraryFile;
};
Trained Train(const std::vector<Shape>& shapes, uint16_t glyphHeight = 8, uint16_t glyphWidth = 6);

// Material shared by the benchmarks, built on first use and kept.
// The 95 shapes of the standard library, and that many more for the scaling runs.
const std::vector<Shape>& Shapes(size_t count);
// A library trained on the first `glyphs` shapes at the given pattern size.
const Trained& Library(size_t glyphs, uint16_t glyphHeight = 8, uint16_t glyphWidth = 6);
// The standard page (40 lines of 75 glyphs of the 95 shapes) at a scale of
// 1, 2 or 4 (areas 1, 4 and 16).
const Page& StandardPage(int scale);
constexpr size_t StandardGlyphs = 95;

// Reloads the library (which also empties the strings and lines).
void Reload(jex::TjexOCR& ocr, const std::vector<uint8_t>& libraryFile);

// Character accuracy: 1 - edit distance / length of the expected text.
double Accuracy(const std::vector<std::u16string>& expected, const jex::TjexOCR& ocr, int firstString);

} // namespace jexbench
