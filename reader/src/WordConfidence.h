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

// A glyph with a larger match error than this counts as a poor match. The
// engine's errors are floats, and many are 0.1 exactly as a float: compared
// as floats, such a glyph is no poor match, as the fit counted it from the
// errors that JSON prints.
inline constexpr float PoorGlyphError = 0.1f;

// 0 to 100; never more for more error, nor for a longer word with the same
// errors. A word without glyphs has 0.
double WordConfidence(const WordErrors& Errors);

// A glyph's confidence: the same model for a word of that one glyph.
double GlyphConfidence(double Error);

} // namespace jex::reader
