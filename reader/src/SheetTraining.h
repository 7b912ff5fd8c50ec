// Training a glyph library from a sheet: an image of a known text, its glyphs
// paired with the text word by word (Training.h), each paired glyph added
// under its character, two touching letters under their pair code.
#pragma once

#include "Reading.h"

#include "jexOCR.h"

#include <string>
#include <vector>

namespace jex::reader {

struct SheetTrainingOptions : ImageOptions {
    // A TjexGlyphGroup for every glyph; -1: by the character's class.
    int Group = -1;
};

struct SheetTrainingResult {
    int WordsTrained = 0;
    int Added = 0;      // new glyphs
    int Refused = 0;    // exact duplicates refused
    int Replaced = 0;   // exact duplicates that replaced the older glyph
    int Pairs = 0;      // words of two touching letters trained as one glyph
    std::vector<std::string> Skipped; // what was passed over, and why
};

// Trains the glyphs of Image under the characters of Text into Ocr, under
// Ocr's settings (pattern size, match method, duplicate rule). Ocr's minimum
// glyph sizes end as small as the trained glyphs need (never raised). Ocr's
// image is left unassigned. Throws io::FileError naming ImageName when the
// text holds nothing to train, when the line counts of image and text differ,
// when no word lines up, or when the library is full.
SheetTrainingResult TrainFromSheet(TjexOCR& Ocr, const TjexImage& Image, const std::u32string& Text,
                                   const SheetTrainingOptions& Options, const std::string& ImageName);

} // namespace jex::reader
