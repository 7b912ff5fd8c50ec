// Pairing the glyphs of a training sheet with the characters of its text:
// line by line, then word by word, skipping the words that do not line up.
#pragma once

#include "jexOCR.h"

#include <string>
#include <vector>

namespace jex::reader {

// The text of a sheet: its non-blank lines, each split into words at blanks.
std::vector<std::vector<std::u32string>> SplitTrainingText(const std::u32string& Text);

// One word of the text and the glyphs found for it.
struct WordPairing {
    int Line = 0;                // 1-based
    int Word = 0;                // 1-based
    std::u32string Text;
    std::vector<TRect> Glyphs;   // the glyphs the image gave this word
    bool LineAligned = true;     // false: the line's glyphs and words could not be paired
    bool Matches() const { return Glyphs.size() == Text.size(); }
};

// Splits each image line's glyphs into words at wide gaps and pairs them with
// the text line's words in order; a word whose glyphs vanished is passed over
// where a gap shows it. Only a pairing that is the single best one is used:
// otherwise every word of the line is left without glyphs and LineAligned is
// false. ImageLines and TextLines must have the same count.
std::vector<WordPairing> PairWords(const std::vector<std::vector<TRect>>& ImageLines,
                                   const std::vector<std::vector<std::u32string>>& TextLines);

// The glyphs of the located lines in reading order, one vector per line of
// the walk (a line that yields no glyph is not one).
std::vector<std::vector<TRect>> WalkGlyphs(TjexOCR& Ocr);

// The glyph group a character is trained in when none is given, by train
// and by font alike: digits, uppercase and lowercase for ASCII digits and
// letters, special for the other ASCII characters, and all for the rest,
// whose class is not known here ('é' is no special character).
TjexGlyphGroup GroupOf(char32_t Character);

} // namespace jex::reader
