// The reading library: glyph libraries, a reader, and the page it gives.
//
//     #include <jexReader.h>
//
//     const jex::reader::Library library = jex::reader::Library::Builtin();
//     const jex::reader::Reader reader(library);
//     for (const jex::reader::Page& page : reader.ReadFile("page.png"))
//         std::cout << page.Text();
//
// A page is a tree: blocks, paragraphs, lines, words and glyphs, each with
// its box in the pixels of the image read; lines, words and glyphs carry
// their text (UTF-8) and a confidence. Failures throw io::FileError (a file
// or its content: the message names the file and the reason) or
// reader::OptionError (a request that makes no sense).
#pragma once

#include "ReaderError.h"
#include "jexImage.h"
#include "jexImageIO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jex::reader {

// A rectangle in image pixels, inclusive on all four sides.
struct Box {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = -1;
    int32_t Bottom = -1;
    int32_t Width() const { return Right - Left + 1; }
    int32_t Height() const { return Bottom - Top + 1; }
    bool operator==(const Box&) const = default;
};

struct Glyph {
    Box Rect;
    std::string Text;        // one character, or two for a touching pair; empty when nothing matched
    double Confidence = 0;   // 0 to 100
    float Error = 1.0f;      // the engine's match error, 0 (identical) to 1
};

struct Word {
    Box Rect;
    std::string Text;
    double Confidence = 0;   // 0 to 100
    std::vector<Glyph> Glyphs;
};

struct Line {
    Box Rect;
    std::string Text;        // the words, spaced as read
    double Confidence = 0;   // 0 to 100
    std::vector<Word> Words;
};

struct Paragraph {
    Box Rect;
    std::vector<Line> Lines;
};

// The library of the font set a page or a block was read with.
struct FontInfo {
    std::string Family;
    std::vector<int> Sizes;  // the pixel sizes the library was trained at
    double Confidence = 0;   // 0 to 1: how clearly it fitted better than the others
};

struct Block {
    Box Rect;
    std::vector<Paragraph> Paragraphs;
    // With the font set, where the page's regions were read with libraries
    // of their own: this block's. None when one library read the whole page.
    std::optional<FontInfo> Font;
};

struct Page {
    int32_t Width = 0;
    int32_t Height = 0;
    // The grey level the page was binarised at (Otsu's when automatic); none
    // when the image was taken as two-coloured.
    std::optional<uint16_t> Threshold;
    std::vector<Block> Blocks;
    std::optional<FontInfo> Font; // with the built-in font set

    // The text as `jexocr read` prints it: one line per text line, trailing
    // blanks removed.
    std::string Text() const;
    // Every line, and every word, in reading order.
    std::vector<const Line*> Lines() const;
    std::vector<const Word*> Words() const;
};

// How word spaces are found.
enum class Spacing {
    Auto,   // from each line's own gaps
    Engine, // the engine's single space width for the page, and its strings exactly
    None,   // no spaces
};

// How the page is binarised.
enum class Binarisation {
    Library, // as the glyph library was trained
    Otsu,    // Otsu's level on the page's histogram
    None,    // the image is two-coloured already
    Fixed,   // at ThresholdLevel
};

struct Options {
    std::optional<Box> Region;  // read only this part of the image
    bool WhiteOnBlack = false;  // light text on a dark ground
    Binarisation Threshold = Binarisation::Library;
    uint8_t ThresholdLevel = 128; // with Binarisation::Fixed
    // Whole enlargement factor before reading, 1 to 16; 0: twice when the
    // text is under 14 pixels high; -1: 0 with the built-in library, 1 with
    // any other (use the scale a library was trained at).
    int Scale = -1;
    Spacing Spaces = Spacing::Auto;
    bool Cut = true;            // cut touching glyphs apart
    std::string Chars;          // read only these characters (UTF-8); empty: all
    // With the built-in library: read with this family of the font set
    // ("DejaVu Sans"); empty: the family and size that fit each page.
    std::string Font;
};

