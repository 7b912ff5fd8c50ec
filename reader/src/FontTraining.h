// Training a glyph library from a font: each character is drawn with
// FontRender.h and segmented by the engine exactly as a page would be; what
// comes out as one glyph is trained, the rest is reported as skipped.
#pragma once

#include "FontRender.h"

#include "jexOCR.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jex::reader {

// One way a program draws text with FreeType: its hinting, gamma and stem
// darkening (RenderStyle).
struct RenderLook {
    Hinting Hint = Hinting::Native;
    double Gamma = 1.0;
    int Embolden = 0;
};

struct FontTrainingOptions {
    std::u32string Chars;   // the characters to train; empty: DefaultFontChars()
    int Group = -1;         // a TjexGlyphGroup for every glyph; -1: by character class
    // Sub-pixel shifts (1/64 pixel) to draw each character at; every shift
    // that gives a new pattern adds a glyph. Pages from other renderers put
    // glyphs at any phase: over pages at phases 0, 10/64, 1/2 and 53/64,
    // DejaVu Sans 16 px reads 88% right trained at one phase, 95% at four;
    // 12 px read at --scale 2, 77% and 95%.
    std::vector<int> Shifts{0, 16, 32, 48};
    // Vertical sub-pixel shifts (1/64 pixel), each drawn at every horizontal one.
    std::vector<int> ShiftsY{0};
    // The ways of drawing, each at every shift and level. Light hinting is
    // how Chromium and Pango draw on Debian, and ImageMagick's pages match it
    // too: over 54 tuning pages of the three (12, 16 and 24 px, six fonts),
    // libraries drawn with it read 99.2 % against 95.8 % with the font's own
    // hints. Pages printed to PDF and rasterised by pdftoppm are drawn
    // without hints: adding those drawings (jexocr font does by default)
    // reads them (tuning set, office and groff pages) 99.35 and 99.86 %
    // against 98.30 and 98.88 %, and the screen renderers' pages within 0.02
    // points as before. The looks after the first draw the characters alone
    // at the page's own level (offset 0): unhinted, nearly every pair
    // touches somewhere, and drawing them all at every level trebles the
    // library (DejaVu Sans 16 px: 2235 glyphs, 6247 so, 2517 as drawn) and
    // the time a screen page takes to read with it, and reads some serif
    // pages worse ("m" as "n'l").
    std::vector<RenderLook> Looks{RenderLook{Hinting::Light}};
    int Scale = 1;          // enlarge each drawing by this factor, as reading with --scale does
    // Threshold levels, as offsets from the level a page of the font gets, to
    // binarise each drawing at: a page's automatic level depends on its text,
    // and at small sizes a few levels decide between 'o' and 'O'.
    std::vector<int> LevelOffsets{-16, 0, 16};
    // Also draw every pair of a letter and a lowercase letter, of two digits,
    // of a letter or digit and a following mark (. , ; : ' -), and of an
    // apostrophe and a lowercase letter (both in the characters trained), and
    // train those that come out as one glyph, as small and serif text joins
    // them, under their pair code; in the first of Looks only. The font's
    // ligatures of "ff", "fi" and "fl", where it has them, are trained under
    // the same codes.
    bool Pairs = false;
    // Pairs are drawn as a shaper kerns them too (HarfBuzz, as Pango and
    // Chromium draw pages), where that differs from the font's 'kern' table,
    // and a letter before a capital that either kerns nearer is drawn as
    // well. Off: the table's kerning only.
    bool ShapedKerning = true;
};

struct SkippedChar {
    char32_t Char = 0;
    std::string Reason;
};

struct FontTrainingResult {
    int Added = 0;       // glyphs added to the library
    int Duplicates = 0;  // drawings refused as exact duplicates of a glyph already there
    int Replaced = 0;    // duplicates that replaced the older glyph (ReplaceGlyph)
    int Trained = 0;     // characters with at least one glyph in the library afterwards
    int Pairs = 0;       // touching pairs with at least one glyph in the library afterwards
    std::vector<SkippedChar> Skipped;
    // The smallest width and height of the glyphs trained here, in pixels of
    // the page the library reads; 0 when nothing was trained.
    int SmallestWidth = 0;
    int SmallestHeight = 0;
};

// Printable ASCII without the space, most frequent characters of running text
// first: where two characters give the same pattern, the first one trained
// keeps it (exact duplicates are refused), so 'l' wins over 'I' and '|'.
std::u32string DefaultFontChars();

// Trains Font's characters into Ocr under Ocr's settings (pattern size, match
// method, polarity, thresholding, duplicate rule). Ocr's minimum glyph sizes
// are lowered where needed so that the smallest glyphs trained here are read
// (never raised). Ocr's image is left unassigned. Throws io::FileError for a
// character outside one UTF-16 unit, or when the library is full.
FontTrainingResult TrainFromFont(TjexOCR& Ocr, const FontRenderer& Font, const FontTrainingOptions& Options);

} // namespace jex::reader
