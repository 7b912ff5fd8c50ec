// The confidence of a word read: the chance, from 0 to 100, that it is read
// right, from its glyphs' match errors and its length.
#pragma once

#include <cstddef>

namespace jex::reader {

// What the confidence model needs of a word's glyphs, gathered glyph by glyph.
struct WordErrors {
    double Sum = 0;
    double Largest = 0;
    size_t Poor = 0; // glyphs matched with an error over PoorGlyphError
    size_t Count = 0;

    void Add(double Error);
};

// A glyph with a larger match error than this counts as a poor match. Many
// glyphs match at 0.1 but for the float's rounding (one tenth of a pattern
// off, 1 - 0.9f): those are no poor match, as the fit counted them from the
// six digits that JSON prints.
inline constexpr double PoorGlyphError = 0.1 + 1e-6;

// 0 to 100; never more for more error, nor for a longer word with the same
// errors. A word without glyphs has 0.
double WordConfidence(const WordErrors& Errors);

// A glyph's confidence: the same model for a word of that one glyph.
double GlyphConfidence(double Error);

} // namespace jex::reader
