// Which library of the font set fits a page: the height of the page's text
// lines narrows the font set to the libraries trained near that size, and a
// few lines read with each of those decide, by the least mean match error.
#pragma once

#include "FontSet.h"
#include "FontRender.h"
#include "Reading.h"

#include "jexImage.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace jex::reader {

// The ink height of a reference line (ascenders and descenders) drawn in
// Font: what a located text line of the font measures at that size.
int ReferenceLineHeight(const FontRenderer& Font);

// The rows a page's text lines span: bands of rows that hold ink, the ink
// being the minority side of Otsu's level over the whole image, so that
// light text on a dark ground is measured too, and cut where lines touch
// (SplitTouchingLines). Bands thinner than 4 rows are left out (rules,
// noise). Half-open, in image rows.
struct RowBand {
    int32_t Top = 0;
    int32_t Bottom = 0;
    int32_t Height() const { return Bottom - Top; }
    // The columns the band's ink spans, half-open.
    int32_t Left = 0;
    int32_t Right = 0;
};
std::vector<RowBand> TextRowBands(const TjexImage& Image);

// The rows Top to Bottom of one band of ink, cut into the lines it holds
// where lines set close touch: Counts holds each image row's ink. Each
// piece is half-open; pieces share the row where their lines touch.
std::vector<std::pair<int32_t, int32_t>> SplitTouchingLines(const std::vector<int32_t>& Counts, int32_t Top, int32_t Bottom);

// The libraries whose trained line height at some size lies within an eighth
// of the page's, best fit first; when none does, each family's nearest.
// Family, when given, limits them to the entries it names.
std::vector<size_t> CandidateFonts(const FontSet& Set, int32_t PageLineHeight, const std::vector<size_t>& Family);

// The same without the fallback: only the libraries within an eighth.
std::vector<size_t> NearFonts(const FontSet& Set, int32_t PageLineHeight, const std::vector<size_t>& Family);

// A page's typical text line height: the upper quartile of its bands, since
// a line without descenders or ascenders is lower than a full one.
std::optional<int32_t> TypicalLineHeight(const std::vector<RowBand>& Bands);

// The rows to sample: up to Lines neighbouring bands of the typical height
// from the middle of the page.
std::optional<RowBand> SampleRows(const std::vector<RowBand>& Bands, size_t Lines);

// The part of Image a sample of Rows is read in: a dozen and a half glyphs'
// width of its lines at most, from where their ink starts.
TRect SampleRegion(const TjexImage& Image, const RowBand& Rows);

struct FontChoice {
    size_t Entry = 0;
    double Error = 1.0;       // mean match error of the sample's glyphs
    double Confidence = 0.0;  // 0 to 1: how far the next best trails
    int Candidates = 0;       // libraries tried
};

// Reads a sample with each candidate through ReadSample (which returns the
// glyphs' match errors, empty when nothing was read) and picks the least
// mean error; glyphs that matched nothing count as error 1. Two rounds: one
// line with every candidate, then three lines with the few best of those.
std::optional<FontChoice> ChooseFont(const std::vector<size_t>& Candidates,
                                     const std::function<std::vector<float>(size_t, int Round)>& ReadSample);

// The same with a reader that returns the sample's mean error (none when
// nothing was read) and may stop early: told the mean above which a
// candidate can no longer make the round's cut (a finalist of the first
// round, the best or the next best of the second), it may then return any
// value above that. The choice, its error and its confidence are those of
// reading every sample whole; only what could not matter is left unread.
using BoundedSampleReader = std::function<std::optional<double>(size_t, int Round, double GiveUpAbove)>;
std::optional<FontChoice> ChooseFont(const std::vector<size_t>& Candidates, const BoundedSampleReader& ReadSample);

} // namespace jex::reader
