// The constants of the read rules, grouped by rule, each with where its value
// comes from: a typographic fact, a bound of a format or of another stage, a
// figure measured on the accuracy benchmark's tuning set (bench/accuracy/run
// --set tuning, jexocr-font unless said), or a bound on cost. A constant that
// a small case can hold is held by a test at its boundary; a tuning optimum
// that no small case shows says what its neighbours measured instead.
//
// Kept beside their own stage, as they are tuned with it: the word
// confidence model's fitted weights (WordConfidence.cpp, written there by
// bench/accuracy/calibrate), the page preparation's thresholds (TextRegions.h,
// Deskew.h, ScanNoise.h) and the enlargement of small lines (Reading.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jex::reader {

// Poor glyphs read again by cutting them into trained glyphs (GlyphRepair.h).
namespace repair {
// Glyphs matched worse than this, a tenth of the pattern's cells off, are
// read again (held by the repair test: 0.1 stays, 0.11 is read again). On
// the tuning set's plain pages 0.05 reads 98.74 %, 0.1 98.75, 0.2 99.02;
// but at 0.2 only the printed pages gain (office +1.9, groff +1.7 points)
// while ImageMagick, Pango and Chromium lose 0.5, 0.5 and 0.2.
inline constexpr float PoorError = 0.1f;
// Matches a page may spend on reading poor glyphs again: RepairBudget, and
// RepairBudgetPerGlyph more for each glyph read. Text spends about one per
// glyph; on a page of noise every glyph is poor, and matching a part of one
// costs far more than reading a glyph, so the bound grows with the page (a
// bound on cost: a page of noise costs at most some eight readings of it,
// twice that with the wide glyphs' share below).
inline constexpr int64_t RepairBudget = 1000;
// The repair test holds that six a glyph pay for a touching word among good
// lines and three do not; 500 and 2000 read the tuning set's plain pages
// 98.73 and 98.76 % (1000: 98.75; measured before the wide glyphs' share).
inline constexpr int64_t RepairBudgetPerGlyph = 6;
// A glyph wider than high, letters run together as in text set tight, gets
// RepairBudgetPerGlyph times this many times the square of its width over
// its height, less 1, more (the ratio at most WideGlyphRatio: a run of some
// eight letters): the cutting search over a run grows with the square of its
// width. A line gets at most WideLineBudget times what its glyph count gives
// it, as a page of noise blots of text height looks to this like tight text
// and would otherwise spend nine times the matches (4.3 times the
// instructions) it did; bounded so, it spends 3.6 times the matches and its
// budget still runs out. Tight pages of the tuning set would spend up to
// 41,000 matches, eight times what their glyph count gave them: with these
// values they read 81.1 -> 84.2 % (85.9 with no bound on matches at all,
// 85.7 without the line's bound, 85.3 with a line bound of 8; a glyph share
// of 10 without the line's bound 84.9), and plain pages spend no more than
// before (at most 2,222 matches).
inline constexpr double WideGlyphBudget = 15.0;
inline constexpr double WideGlyphRatio = 4.0;
inline constexpr int64_t WideLineBudget = 4;
// Each part costs as much as this share of the run's height in columns
// matched with error 1: a cut must pay, in proportion to the text's size, or
// the joints between letters come out as glyphs of their own. A tuning
// optimum for the screen renderers, which no small case shows: on the tuning
// set's plain pages (jexocr-font) 0.15 reads 98.75 %, 0.1 98.76, 0.075 98.95
// and 0.3 98.85; at 0.075 and at 0.3 the printed pages (office, groff)
// gain 1.3 to 1.7 points while Chromium, ImageMagick and Pango lose 0.2 to
// 0.5: print wants its own rule, not a compromise of this one.
inline constexpr double PartCostShare = 0.15;
// The parts must halve the glyphs' summed error: a cutting that gains less
// is as likely a misreading of a glyph that is whole (held by the repair
// test: parts at 0.48 of the error taken, at 0.53 not).
inline constexpr double Gain = 0.5;
// Wider runs are left alone: the search grows with the square of the width
// (a bound on cost; three letters of 32 pixel text are some 50 columns). 48
// and 192 read the tuning set as 96 does (96.02, 96.00 and 96.00 % over
// every kind of page).
inline constexpr int32_t MaxRunWidth = 96;
// No part is wider than this many times the run's height: a glyph or a
// touching pair ("rm" is 2.6 times as wide as high) never is: a
// typographic bound. 2 and 4 read the tuning set's plain pages 98.76 and
// 98.74 % (3: 98.75).
inline constexpr int32_t MaxPartWidthShare = 3;
// Longer runs of side by side glyphs are not joined: a cut leaves at most a
// few parts of one glyph, and a run of text that touches throughout is the
// cutting search's to read. A bound on cost: 4 and 16 read the tuning set
// as 8 does (96.01, 96.00 %).
inline constexpr size_t MaxJoined = 8;
// On a line set tight (SeamCuts.h) no part of a cutting may match worse
// than this: the touching pairs of a library, trained at the font's own
// spacing, match two or three letters run together at 0.2 to 0.35 and
// would otherwise be read in their place ("kn" for "the"). A tuning
// optimum: the tuning set's tight pages (Chromium, one binary, with seams)
// read 79.52 % with no bound, 80.82 at 0.25 and 81.46 at 0.2; bounding the
// parts of every line, not only tight ones, 0.3, 0.25, 0.2 and 0.15 read
// 85.92, 86.56, 87.18 and 87.03 on an earlier tree, but plain pages lose
// (Noto Serif 14 px 99.23 -> 98.12 %).
inline constexpr float TightPartError = 0.2f;
// There a part costs this share of the run's height instead of
// PartCostShare: the bound above keeps the joints from coming out as parts,
// and letters run together are more parts than the cost lets through. A
// tuning optimum: the tuning set's tight pages (Chromium, one binary) read
// 82.40 % at 0.15, 82.14 at 0.25, 82.83 at 0.1, 83.48 at 0.05, 83.58 at
// 0.025 and 83.60 at 0; no page reads worse at 0.05 than at 0.15.
inline constexpr double TightPartCostShare = 0.05;
// A seam that parts overlapping letters (SeamCuts.h) strays at most this
// share of the run's height from its column either way, and at least a
// column: letters set 3 pixels tight at 32 pixels overlap by some 3 columns
// in a 22-row run. Its neighbours measure alike (tight pages, one binary):
// a column, 0.06, 0.125 and 0.25 read 81.70, 81.69, 81.46 and 81.32 %.
inline constexpr double SeamReachShare = 0.125;
} // namespace repair

