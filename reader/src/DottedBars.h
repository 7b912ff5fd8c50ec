// A dotted 'i' scaled to the engine's small pattern keeps little of the blank
// between its dot and its stem, so at the sizes where that blank is one or
// two rows the pattern of an 'i' comes out nearer a plain bar ('l', 'I', '1')
// than the library's own 'i' drawings, and an 'i' with its dot a row lower
// nearer a '!'; and a library that holds drawings of an 'i' whose dot ran
// into its stem (no hinting, small sizes) reads a plain bar as an 'i'. In
// the binarised page the blank is still there: a bar whose ink falls into a
// short part over a long one is an 'i', a long part over a short one a '!'.
// A bar without a blank is an 'i' only where the page's dots run into their
// stems: at small sizes with light hinting an 'i' and an 'l' are the same
// unbroken bar.
#pragma once

#include "Reading.h"

#include "jexImage.h"

#include <cstdint>
#include <vector>

namespace jex::reader {

namespace dots {
// The dot is at most this share of the stem's rows: an 'i' dot is a square
// of about the stem's width (a fifth to a third of the stem's height at text
// sizes), while the two strokes of a colon, an equals sign or a quote are
// alike, and a '!' stem's part broken by a faint row is far longer than a
// dot on either side.
inline constexpr double MaxDotShare = 0.5;
// A bar is at most as wide as it is high: a proportional 'i' or '!' with its
// serifs is under half its height, a monospaced one, whose serifs fill the
// cell (FreeMono, Courier), two thirds of it, while letters run together
// into one glyph are wider than high.
inline constexpr double MaxBarWidthShare = 1.0;
} // namespace dots

// Which of the characters told here the library holds.
struct DotsHeld {
    bool SmallI = false;
    bool Exclamation = false;
    bool SmallL = false;
};

// Reads again, by the blank rows inside it, each glyph of a page's lines that
// was read as a bar or a dotted bar ('l', 'I', '1', '|', 'i', '!', 't', 'f',
// '[', ']'), each change only to a character the library holds; and where
// more of the page's bars show a dot apart than are unbroken bars read as
// 'i', those are 'l's. Image is the binarised page in the pixels of the
// glyphs' rectangles, Ink its ink index.
void TellDottedBars(const TjexImage& Image, uint8_t Ink, const DotsHeld& Held,
                    std::vector<LineResult>& Lines);

} // namespace jex::reader
