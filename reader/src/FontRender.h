// Text rendering with FreeType: a font file (or a fontconfig family name) at a
// pixel size, drawn into an 8-bit grey TjexImage as FreeType's anti-aliased
// coverage. FontTraining.h trains glyph libraries from what this draws.
#pragma once

#include "jexImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jex::reader {

// How FreeType fits the outlines to the pixel grid, as the programs that draw
// pages ask it to: the font's own hints (FreeType's default, as ImageMagick
// draws), no hints, light hints that move outlines vertically only
// (fontconfig's "hintslight", Debian's default for Pango and Chromium), and
// FreeType's auto-hinter in place of the font's hints.
enum class Hinting { Native, None, Light, Auto };

// How a text is laid out and coloured.
struct RenderStyle {
    bool WhiteOnBlack = false; // white text on black instead of black on white
    int Margin = -1;           // blank pixels around the text; -1: half the pixel size
    // Horizontal shift of every glyph outline in 1/64 pixel (0 to 63): the
    // sub-pixel phases that renderers without hinted advances produce.
    int SubpixelShift = 0;
    // Downward shift of every glyph outline in 1/64 pixel (0 to 63): a
    // baseline between two rows, as scaled pages and fractional line
    // heights put it.
    int SubpixelShiftY = 0;
    // Light hinting, as Chromium and Pango draw on Debian and as jexocr
    // font trains by default, so that a page render draws reads as the
    // pages users bring.
    Hinting Hint = Hinting::Light;
    // Coverage c (0 to 1) is drawn as c^(1/Gamma): renderers that blend in
    // linear light or boost the contrast of text (Gamma above 1) draw the
    // edge pixels of dark text darker than plain blending does.
    double Gamma = 1.0;
    // Stem darkening: every outline is widened by this many 1/64 pixel
    // (0 to 64), as FreeType's CFF driver and macOS-like renderers thicken
    // small text.
    int Embolden = 0;
    // Kerning as text shapers apply it (HarfBuzz, under Pango and
    // Chromium): the font's GPOS pair adjustments as well as its old 'kern'
    // table. Otherwise the 'kern' table alone, as FreeType reads it, which
    // fonts kerned by GPOS only (Noto Serif, Nimbus Sans) do not have. The
    // table's where no shaper can be loaded.
    bool ShapedKerning = false;
};

// Where one character of a rendered text landed.
struct RenderedChar {
    char32_t Char = 0;
    int Line = 0;          // 0-based text line
    int PenLeft = 0;       // pen position (column) where the character began
    int PenRight = 0;      // pen position after its advance
    bool HasInk = false;   // false for blanks and glyphs without a bitmap
    int InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0; // inclusive ink box
};

struct RenderedText {
    std::unique_ptr<TjexImage> Image; // IF_GREY8, palette index i is grey i
    std::vector<RenderedChar> Chars;  // every character of the text but line breaks
    int LineHeight = 0;               // pixels from one baseline to the next
    std::vector<int> Baselines;       // row of each line's baseline
};

// Text that is not valid UTF-8 throws io::FileError.
std::u32string DecodeUtf8(std::string_view Text);
std::string EncodeUtf8(std::u32string_view Text);
// "'a'" for a printable ASCII character, "U+00E9" otherwise: for messages.
std::string DescribeChar(char32_t C);

// A font file name when such a file exists, otherwise a fontconfig pattern
// whose family must match (no silent fallback to another font). Throws
// io::FileError when nothing fits.
std::string ResolveFontFile(const std::string& FontSpec);

class FontRenderer {
public:
    static constexpr int MinPixelSize = 4;
    static constexpr int MaxPixelSize = 512;
    // Rendered images with a longer side, or more than io::MaxImagePixels,
    // are refused before anything is allocated.
    static constexpr int MaxImageSide = 32768;

    // Opens FontSpec (see ResolveFontFile) at PixelSize pixels per em.
    // Throws io::FileError for a missing or unreadable font or a bad size.
    FontRenderer(const std::string& FontSpec, int PixelSize);
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    const std::string& FontFile() const { return FFontFile; }
    std::string FamilyName() const;
    int PixelSize() const { return FPixelSize; }
    int LineHeight() const;

    // Whether the font draws C; blanks (space, tab) always count as drawn.
    bool CanRender(char32_t C) const;

    // How much nearer B is drawn after A than A's advance puts it, in 1/64
    // pixel and rounded to whole pixels (negative: nearer): from the font's
    // 'kern' table as FreeType reads it, and as a shaper positions the two
    // (none when no shaper can be loaded, or it shapes the pair into other
    // glyphs than the two characters' own).
    int TableKerning(char32_t A, char32_t B) const;
    std::optional<int> ShapedKerning(char32_t A, char32_t B) const;

    // Draws Text, one line per '\n' (a '\r' before it is dropped, a tab
    // advances to the next multiple of eight spaces). A character the font
    // has no glyph for, or a control character, throws io::FileError.
    RenderedText Render(std::u32string_view Text, const RenderStyle& Style = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    std::string FFontFile;
    int FPixelSize = 0;
};

} // namespace jex::reader