// Word gaps from a line's own gaps (WordGaps.h), as shares of the line's
// height.
namespace wordgaps {
// Without a clear second cluster, gaps of at least 2/5 of the line height
// part words ("a b c", a line of two glyphs). The gap beside a narrow letter
// (an r, an i) reaches a third of the height in a proportional font, so this
// stays above it; a space is a quarter to a third of an em, and the line's
// box is about an em high.
inline constexpr int32_t WideNum = 2, WideDen = 5;
// A second cluster is clear when its narrowest gap is at least a fifth of
// the height, clears the widest letter gap by a sixteenth of the height (at
// least a column: at 14 pixels letter gaps reach 3 and word gaps start at
// 4), and the means of the two clusters lie a fifth of the height apart: the
// one wide gap beside the r of "comparing" (means 2.7 apart at 15 pixels)
// parts no word, the word gaps of a 32-pixel line (10 to 17 columns against
// letter gaps up to 6) do.
inline constexpr int32_t MinWordNum = 1, MinWordDen = 5;
inline constexpr int32_t ClearDen = 16;
inline constexpr int32_t ApartNum = 1, ApartDen = 5;
// A split that leaves three word gaps or more, with at least twice as many
// letter gaps, needs its means only an eighth of the height apart: at 12 px
// a serif face's letter gaps round to 0 to 2 columns and its word gaps to 3
// to 5, means 1.85 to 2.5 apart on lines 13 high (Noto Serif, ImageMagick
// and Pango), where whole lines lost every space. The split of "comparing"
// has one gap above, "ever!!\"" three above three. Tuning set, plain screen
// pages, word gaps of the lines whose glyphs read right: missed 234 -> 76,
// extra 72 -> 72; a seventh misses 83, a tenth 76; with as many letter gaps
// as word gaps (not twice) a tenth adds 1 extra, and with none asked, a
// tenth 22. Character accuracy: ImageMagick 99.36 -> 99.55 %, Pango
// 99.16 -> 99.35, every other kind as before or better.
inline constexpr size_t SeveralWordGaps = 3, LetterGapsPerWordGap = 2;
inline constexpr int32_t WordsApartDen = 8;
// Wide gaps (2/5 of the height or more) chosen as a line's word gaps are a
// column's instead, the line's word gaps being a real split below them, when
// they are fewer than those, at least twice the line's median glyph width
// and at least 5/2 of the widest gap below them. A column three spaces wide
// or more is 2.3 glyphs wide and more and some three word gaps (a manual's
// options and descriptions, amounts set out at a tab: 46 and 52 columns
// against glyphs 7 and 8 wide and word gaps up to 7 at 16 px, 94 against
// glyphs 7 wide and word gaps of 13 in a monospaced face). A word gap is
// narrower than a glyph in a proportional face (a space is a quarter to a
// third of an em) and up to 1.7 glyphs wide in a monospaced one (8 to 10
// columns against glyphs 6 and 7 wide at 14 px); a thin monospaced face at
// 10 px stands its word gaps 2 glyphs apart (8 against 4), but only twice
// as far as the gaps beside its marks (3 and 4). The word-gap test's rows of
// fixed pitch hold each bound (a glyph wide at twice; twice the marks' gaps
// at 5/2). Tuning set, jexocr-font: word gaps lost 2,289 -> 78 on the pages
// of the manual page and the packing list, no page read worse; without the
// glyph width bound monospaced pages gained a space in words like "f rom",
// with it alone one 10 px FreeMono page still did.
inline constexpr int32_t ColumnNum = 2, ColumnDen = 1;
inline constexpr int32_t ColumnGapNum = 5, ColumnGapDen = 2;
// A line is in a monospaced page's face when its median glyph width is
// within 3/4 to 4/3 of the page's cell (the median glyph width of the page):
// a heading in a larger proportional face, whose letter gaps may reach the
// body's cell, is not. Within it, a word gap is a pitch and more (a cell and
// the letter gap), a letter gap the pitch less the cell, and a gap beside a
// narrow glyph, its room discounted, up to twice that (4 columns beside an
// 'e' of FreeMono at 10 px, pitch 6), so a whole pitch parts the two; the
// cell alone does not (10 px FreeMono pages of the tuning set read "e mpty",
// "ove n" at 4). Price lists drawn by Pango and ImageMagick in monospaced
// faces at 14 to 16 px lost single spaces beside the columns ("Brasshinges
// 12 3.40"): the column rule keeps only as many word gaps below the columns
// as there are columns.
inline constexpr int32_t CellWidthNum = 3, CellWidthDen = 4;
// A line is set tight, with negative letter spacing, when this share of its
// gaps or more are 0 or less: its letters touch, and its word gaps shrink by
// twice the spacing. The tuning set's tight lines (letter spacing -1 to -3 px
// at 16 to 32 px, Chromium) touch at 45 % (Nimbus Sans) to 75 % (Liberation
// Serif) of their gaps; plain lines touch less often, down to a third of
// them at 32 px (6 and 7 columns beside narrow letters there are no word
// gaps), and small serif text at 12 px about half, whose word gaps are
// 3 and 4 columns anyway.
inline constexpr size_t TouchingNum = 2, TouchingDen = 5;
// There the clusters' distance needs only a tenth of the height, and the
// narrowest word gap 3 columns, as the letter gaps of touching text still
// spread over 0 to 2 by rounding: the word gaps are 3 and 4 columns at a 21
// pixel line of Liberation Serif, 3 to 7 at a 23 pixel line of Nimbus Sans
// and 3 to 6 at a 33 pixel line of Noto Serif set 3 pixels tight, whose
// letter gaps reach 1. With a tenth the tuning set's tight pages read 76.2 ->
// 81.1 %, plain pages 99.41 -> 99.42 %; a first form of the rule measured an
// eighth 0.8 below a tenth, and a twelfth 0.5 above at a cost of 0.03 on
// plain pages. The narrowest word gap first had to reach a tenth of the
// height as well, 4 columns from a 31 pixel line on, and the Noto Serif
// lines lost every word gap: without that, tight pages 89.12 -> 89.58 %
// (Noto Serif 32 px 65.76 -> 74.04, its words 28.4 -> 59.5 %).
inline constexpr int32_t TouchingMinWord = 3;
inline constexpr int32_t TouchingWordDen = 10;
} // namespace wordgaps

