// One reading pass over an image as read, annotate and train share it: the
// options that shape it, preparing an engine from a library, and the lines
// and glyphs the engine's reading walk reports.
#pragma once

#include "LibraryFile.h"
#include "MarkHeights.h"
#include "PagePreparation.h"
#include "jexOCR.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jex::reader {

class SizeAndPlace;

// Options that decide how an image is prepared and segmented.
struct ImageOptions {
    std::optional<TRect> Region;   // half-open, in image pixels
    bool WhiteOnBlack = false;     // light text on a dark ground
    std::string Threshold;         // "", "auto", "none" or a level 0..255
    // Whole enlargement factor before reading; 0: by the text's height;
    // below 0: by the text's height with the built-in library, otherwise 1.
    int Scale = 1;
};

// Options of a reading pass.
struct ReadOptions : ImageOptions {
    ReadOptions() { Scale = -1; }
    std::string Library;  // empty: the built-in library
    // Word spaces: "auto" (each line's own gaps), "engine" (the engine's
    // single space width) or "none".
    std::string Spaces = "auto";
    bool NoCut = false;
    std::string Chars;    // whitelist in UTF-8; empty: every trained character
    // With the font set (the built-in library when the set is there): the
    // family to read with; empty: the one that fits each page best.
    std::string Font;
};

// Nearest-neighbour enlargement by Factor; io::FileError when the result would be too large.
std::unique_ptr<TjexImage> ScaleImage(const TjexImage& Image, int Factor);

// Puts Image into Ocr as the options say: enlarges it (Scaled keeps the
// enlarged copy alive), applies polarity and thresholding over the library's
// settings, sets the region, binarises and locates the glyphs. Ocr keeps a
// reference to the image it reads; callers assign nothing before destroying it.
// Returns the factor it enlarged by: with Scale 0, 2 when the tallest
// located line is lower than AutoScaleBelow pixels, otherwise 1.
int PrepareImage(TjexOCR& Ocr, const TjexImage& Image, const ImageOptions& Options,
                  std::unique_ptr<TjexImage>& Scaled);

// Lines lower than this read better enlarged twice: their one-pixel strokes
// fall under the minimum glyph width otherwise.
inline constexpr int32_t AutoScaleBelow = 14;

struct GlyphResult {
    TRect Rect;              // inclusive, in the pixels of the original image
    int32_t GlyphIndex = -1; // -1 when nothing matched
    float Error = 1.0f;
    char16_t Character = 0;  // 0 when nothing matched
    bool SpaceBefore = false; // a word starts here (never on a line's first glyph)
};

struct LineResult {
    std::u16string Text;             // the line's string, spaced as the options say
    // The block and the paragraph the line belongs to, counted from 0 in
    // reading order; lines of one paragraph follow each other.
    int32_t Block = 0;
    int32_t Paragraph = 0;
    std::vector<GlyphResult> Glyphs; // as the walk met them
    // Smallest rectangle around the line's glyphs (inclusive); empty lines have none.
    std::optional<TRect> Box() const;
};

struct FontUsed {
    std::string Family;
    std::vector<int> Sizes;   // the pixel sizes its library was trained at
    double Confidence = 0;    // 0 to 1
    double Error = 1;         // mean match error of the sample it was chosen by
};

struct PageResult {
    int32_t Width = 0;
    int32_t Height = 0;
    // The grey level the page was binarised at (Otsu's when automatic); none
    // when the image was taken as two-coloured.
    std::optional<uint16_t> Threshold;
    std::vector<LineResult> Lines;
    // The font set's library the page was read with, and how sure the choice was.
    std::optional<FontUsed> Font;
    // Where regions were read with libraries of their own: each block's, by
    // block number; empty when one library read the whole page.
    std::vector<FontUsed> BlockFonts;
};

class FontSetReader;

// Reads images with one engine and one prepared library; not shared between threads.
class PageReader {
public:
    // Library: checked library bytes, already limited to the whitelist.
    // No bytes: the font set's libraries, as FontSetReader chooses them.
    PageReader(std::vector<uint8_t> Library, const ReadOptions& Options);
    // The same bytes shared with the caller and other readers, not copied:
    // a large library would otherwise be first touched once per reader.
    // Loaded, when given, holds Library as loading leaves it and is read
    // with instead of loading it again.
    PageReader(std::shared_ptr<const std::vector<uint8_t>> Library, const ReadOptions& Options,
               std::unique_ptr<TjexOCR> Loaded = nullptr);
    ~PageReader();
    PageResult Read(const TjexImage& Image);
    // Reads Image as PreparePage prepared it for these options (Region,
    // WhiteOnBlack), as the font set does once it has measured the page's
    // lines on it; a library that prepares otherwise prepares it again.
    PageResult Read(const TjexImage& Image, PreparedPage Prepared);
    // The engine as the last Read left it (lines, markers), for annotate.
    TjexOCR& Engine();
    // The factor the last Read enlarged the image by.
    int Scale() const;
    // Whether the last Read read the image as it was, in one pass; otherwise
    // it read prepared regions of it and the engine holds the last of them.
    bool ReadAsIs() const;
    // Lets go of everything the last Read left beside the library: the
    // engine's image, its binarised copy and lines, the enlarged and the
    // prepared copies. A reader kept for the next image holds no page so.
    void LetGo();

private:
    // One pass of the engine over Image, glyphs in Image's pixels;
    // DarkOnLight for a prepared region, whatever the library's colour.
    // Repairs false leaves poor glyphs as the engine matched them, as a
    // sample whose match errors only compare levels may.
    PageResult ReadPart(const TjexImage& Image, const ImageOptions& Options, bool DarkOnLight = false,
                        bool Repairs = true);
    // Image read as FPrepared says: as it is, or region by region.
    PageResult ReadPrepared(const TjexImage& Image);

    std::shared_ptr<const std::vector<uint8_t>> FLibrary; // never null
    const ReadOptions& FOptions;
    // With the font set, the reader that picks a library per page reads instead.
    std::unique_ptr<FontSetReader> FFontSet;
    std::unique_ptr<TjexOCR> FOcr;
    LibrarySettings FLoaded; // FOcr's settings as loading the library left them
    std::unique_ptr<TjexImage> FScaled;
    int FScale = 1;
    MarksHeld FMarks;
    // The library reads a capital I as 'l', so sentence starts decide.
    bool FCapitalIsBar = false;
    // The library holds an 'I' and an 'l' that stand alike: words decide.
    bool FBarIsBoth = false;
    // Glyphs read again where their place on the line contradicts them.
    std::unique_ptr<SizeAndPlace> FPlaces;
    // The library binarises at Otsu's level, so pages are prepared first.
    bool FAutomatic = false;
    bool FLightOnDark = false; // every region taken as light on dark
    PreparedPage FPrepared; // the regions the engine may still point into
};

// Whether the options read with the font set: the built-in library named
// and the set there. OptionError for a --font the set does not hold, or one
// given with a library file or without a set.
bool ReadsWithFontSet(const ReadOptions& Options);

// The checked library bytes with only the glyphs of Chars (UTF-8) and of the
// touching pairs of two of them; all when Chars is empty. io::FileError
// naming Name when none is left.
std::vector<uint8_t> LimitToChars(std::vector<uint8_t> Bytes, const std::string& Chars, const std::string& Name);

} // namespace jex::reader