struct FontOptions {
    std::string Chars;          // UTF-8; empty: printable ASCII
    bool Pairs = true;          // train touching pairs too, as small and serif text joins letters
    int Shifts = 4;             // sub-pixel phases per character, 1 to 64
    int Scale = 1;              // draw enlarged, as reading with Options::Scale does
    int GlyphWidth = 8;         // pattern size of the library, 3 to 256
    int GlyphHeight = 12;
};

struct TrainOptions {
    Options Image;              // how the sheet is prepared (region, polarity, threshold, scale)
    bool Replace = false;       // an identical new glyph replaces the trained one instead of being refused
};

// What training added.
struct TrainReport {
    int Added = 0;
    int Refused = 0;            // exact duplicates refused
    int Replaced = 0;
    int Words = 0;              // words of the sheet trained
    std::vector<std::string> Skipped; // what was passed over, and why
};

// A glyph library with its recognition settings, in the library file format.
// Copies share the bytes they read with; a library is never changed in
// place once a Reader holds it, so it may be shared between threads.
class Library {
public:
    // The built-in library: the program's own copy when it carries one (the
    // tool does), else builtin.jexocr in the data folder: $JEXOCR_DATA when
    // set, otherwise share/jexocr of the installed tree the reading library
    // was loaded from. io::FileError naming the folders searched when none
    // holds it.
    // With the font set beside it, a Reader of this library reads each page
    // with the set's library of the font and size that fit the page.
    static Library Builtin();
    // A library file; io::FileError when it cannot be read or is not a library.
    static Library Load(const std::string& Path);
    // Library file bytes held in memory; Name is used in messages.
    static Library FromBytes(std::vector<uint8_t> Bytes, const std::string& Name = "library");
    // Trains a new library from an installed font family ("DejaVu Sans") or a
    // font file at the given pixel sizes, without a sheet.
    static Library FromFont(const std::string& Font, std::span<const int> PixelSizes, const FontOptions& Options = {});
    // A library with no glyph yet, to train from sheets.
    static Library Empty(int GlyphWidth = 8, int GlyphHeight = 12);

    // Trains the glyphs of Sheet, an image of Text (UTF-8; a line break
    // starts a new line), into this library.
    TrainReport Train(const TjexImage& Sheet, std::string_view Text, const TrainOptions& Options = {});
    // Writes the library file; an existing file is replaced only once the
    // new one has been written whole.
    void Save(const std::string& Path) const;

    std::span<const uint8_t> Bytes() const;
    size_t GlyphCount() const;
    bool IsBuiltin() const { return FBuiltin; }
    const std::string& Name() const { return FName; }

private:
    Library(std::vector<uint8_t> Bytes, std::string Name, bool Builtin);
    std::shared_ptr<const std::vector<uint8_t>> FBytes;
    std::string FName;
    bool FBuiltin = false;
};

// Grey pixels in the caller's memory, one byte each, 0 black to 255 white:
// row Y starts at First + Y * Stride. Rows need not be back to back, and a
// negative Stride walks a buffer stored bottom-up.
struct GreyPixels {
    const uint8_t* First = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    ptrdiff_t Stride = 0;
};

// Reads images with one library and one set of options. Read may be called
// from several threads at once: each call borrows an engine of its own.
class Reader {
public:
    explicit Reader(Library Library, Options Options = {});
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;

    // Image is an IF_GREY8 image with a palette, as io::DecodeImage gives.
    Page Read(const TjexImage& Image) const;
    // Grey pixels from the caller's memory, which must stay unchanged until
    // Read returns; their rows are copied into one palette image (TjexImage
    // cannot yet read rows where they lie). OptionError for no pixels, a
    // null First, or rows that overlap.
    Page Read(const GreyPixels& Pixels) const;
    // Every page of an image file; "-" reads standard input.
    std::vector<Page> ReadFile(const std::string& Path) const;

    const Library& GetLibrary() const;
    const Options& GetOptions() const;

private:
    struct State;
    std::unique_ptr<State> FState;
};

} // namespace jex::reader