// The blank between glyphs as a reader sees it (LineGaps.h).
namespace linegaps {
// Tabular figures: the 1s of a page count as narrower than its other digits
// from this many columns on: a proportional font's digits differ by a column
// of rounding.
inline constexpr double TabularOneMinNarrower = 2.0;
// Neighbours closer than this many times the median centre distance stand in
// one word, and a glyph at most this many times the median width fills one
// cell: in a monospaced font a word gap is a whole cell, so neighbours stand
// one cell or two apart and the midpoint parts them; 1.25 and 2 read the
// tuning set as 1.5 does.
inline constexpr double InWordDistance = 1.5;
// Centre distances in one word may spread by this share of their median
// (median absolute deviation): pages in a monospaced font spread by 4 to
// 7 %, in proportional fonts by 14 to 22 % (as measured for the rule).
inline constexpr double MonospaceSpread = 0.1;
// And glyphs under 0.6 times the median width stand as far from their
// neighbours as wide glyphs do (median centre distances), where in
// proportional fonts they stand 0.72 to 0.94 times as far (as measured for
// the rule).
inline constexpr double NarrowShare = 0.6, NarrowDistance = 0.97;
// Fewer neighbours than these tell nothing: a line or two of text (the
// line gaps test holds 20: nineteen neighbours tell nothing).
inline constexpr size_t MonospaceMinPairs = 20, MonospaceMinNarrowPairs = 8;
// The gap after an f widens by this share of how far its arm reaches past
// its stem, rounded down: the arm overhangs the f's advance by about half its
// length, so a word gap after it ("of the") is that much short and a letter
// under it ("fr") that much close. On the tuning set's screen pages the box
// gaps after an f part words from letters already (word gaps 2 to 13, letter
// gaps 0 to 3, arms 1 to 6 columns), but fall below the line's other word
// gaps. Chromium, ImageMagick and Pango plain pages: 1004 -> 922 errors with
// a half, 923 rounded up (two pages worse), 950 with the whole arm (six
// pages worse: "f or", "bef ore").
inline constexpr int64_t ArmShareNum = 1, ArmShareDen = 2;
} // namespace linegaps

