// A font choice's sample cut once: its rows prepared, binarised and their
// glyphs located a single time, then matched against each candidate
// library's engine. Reading the sample with a page reader per candidate
// prepared and located the same rows again for every library and loaded a
// reader's worth of rules with each, which cost several times the matching.
#pragma once

#include "FontSet.h"
#include "PagePreparation.h"
#include "Reading.h"

#include "jexOCR.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace jex::reader {

// What of a library's settings decides how a page is cut: the ink's colour
// and the level it is binarised at. Libraries that agree on these cut a
// sample alike; the glyph sizes they pass are their own (GlyphMinHeight and
// GlyphMinWidth), and applied at matching.
struct CutSettings {
    uint8_t Color = 0;
    uint8_t Threshold = 0;
    uint16_t Level = 0;
    bool operator==(const CutSettings&) const = default;
};
// Of checked library bytes.
CutSettings CutSettingsOf(std::span<const uint8_t> Library);

// A library loaded to match samples with, and what matching needs of it.
struct SampleEngine {
    // Library: checked bytes.
    explicit SampleEngine(std::span<const uint8_t> Library);
    // The engine, its settings as loading left them, for a page reader of
    // the same library to read with; none is left here.
    std::unique_ptr<TjexOCR> Release();
    std::unique_ptr<TjexOCR> Ocr;
    CutSettings Cut;
    std::vector<char16_t> Characters; // of each glyph, taken once after loading
};

// The mean match error of a sample's glyphs, a glyph matching nothing
// counting 1, and what it read. Where the reading gave up (it could no
// longer get at or below the bound it was given), Error is above the bound
// and no more than that is known.
struct SampleMatch {
    double Error = 1.0;
    bool Exact = true;
    std::u16string Text; // the characters read, in reading order, without spaces
};

class SampleCut {
public:
    // Rows of Image as a page reader with Options (Region the rows, the
    // engine's own walk: NoCut, Spaces "engine") and a library of these cut
    // settings reads them: prepared first where it binarises at Otsu's level,
    // each prepared region cut at its own level, noisy regions at each level
    // they may take.
    SampleCut(const TjexImage& Image, const ReadOptions& Options, const CutSettings& Settings);
    ~SampleCut();
    SampleCut(const SampleCut&) = delete;
    SampleCut& operator=(const SampleCut&) = delete;

    const CutSettings& Settings() const { return FSettings; }

    // The sample matched with Engine, whose cut settings must be this cut's;
    // none when it holds no glyph Engine takes. Once the mean is sure to
    // lie above GiveUpAbove, the rest is not matched.
    std::optional<SampleMatch> Match(SampleEngine& Engine, double GiveUpAbove) const;

    // Binarisations and glyph searches made so far: one per part and level,
    // however many engines matched the sample.
    int Cuts() const { return FCuts; }

private:
    // One binarised and located piece: the glyph rectangles the engine's
    // walk visits on it.
    struct Piece {
        std::unique_ptr<TjexOCR> Source; // holds the binarised image
        std::unique_ptr<TjexImage> Scaled;
        std::vector<TRect> Glyphs;
        bool Read = false; // it holds lines, which the engine's walk reads
    };
    Piece Cut(const TjexImage& Image, const ImageOptions& Options, bool DarkOnLight) const;
    // Region -1: the image as it is; Level none: the options' own; Rows none:
    // the whole region, otherwise the rows its level is chosen by.
    const Piece& PieceOf(int Region, std::optional<uint8_t> Level, const std::optional<TRect>& Rows) const;

    const TjexImage& FImage;
    ReadOptions FOptions;
    CutSettings FSettings;
    bool FPrepares = false;
    PreparedPage FPrepared;
    // Keyed as PieceOf is asked: region, level, and the rows' top and bottom.
    mutable std::map<std::tuple<int, int, int32_t, int32_t>, Piece> FPieces;
    mutable int FCuts = 0;
};

// The samples of a font choice read with each candidate of the font set:
// each sample cut once a page, each probe loaded once a process, each whole
// library once a page, and of those only the best so far kept; a sample
// read whole is not read again. A library that cuts otherwise than the
// sample was cut is read by Fallback, a page reader of its own.
class FontSampler {
public:
    // Whole: with the entry's whole library rather than its probe; Text,
    // when given, gets what the sample read. The errors of its glyphs.
    using FallbackRead = std::function<std::vector<float>(size_t Entry, bool Whole, std::u16string* Text)>;

    FontSampler(const FontSet& Set, const std::string& Chars);
    ~FontSampler();

    // A page's samples: the one line and the few lines, read as Options
    // say (each sample's region set here).
    void Begin(const TjexImage& Image, const ReadOptions& Options, const TRect& Line, const TRect& Lines,
               FallbackRead Fallback);
    // The mean error of the sample of Round (0 the line with the probe,
    // otherwise the lines with the whole library), none when it read nothing;
    // above GiveUpAbove it may be a bound only. Text gets what it read.
    std::optional<double> Read(size_t Entry, int Round, double GiveUpAbove, std::u16string* Text);
    // The engine of Entry's whole library, when it read the lines best and
    // is still loaded, for the page's reader to read with rather than load
    // the library again; its settings as loading left them. None otherwise.
    std::unique_ptr<TjexOCR> TakeWhole(size_t Entry);
    // Lets go of the page: its cuts and whole libraries.
    void End();

    // Cuts made for the page so far.
    int Cuts() const;

private:
    SampleEngine& Probe(size_t Entry);

    const FontSet& FSet;
    std::string FChars;
    std::map<size_t, std::unique_ptr<SampleEngine>> FProbes;
    const TjexImage* FImage = nullptr;
    ReadOptions FOptions;
    TRect FRegions[2];
    std::unique_ptr<SampleCut> FCuts[2];
    FallbackRead FFallback;
    // The whole library that read the lines best so far.
    std::optional<std::pair<size_t, double>> FBestWhole;
    std::unique_ptr<SampleEngine> FBestWholeEngine;
    // Samples read whole: by entry and round.
    std::map<std::pair<size_t, int>, std::pair<std::optional<double>, std::u16string>> FRead;
};

} // namespace jex::reader
