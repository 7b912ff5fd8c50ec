// Turned pages: the skew of a page that lies a few degrees off, found by the
// sharpness of its row profile, and pages that lie on their side or upside
// down, found by rows against columns and by the ink above and below the
// lines' middle band.
#pragma once

#include "GreyImage.h"
#include "InkProfiles.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace jex::reader {

// Skews are looked for up to this many degrees either way.
inline constexpr double MaxSkew = 5.0;

// The angle in degrees by which the text lines of Page (dark ink below
// Level on a light ground) fall to the right (a line's row grows by
// tan(angle) per column), or 0 when no angle is clearly better than none or
// the lines would drift less than a pixel over the ink's width.
double EstimateSkew(const GreyImage& Page, uint8_t Level);
double EstimateSkew(const InkProfiles& Ink);

// The ink of Page below Level in the strips that the tests below take, so
// that one count serves them all.
InkProfiles CountInk(const GreyImage& Page, uint8_t Level);

// A rotation of a page by Degrees about its centre into a canvas that holds
// all of it; a line falling by Degrees comes out level.
struct Rotation {
    Rotation(int32_t Width, int32_t Height, double Degrees);
    int32_t Width = 0, Height = 0;       // of the rotated page
    // The point of the source page that rotated point (X, Y) shows.
    std::pair<double, double> ToSource(double X, double Y) const;

private:
    double Cos = 1, Sin = 0, SourceX = 0, SourceY = 0, CentreX = 0, CentreY = 0;
};

// Page rotated as R says, by cubic convolution, Fill where the source has no
// pixel.
GreyImage Rotate(const GreyImage& Page, const Rotation& R, uint8_t Fill);

// Page turned by Quarters quarter turns clockwise (0 to 3).
GreyImage TurnQuarters(const GreyImage& Page, int Quarters);

// Where pixel (X, Y) of Page turned by Quarters clockwise came from, for a
// source of SourceWidth x SourceHeight.
std::pair<double, double> UnturnQuarters(double X, double Y, int Quarters, int32_t SourceWidth,
                                         int32_t SourceHeight);

// Whether the ink of Page (below Level) lies in columns rather than rows:
// text turned by a quarter.
bool LiesSideways(const GreyImage& Page, uint8_t Level);
bool LiesSideways(const InkProfiles& Ink);
// The same for a page that may also lie a few degrees off: turned a little,
// a monospaced page smears its lines across the rows while its letter cells
// stand as lines in the columns, as a page on its side would; turned level
// it shows its lines again. Ink is CountInk(Page, Level); Ground fills the
// corners of the turn.
bool LiesSideways(const GreyImage& Page, const InkProfiles& Ink, uint8_t Level, uint8_t Ground);

// Whether the lines of Page (level, ink below Level) hang upside down: Latin
// text has more ink above its lines' middle band (capitals, ascenders, dots)
// than below it (descenders, commas). Resampled: the page was rotated, which
// spreads every edge over another row; the rows next to the middle band
// then hold the spread of its edges, more of it under the band (the feet of
// every letter, slab serifs) than over it, and are left out on both sides.
bool HangsUpsideDown(const GreyImage& Page, uint8_t Level, bool Resampled = false);
bool HangsUpsideDown(const InkProfiles& Ink, bool Resampled = false);

// The level to binarise Rotated at, Rotate's copy of Source (whose ink lies
// below SourceLevel). Resampling spreads each stroke's edge over another
// pixel, and Otsu's level on the copy falls in that grey, which thickens
// the strokes; the level at which the copy holds as much ink as Source did
// keeps their width but breaks hairlines the spread made faint. Halfway
// between the two; Otsu's where Source holds no ink.
uint8_t RotatedLevelOf(const GreyImage& Source, uint8_t SourceLevel, const GreyImage& Rotated);

// The levels to choose among on a page turned level: turned::LevelSteps
// from Level (RotatedLevelOf's), each once, above 0 and below Ground,
// lowest first.
std::vector<uint8_t> TurnedLevelsOf(uint8_t Level, uint8_t Ground);

} // namespace jex::reader