// A line's baseline and x-height (LineMetrics.h).
namespace metrics {
// A page turned by more than 5 degrees (tan 5 degrees = 0.0875) is not read
// as text lines, so a steeper fit is a fit of noise: the bound of the page
// preparation's deskew (MaxSkew).
inline constexpr double MaxSlope = 0.0875;
// A slope is taken only from glyphs this many line heights apart: two
// neighbours a row apart would otherwise tilt the line (a row over three
// heights is about a degree at 16 px).
inline constexpr double SlopeSpan = 3.0;
// Pairs of at most this many glyphs, spread over the line: the slope's cost
// stays bounded on a line of noise (a bound on cost, 276 pairs); and at
// least this many for a slope, as a few round letters a row lower tilt a
// short line.
inline constexpr size_t MaxSlopeGlyphs = 24, MinSlopeGlyphs = 6;
} // namespace metrics

// Glyphs read again where their place contradicts their character
// (SizeAndPlace.h).
namespace place {
// A character stands where a glyph is when its trained edges lie within this
// many pixels of the glyph's, or this share of the line's x-height where
// that is more: a pixel of rounding and half a pixel of the baseline's fit,
// and at large sizes a tenth of the x-height, well under the difference of
// an 'o' and an 'O' (some 0.4 x-height). Held by the size and place test.
inline constexpr double FitPixels = 1.5;
inline constexpr double FitShare = 0.1;
// The character matched among those that stand there replaces the one read
// when its error is at most this much above: an 'o' read as its capital
// twin matches both shapes almost alike (held by the size and place test).
inline constexpr float ErrorAllowance = 0.15f;
// Trained places count for a line when they were measured at an x-height
// within this factor of the line's, so that a library of several sizes
// gives each line the roundings of its own size; other places count only
// for a character trained at no size near it. The benchmark's libraries
// are of one size each, so its tuning set cannot tell: 1.1 and 1.6 read it
// as 1.25 does (98.75 %, plain pages).
inline constexpr double SizeFactor = 1.25;
// Two glyphs this share of the x-height apart (at least a column) may be the
// parts of one that binarising broke: a faint joint in a thin stroke is under
// a column wide at text sizes, and letters stand further apart (joining a
// serif 'r' broken at its arm, 17 px Liberation Serif in Chromium).
inline constexpr double JoinGapShare = 0.125;
// The joined glyph may match up to this error, where both its parts matched
// better: a stroke broken at a small size leaves parts that each match a
// mark or a bar exactly (the stem and the arm of a 12 px serif 'r' read as
// "+'", Liberation Serif printed by LibreOffice at 150 dpi), while the whole,
// its joint lost, matches its own pattern at 0.15 to 0.2 (held by the
// broken glyphs test: at 0.19 its 'r' stays "+'"). A tuning optimum:
// 0.15 reads two Chromium pages better and no printed page, 0.2 reads
// seven pages better and none worse (office plain 99.35 -> 99.40 %, the
// 12 px Liberation Serif page 94.88 -> 97.10), 0.3 eleven better and two
// worse.
inline constexpr float JoinError = 0.2f;
// A speck between two letters of a word, no wider or higher than this share
// of the x-height (at least a pixel), that matches only a mark, and that
// poorly, is a serif or a joint that binarising cut off: the bottom-left
// serif of a 13 px Noto Serif 'i' drawn by pango-view stands alone as a
// single pixel between the 'i' and the 'n' ("wi.nter"). A full stop is
// about a quarter of the x-height across, over a pixel at text sizes. Held
// by the size and place test (three pixels at an x-height of 15, not four).
inline constexpr double SpeckShare = 0.2;
// Such a speck matches its mark worse than this (the serif pixel matches '.'
// at 0.33); a full stop drawn whole matches its pattern far better. Held by
// the size and place test; the tuning set reads no page worse for the rule.
inline constexpr float SpeckError = 0.25f;
// Characters whose glyph the engine reads reliably for the line's scale: no
// twin of another size has their shape. 'c', 'o', 's', 'l', 'p', digits 0,
// 1 and 9 and the marks are left out, as are letters whose top varies
// across fonts ('i', 'j'): a typographic fact of the Latin alphabet. With
// 'o', 'O' and '0' among them the tuning set reads 95.99 % against 96.00
// (every kind of page).
inline constexpr std::u16string_view ScaleLetters = u"abdefhkmnrtABDEFGHKLMNRT2345678";
// A glyph lower than this many x-heights tells nothing of the scale: a mark
// (a hyphen or a full stop) is well under it, every letter of ScaleLetters
// at least an x-height; 0.4 and 0.95 read the tuning set as 0.8 does.
inline constexpr double ScaleMinTop = 0.8;
} // namespace place

