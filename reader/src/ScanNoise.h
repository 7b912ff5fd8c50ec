// Noise of scanned pages: a scanner's optics blur the strokes and its sensor
// puts grain on the ground. Otsu's level then falls in the blur around the
// strokes, which thickens them until counters close ("e" reads "o", "n"
// "rt"); a level between the ground and the strokes' core keeps them at
// their printed width. Which level that is depends on the face: the thick
// strokes of a sans keep their width near the middle, the hairlines and
// serifs of a serif face, blurred to a light grey, only nearer the ground.
// LevelChoice reads a sample at each of StrokeLevelsOf and keeps the best.
#pragma once

#include "GreyImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jex::reader {

// A ground whose grey spreads by more than this many levels is noisy: drawn
// pages have a spread of 0 (or under 1 where a gradient runs), a 300 dpi
// scan some 4 to 15.
inline constexpr double NoisyGround = 3.0;

// How far from the strokes' core towards the ground a noisy page is cut
// when nothing better is known: under half, as thin strokes blurred never
// reach the full ink of the core.
inline constexpr double StrokeLevel = 0.4;

// The levels tried on a noisy page, as shares of the way from the core to
// the ground. On 300 dpi scan-like copies of printed pages the best share
// ran from 0.3 (a thin monospaced face) to 0.7 (a serif face at 32 px);
// beyond these the strokes break up or run together on every face tried.
inline constexpr std::array<double, 5> StrokeLevelShares = {0.3, 0.4, 0.5, 0.6, 0.7};

// The blur a 300 dpi scanner's optics leave, as the standard deviation in
// pixels of a Gaussian (a stroke's edge spreads over some three pixels), and
// how much of the difference from that blur is added back. Undoing about
// that much before binarising brings back the hairlines and serifs that no
// level finds in the blur and parts strokes that the blur ran together:
// scan-like copies of printed pages read some 5 points better, with
// deviations of 1 to 1.5 and amounts of 2 to 3 within a point of each other.
// The sharpened strokes want their own level: it is chosen after. A tuning
// optimum over the tuning set's 21 scan-like copies (groff and LibreOffice
// at 300 dpi, jexocr-font): amounts of 2, 2.25, 2.5, 2.75 and 3 read 95.55,
// 96.16, 96.44, 96.35 and 96.21 %, and at 2.5 deviations of 0.8 and 1.2
// read 95.91 and 96.00.
inline constexpr double ScanBlurSigma = 1.0;
inline constexpr double ScanSharpening = 2.5;

// Page sharpened against ScanBlurSigma by ScanSharpening (an unsharp mask),
// greys clipped to 0 and 255.
GreyImage Sharpened(const GreyImage& Page);

// A serif's hairline, a thin face's stroke or the bar of a small 'e', blurred
// to a light grey, breaks at any level that keeps the stems at their width
// ("e" reads "c", "o" "u", "n" "ll"), and a level light enough to keep it
// thickens everything else. Its centre still stands out: darker than the
// pixels beside it across the line and, two pixels away, lighter by
// HairlineDepth of the way from the strokes' core to the ground. Such
// centres that join (through each other, 8-connected) a stroke darker than
// HairlineJoin of that way are made as dark as the core, so that every level
// offered keeps them; grain away from the strokes joins none. So is a crack
// that the grain left across a stroke: a pixel of the same band (lighter
// than HairlineJoin of the way, no lighter than 1 - HairlineDepth) between
// two stroke pixels on its row ("t" read "f", "n" ":'"). A gap of a pixel
// between two letters that the blur left as dark closes, as it would at any
// lighter level. Not a pixel between two on its column (measured below).
// Tuning optima over the tuning set's 21 scan-like copies (jexocr-font),
// centres alone: depths of 0.3, 0.35, 0.4 and 0.45 read 95.71, 96.41, 96.40
// and 96.07 % (95.46 without; past 0.5 no centre is lighter than the
// strokes), serif faces gaining most (LibreOffice's Liberation Serif at 20
// px 70.5 -> 83.6 %, Noto Serif 89.9 -> 94.1) and a few sans pages losing up
// to 0.9. Joining strokes darker than 0.4 rather than 0.5 reads 96.43;
// asking the pixels beside a centre to be lighter by a tenth too loses some
// 0.2, and looking one pixel away instead of two finds the edges of stems
// (95.3). Darkening only the centres that join another centre keeps none of
// the gain (95.51): the faint part of a hairline is mostly a pixel or so.
// With the cracks across a row: 96.60 % (with the band ending 0.3, 0.35,
// 0.4 and 0.45 of the way short of the ground, across rows and columns:
// 96.66, 96.67, 96.72 and 96.61, and 95.86 with no end to the band; but
// across columns the Nimbus Roman copy of the scan test reads 10 characters
// worse, all 10 from pixels whose row holds no stroke pixel for 100 pixels
// or more: a bound that no typographic reason gives, so none across columns).
inline constexpr double HairlineDepth = 0.4;
inline constexpr double HairlineJoin = 0.5;

// Darkens the hairline centres of Page (sharpened, dark ink on a Ground,
// Otsu's level Otsu) that join its strokes, and its strokes' cracks;
// nothing where Otsu's level leaves no ink or the ground is not lighter
// than it.
void DarkenHairlines(GreyImage& Page, uint8_t Ground, uint8_t Otsu);

// The level to binarise a noisy page at (dark ink on a Ground): StrokeLevel
// of the way from the core of the strokes (the darkest tenth of what Otsu's
// level Otsu takes for ink) to the ground; never above Otsu's level.
uint8_t StrokeLevelOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu);

// The levels to choose among on a noisy page, each StrokeLevelShares of the
// way from the strokes' core (as StrokeLevelOf finds it) to Ground, lowest
// first, each once and below Ground; empty when Otsu's level leaves no ink
// or the ground is not lighter than it.
std::vector<uint8_t> StrokeLevelsOf(const GreyImage& Page, uint8_t Ground, uint8_t Otsu);

} // namespace jex::reader
