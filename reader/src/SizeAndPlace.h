// Size and place on the line: the normalised pattern cannot tell apart what
// differs only in size or height on the line ('s' and 'S', 'o', 'O' and '0',
// 'p' and 'P', a full stop and a backtick), so the engine may read one for
// the other. Each line's baseline and x-height are measured (LineMetrics.h)
// from the glyphs read, with the places the library's glyphs were trained at
// (GlyphPlaces.h); a glyph that stands where its character never does is
// matched again among the characters that stand there, and takes the best
// of them when it matches about as well.
#pragma once

#include "GlyphPlaces.h"
#include "LibraryFile.h"
#include "Reading.h"
#include "Tuning.h"

#include "jexOCR.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace jex::reader {

class SizeAndPlace {
public:
    // Library: the checked library bytes the page is read with, and their layout.
    SizeAndPlace(std::span<const uint8_t> Library, const LibraryLayout& Layout);
    // The same, holding on to the reader's own bytes rather than a copy.
    SizeAndPlace(std::shared_ptr<const std::vector<uint8_t>> Library, const LibraryLayout& Layout);
    ~SizeAndPlace();
    SizeAndPlace(const SizeAndPlace&) = delete;
    SizeAndPlace& operator=(const SizeAndPlace&) = delete;

    // Whether the library's places tell A from B: at some size that both were
    // trained at, the medians of their tops or of their bottoms lie further
    // apart than the rule's fit. False when either holds no places.
    bool TellsApart(char16_t A, char16_t B) const;

    // Reads again the glyphs of one line (rectangles in the pixels of the
    // image Ocr holds, binarised) whose place contradicts their character.
    // Ocr holds the library these were built from. A line whose baseline or
    // x-height cannot be measured stays as it is.
    void ReadAgain(TjexOCR& Ocr, std::vector<GlyphResult>& Glyphs);

private:
    struct Subset; // an engine holding only some characters' glyphs
    // The engine of the characters in Keep (in code order), made once.
    Subset& SubsetOf(const std::u16string& Keep);

    // One glyph of the engine's library, by index.
    struct Record {
        char16_t Character = 0;
        std::optional<GlyphPlace> Place;
        size_t Offset = 0, Bytes = 0; // of its record and pattern in the file
    };
    // A character's places: [First, First + Count) of FPlaces.
    struct Character {
        char16_t Code = 0;
        bool Pair = false;       // a touching pair's code
        bool OnBaseline = false; // its letters sit on the baseline
        bool Scale = false;      // the engine reads it reliably for a line's scale
        size_t First = 0, Count = 0;
    };
    std::shared_ptr<const std::vector<uint8_t>> FLibrary; // never null
    std::vector<Record> FRecords;
    std::vector<GlyphPlace> FPlaces;     // by character
    std::vector<Character> FByCharacter; // in code order
    std::map<std::u16string, std::unique_ptr<Subset>> FSubsets;
};

} // namespace jex::reader