// Marks by their height on the line (MarkHeights.h).
namespace marks {
// A line's baseline is the row that more letters and digits end on than any
// other, and at least this many: two on one row may be chance (held by the
// mark heights test).
inline constexpr size_t BaselineMinGlyphs = 3;
// A full stop sits on the baseline; one whose foot stands more than an
// eighth of the way from the baseline up to the line's top is a speck where
// it touches a letter. At 14 px (read at twice the size) Chromium draws the
// left edge of a Nimbus Sans 'a' in pixels that part from the bowl, a speck
// 4 rows above the baseline of a line 21 above it (".a" for "a"). Tuning
// set, jexocr-font: Chromium plain 99.48 -> 99.50 %, Pango 99.44 -> 99.46,
// no page worse; a sixth reads the same but for two pages turned 2 degrees
// (0.09 points less each). The mark heights test holds it.
inline constexpr int64_t SpeckRiseDen = 8;
} // namespace marks

// Two single quotes joined into a double one (QuoteMarks.h).
namespace quotes {
// The strokes of a double quote stand no further apart than this many times
// their height: in the common fonts the gap is under the strokes' height,
// while quotes around a space stand a space (a third of an em) apart.
inline constexpr int64_t MaxGapPerHeight = 1;
} // namespace quotes

// A bar that cannot be told from 'l' read as 'I' by its words
// (SentenceStarts.h, BarsInWords.h): facts of English and the languages
// written like it.
namespace bars {
// Consonants that no word of English starts with after an 'l' (the sentence
// starts test holds each); before a vowel, 'y' ("lynx"), 'l' ("llama") or
// 'b' ("lbs") an 'l' may start one.
inline constexpr std::u16string_view NotAfterL = u"cdfgmnrstv";
// Vowels that a capital I hardly starts a word before ("Iowa", "Iago", "Ian"
// are the rare ones; "Ieft", "Iook", "Iunch" are an 'l' misread); not 'i',
// as "Ii" hardly occurs either way.
inline constexpr std::u16string_view VowelsAfterSmallBar = u"aeou";
// An abbreviation of letters and stops has at most this many letters
// between its stops ("e.g.", "a.m.", "Ph.D."), and at least this many stops;
// "etc." and "www.example.com." end sentences.
inline constexpr size_t AbbreviationMaxLetters = 2, AbbreviationMinStops = 2;
// A bar word of this many letters within a line is an 'l': mid-sentence
// "in", "is", "it" and "if" have a dotted 'i'.
inline constexpr size_t DottedWordLength = 2;
// A bar among at least this many capitals and no other lowercase letter is
// an 'I' ("OPTlONS", "TlME"): one capital beside it may be a name or a
// unit ("Al", "ml"), two are a word in capitals.
inline constexpr size_t CapitalsAroundBar = 2;
} // namespace bars

