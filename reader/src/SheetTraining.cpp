// Training from a sheet: pairing its glyphs with its text and adding them.
#include "SheetTraining.h"

#include "GlyphPairs.h"
#include "GlyphPlaces.h"
#include "LineMetrics.h"
#include "Training.h"
#include "Utf.h"
#include "jexImageIO.h"

#include <algorithm>
#include <optional>

namespace jex::reader {

namespace {

std::string Quoted(const std::u32string& Word)
{
    return "\"" + Utf32ToUtf8(Word) + "\"";
}

// Each image line's baseline and x-height, from the words paired with their
// glyphs, for the places of the glyphs trained on it; none where it has no
// letter on the baseline. A line of capitals or digits says nothing of its
// x-height and takes the median of the sheet's other lines: one sheet is set
// in one size.
std::vector<std::optional<LineMetrics>> SheetLineMetrics(const std::vector<WordPairing>& Pairings, size_t LineCount)
{
    std::vector<std::vector<TRect>> Rects(LineCount);
    std::vector<std::u16string> Characters(LineCount);
    for (const auto& P : Pairings) {
        const std::optional<char16_t> Pair =
            P.Glyphs.size() == 1 && P.Text.size() == 2 ? PairCode(P.Text[0], P.Text[1]) : std::nullopt;
        if (P.Line < 1 || size_t(P.Line) > LineCount || (!P.Matches() && !Pair))
            continue;
        for (size_t I = 0; I < P.Glyphs.size(); ++I) {
            const char32_t C = Pair ? char32_t(*Pair) : P.Text[I];
            Rects[size_t(P.Line - 1)].push_back(P.Glyphs[I]);
            Characters[size_t(P.Line - 1)] += C <= 0xFFFF ? char16_t(C) : char16_t(0);
        }
    }
    std::vector<std::optional<LineMetrics>> Lines(LineCount);
    std::vector<double> XHeights;
    for (size_t L = 0; L < LineCount; ++L) {
        const auto Samples = KnownLineSamples(Rects[L], Characters[L]);
        Lines[L] = MeasureLine(Samples);
        if (Lines[L])
            XHeights.push_back(Lines[L]->XHeight);
        else
            Lines[L] = MeasureBaseline(Samples);
    }
    std::sort(XHeights.begin(), XHeights.end());
    for (auto& Line : Lines)
        if (Line && Line->XHeight == 0.0) {
            if (XHeights.empty())
                Line.reset();
            else
                Line->XHeight = XHeights[(XHeights.size() - 1) / 2];
        }
    return Lines;
}

} // namespace

SheetTrainingResult TrainFromSheet(TjexOCR& Ocr, const TjexImage& Image, const std::u32string& Text,
                                   const SheetTrainingOptions& Options, const std::string& ImageName)
{
    const auto TextLines = SplitTrainingText(Text);
    if (TextLines.empty())
        throw io::FileError("the text holds no characters to train");

    // Narrow glyphs (i, l, a full stop) are one or two pixels wide at small
    // sizes and a dash one row high: walk with the smallest size, and keep
    // afterwards what the trained glyphs need.
    const uint16_t MinWidth = Ocr.GlyphMinWidth(), MinHeight = Ocr.GlyphMinHeight();
    Ocr.SetGlyphMinWidth(std::min<uint16_t>(MinWidth, 1));
    Ocr.SetGlyphMinHeight(std::min<uint16_t>(MinHeight, 1));

    std::unique_ptr<TjexImage> Scaled;
    PrepareImage(Ocr, Image, Options, Scaled);
    const auto ImageLines = WalkGlyphs(Ocr);
    if (ImageLines.size() != TextLines.size())
        throw io::FileError(ImageName + ": " + std::to_string(ImageLines.size()) + " text lines in the image but " +
                        std::to_string(TextLines.size()) + " in the text; nothing trained");

    int32_t NeedWidth = MinWidth, NeedHeight = MinHeight;
    int Duplicates = 0;
    Ocr.SetOnDuplicateGlyph([&](rtl::TObject*, int, bool&) { ++Duplicates; });
    SheetTrainingResult R;
    auto& Skipped = R.Skipped;
    const auto Pairings = PairWords(ImageLines, TextLines);
    const auto Lines = SheetLineMetrics(Pairings, ImageLines.size());
    for (const auto& P : Pairings) {
        if (!P.LineAligned) {
            if (P.Word == 1)
                Skipped.push_back("line " + std::to_string(P.Line) + ": its " +
                                  std::to_string(ImageLines[size_t(P.Line - 1)].size()) + " glyphs and " +
                                  std::to_string(TextLines[size_t(P.Line - 1)].size()) +
                                  " words cannot be paired safely");
            continue;
        }
        if (P.Glyphs.empty()) {
            Skipped.push_back("line " + std::to_string(P.Line) + ", word " + std::to_string(P.Word) + " " +
                              Quoted(P.Text) + ": no glyph found");
            continue;
        }
        // Two letters that touch come out as one glyph: trained as their pair.
        const std::optional<char16_t> Pair =
            P.Glyphs.size() == 1 && P.Text.size() == 2 ? PairCode(P.Text[0], P.Text[1]) : std::nullopt;
        if (!P.Matches() && !Pair) {
            Skipped.push_back("line " + std::to_string(P.Line) + ", word " + std::to_string(P.Word) + " " +
                              Quoted(P.Text) + ": " + std::to_string(P.Glyphs.size()) + " glyphs for " +
                              std::to_string(P.Text.size()) + " characters");
            continue;
        }
        if (std::any_of(P.Text.begin(), P.Text.end(), [](char32_t C) { return C > 0xFFFF; })) {
            Skipped.push_back("line " + std::to_string(P.Line) + ", word " + std::to_string(P.Word) + " " +
                              Quoted(P.Text) + ": a character beyond U+FFFF cannot be trained");
            continue;
        }
        ++R.WordsTrained;
        R.Pairs += Pair ? 1 : 0;
        const std::u32string Characters = Pair ? std::u32string(1, char32_t(*Pair)) : P.Text;
        for (size_t I = 0; I < Characters.size(); ++I) {
            // A pair goes into the group of its first letter.
            const TjexGlyphGroup Group = Options.Group < 0 ? GroupOf(P.Text[I]) : TjexGlyphGroup(Options.Group);
            const int Before = Duplicates;
            if (Ocr.NoGlyph() >= TjexOCR::MaxGlyphs)
                throw io::FileError("the library is full (" + std::to_string(TjexOCR::MaxGlyphs) +
                                    " glyphs); nothing written");
            const TRect& Rect = P.Glyphs[I];
            NeedWidth = std::min(NeedWidth, Rect.Right - Rect.Left + 1);
            NeedHeight = std::min(NeedHeight, Rect.Bottom - Rect.Top + 1);
            const int Index = Ocr.AddGlyph(char16_t(Characters[I]), Group, Rect);
            if (const auto& Line = Lines[size_t(P.Line - 1)]; Index >= 0 && Line)
                SetPlace(*Ocr.GetGlyph(uint16_t(Index)),
                         PlaceOnLine(Rect.Top, Rect.Bottom, Line->BaselineAt((Rect.Left + Rect.Right) / 2.0),
                                     Line->XHeight));
            if (Duplicates > Before)
                (Index >= 0 ? R.Replaced : R.Refused)++;
            else if (Index >= 0)
                ++R.Added;
        }
    }
    if (R.WordsTrained == 0)
        throw io::FileError(ImageName + ": no word of the text lines up with the glyphs of the image; nothing trained");
    Ocr.SetGlyphMinWidth(uint16_t(NeedWidth));
    Ocr.SetGlyphMinHeight(uint16_t(NeedHeight));
    Ocr.SetGlyphMinWidth(uint16_t(NeedWidth));
    Ocr.SetGlyphMinHeight(uint16_t(NeedHeight));
    Ocr.SetImage(nullptr);
    return R;
}

} // namespace jex::reader