// Paragraphs by the room between lines (Paragraphs.h).
namespace paragraphs {
// A gap of at least this share of the typical line's height starts a
// paragraph: a blank line is a whole line's height, single spacing leaves
// well under half of one.
inline constexpr double ParagraphGap = 0.75;
// And at least this many times the typical gap, and this many pixels more
// (rounding of a gap of 0 or 1): double-spaced text parts no paragraphs.
inline constexpr int32_t GapFactor = 2, GapSlack = 2;
} // namespace paragraphs

// The level of a page turned level (Deskew.h, LevelChoice.h). Turning a
// drawn page spreads each stroke's edge over another pixel once when it was
// drawn turned and again when it is turned back; how much of that grey is
// ink depends on the face: thin strokes (FreeMono) need a light level to
// hold together, heavy ones (DejaVu Sans) a dark one to keep their counters
// open. A sample is read at each step from the level that keeps the
// strokes' width (RotatedLevelOf), and the one it matches best reads.
namespace turned {
// On the tuning set's 12 pages that Chromium turned 2 degrees, the level
// that read best lay 30 below to 10 above that one (steps of 10 tried from
// 110 to 220, jexocr-font). These steps read those pages 96.45 %
// (jexocr-font) and 95.80 (with no options) where that one level read 96.03
// and 95.51.
inline constexpr std::array<int, 6> LevelSteps = {-30, -20, -10, 0, 10, 20};
} // namespace turned

} // namespace jex::reader
