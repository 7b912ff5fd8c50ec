// Training from a font: draw, segment as a page, train what is one glyph.
#include "FontTraining.h"

#include "GlyphPairs.h"
#include "GlyphPlaces.h"
#include "LineMetrics.h"

#include "ReaderError.h"
#include "jexImageIO.h"
#include "Reading.h"
#include "Training.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace jex::reader {

std::u32string DefaultFontChars()
{
    return U"etaoinshrdlcumwfgypbvkjxqz"
           U"ETAOINSHRDLCUMWFGYPBVKJXQZ"
           U"0123456789"
           U".,'\"-?!:;()/&%$#@*+=<>[]{}_|\\^`~";
}

namespace {

// The presentation form of the ligature of A and B that fonts draw for the
// two (U+FB00 to U+FB02), or 0.
char32_t LigatureOf(char32_t A, char32_t B)
{
    if (A != U'f')
        return 0;
    return B == U'f' ? 0xFB00 : B == U'i' ? 0xFB01 : B == U'l' ? 0xFB02 : 0;
}

// Unassigns the engine's image when the drawing it reads goes away.
struct ImageAssignment {
    TjexOCR& Ocr;
    ImageAssignment(TjexOCR& O, TjexImage* Image) : Ocr(O) { Ocr.SetImage(Image); }
    ~ImageAssignment() { Ocr.SetImage(nullptr); }
    ImageAssignment(const ImageAssignment&) = delete;
    ImageAssignment& operator=(const ImageAssignment&) = delete;
};

// A drawing the engine has located its glyphs in; it stays the engine's
// image while this lives.
struct Drawing {
    std::unique_ptr<TjexImage> Image; // none: the drawing held no ink
    std::unique_ptr<ImageAssignment> Assigned;
    std::vector<TRect> Found; // the glyphs right of the bar
    int32_t Baseline = 0;     // row of the drawing's baseline
};

// Puts back the settings that training changes for its own walk.
class SettingsGuard {
public:
    explicit SettingsGuard(TjexOCR& O)
        : Ocr(O), Handler(O.OnDuplicateGlyph()), MinWidth(O.GlyphMinWidth()), MinHeight(O.GlyphMinHeight()),
          Method(O.ThresholdMethod()), Level(O.ThresholdLevel())
    {
    }
    ~SettingsGuard()
    {
        Ocr.SetOnDuplicateGlyph(Handler);
        Ocr.SetGlyphMinWidth(MinWidth);
        Ocr.SetGlyphMinHeight(MinHeight);
        Ocr.SetThreshold(Method);
        Ocr.SetThresholdLevel(Level);
    }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    TjexOCR& Ocr;
    const TOnDuplicateGlyph Handler;
    const uint16_t MinWidth, MinHeight;
    const TjexThreshold Method;
    const uint16_t Level;
};

constexpr int BarWidth = 3;

// The character drawn on a line of its own, with a bar the height of the
// line box at its left: alone, a dot or a dash would be no text line (a line
// needs three rows and four columns of ink), while on a page the rest of the
// line carries it. Returns the image and the last column of the bar.
std::unique_ptr<TjexImage> DrawOnLine(const RenderedText& R, int Margin, int Gap, bool WhiteOnBlack,
                                      int& BarRight)
{
    const TjexImage& Glyph = *R.Image;
    auto Image = std::make_unique<TjexImage>();
    Image->SetImageFormat(IF_GREY8);
    Image->SetSize(Margin + BarWidth + Gap + Glyph.GetWidth(), Glyph.GetHeight());
    Image->CreateGreyPalette();
    const uint8_t Ink = WhiteOnBlack ? 255 : 0;
    Image->FillAll(WhiteOnBlack ? 0 : 255);
    const int Offset = Margin + BarWidth + Gap;
    for (int Y = 0; Y < Glyph.GetHeight(); ++Y) {
        uint8_t* Row = Image->GetScanLine(Y);
        std::memcpy(Row + Offset, Glyph.GetScanLine(Y), size_t(Glyph.GetWidth()));
        if (Y >= Margin && Y < Glyph.GetHeight() - Margin)
            std::memset(Row + Margin, Ink, BarWidth);
    }
    BarRight = Margin + BarWidth - 1;
    return Image;
}

// The threshold level the engine picks for a page in Font: Otsu's level of
// the characters to train set as lines of text.
uint16_t PageLevel(TjexOCR& Ocr, const FontRenderer& Font, const std::u32string& Chars, int Scale)
{
    std::u32string Sample;
    int OnLine = 0;
    for (const char32_t C : Chars) {
        if (C == U' ' || C == U'\t' || C == 0xA0 || !Font.CanRender(C))
            continue;
        Sample += C;
        Sample += (++OnLine % 32 == 0) ? U'\n' : U' ';
    }
    const uint16_t Saved = Ocr.ThresholdLevel();
    if (Sample.empty())
        return Saved;
    RenderStyle Style;
    Style.WhiteOnBlack = Ocr.GlyphColor() == GC_WHITE_ON_BLACK;
    std::unique_ptr<TjexImage> Image = Font.Render(Sample, Style).Image;
    if (Scale > 1)
        Image = ScaleImage(*Image, Scale);
    ImageAssignment Assigned(Ocr, Image.get());
    Ocr.Threshold();
    const uint16_t Level = Ocr.ThresholdLevel();
    Ocr.SetThresholdLevel(Saved);
    return Level;
}

// Draws, segments and trains every character; the settings it changes for
// its walk are put back on the way out.
FontTrainingResult TrainCharacters(TjexOCR& Ocr, const FontRenderer& Font, const FontTrainingOptions& Options,
                                   const std::u32string& Chars, const std::vector<RenderStyle>& Drawings,
                                   size_t PairDrawings)
{
    FontTrainingResult Result;
    const SettingsGuard Guard(Ocr);
    // Let the walk return everything it can; the minimums are set from what
    // was trained at the end.
    Ocr.SetGlyphMinWidth(1);
    Ocr.SetGlyphMinHeight(1);

    const bool WhiteOnBlack = Ocr.GlyphColor() == GC_WHITE_ON_BLACK;
    // Otsu's level of one character alone swings from 1 (a glyph without grey
    // pixels) to 140, so each drawing is binarised at the level a page of
    // this font and size gets, measured on a sample line of its characters.
    std::vector<int> Levels{Ocr.ThresholdLevel()};
    // The level the drawings of the looks after the first are binarised at:
    // the page's own (offset 0), or every level where the offsets hold none.
    size_t PageLevelIndex = 0;
    bool AtPageLevel = true;
    if (Ocr.ThresholdMethod() == TH_OTSU) {
        const int Page = PageLevel(Ocr, Font, Chars, Options.Scale);
        Levels.clear();
        AtPageLevel = false;
        for (const int Offset : Options.LevelOffsets.empty() ? std::vector<int>{0} : Options.LevelOffsets) {
            if (Offset == 0 && !AtPageLevel) {
                PageLevelIndex = Levels.size();
                AtPageLevel = true;
            }
            Levels.push_back(std::clamp(Page + Offset, 1, 255));
        }
        Ocr.SetThreshold(TH_FIXED);
    }
    // Whether a character is drawn in Variant: the first look's drawings at
    // every level, the others' at the page's own level.
    const auto DrawsCharacters = [&](size_t Variant) {
        return Variant < PairDrawings * Levels.size() || !AtPageLevel ||
               Variant % Levels.size() == PageLevelIndex;
    };
    RenderStyle Style;
    Style.WhiteOnBlack = WhiteOnBlack;
    Style.Margin = std::max(2, Font.PixelSize() / 4);
    const int Gap = std::max(2, Font.PixelSize() / 4);

    // An exact duplicate of another character's glyph goes to the character
    // earlier in Chars, whatever was trained first (sizes and fonts come one
    // after another, and a library may be appended to).
    std::map<char16_t, size_t> Rank;
    for (size_t I = 0; I < Chars.size(); ++I)
        Rank.emplace(char16_t(Chars[I]), I);
    struct {
        bool Seen = false;
        char16_t Char = 0;
    } Duplicate;
    char16_t Current = 0;
    Ocr.SetOnDuplicateGlyph([&](rtl::TObject*, int Index, bool& Replace) {
        Duplicate.Seen = true;
        Duplicate.Char = Ocr.GetGlyph(uint16_t(Index))->Identifier;
        // Pairs rank after every character: a character keeps its pattern.
        const auto Old = Rank.find(Duplicate.Char), New = Rank.find(Current);
        if (Old != Rank.end() && New != Rank.end() && New->second < Old->second)
            Replace = true;
    });

    // Draws Text in one variant (shift and level) and locates its glyphs.
    const auto Locate = [&](const std::u32string& Text, char32_t GroupChar, size_t Variant) {
        const RenderStyle& Drawn = Drawings[Variant / Levels.size()];
        Style.SubpixelShift = Drawn.SubpixelShift;
        Style.SubpixelShiftY = Drawn.SubpixelShiftY;
        Style.Hint = Drawn.Hint;
        Style.Gamma = Drawn.Gamma;
        Style.Embolden = Drawn.Embolden;
        Ocr.SetThresholdLevel(uint16_t(Levels[Variant % Levels.size()]));
        const RenderedText R = Font.Render(Text, Style);
        Drawing D;
        if (R.Chars.empty() || !R.Chars[0].HasInk)
            return D;
        int BarRight = 0;
        D.Image = DrawOnLine(R, Style.Margin, Gap, WhiteOnBlack, BarRight);
        if (Options.Scale > 1) {
            D.Image = ScaleImage(*D.Image, Options.Scale);
            BarRight = (BarRight + 1) * Options.Scale - 1;
        }
        D.Assigned = std::make_unique<ImageAssignment>(Ocr, D.Image.get());
        if (Ocr.Error() != EC_OK)
            throw io::FileError("the engine refused a drawing of " + DescribeChar(GroupChar));
        Ocr.Threshold();
        Ocr.LocateGlyphs();
        TRect Position;
        for (int Code = Ocr.GetFirstGlyph(Position); Code != 0; Code = Ocr.GetNextGlyph(Position))
            if (Position.Left > BarRight)
                D.Found.push_back(Position);
        D.Baseline = R.Baselines.empty() ? 0 : R.Baselines[0] * Options.Scale;
        return D;
    };
    // Per variant, the line of the font's x-height letters, each drawn alone
    // and measured as a page's line is: glyphs are placed on it.
    std::vector<std::optional<std::optional<LineMetrics>>> References(Drawings.size() * Levels.size());
    const auto Reference = [&](size_t Variant) -> const std::optional<LineMetrics>& {
        auto& Slot = References[Variant];
        if (!Slot) {
            std::vector<TRect> Rects;
            std::u16string Letters;
            for (const char16_t C : XHeightLetters)
                if (Font.CanRender(C))
                    if (const Drawing D = Locate(std::u32string(1, C), C, Variant); D.Found.size() == 1) {
                        // One column for all: the drawings share a baseline row, not a slope.
                        Rects.push_back(TRect{0, D.Found[0].Top - D.Baseline, 0, D.Found[0].Bottom - D.Baseline});
                        Letters += C;
                    }
            Slot = MeasureLine(KnownLineSamples(Rects, Letters));
        }
        return *Slot;
    };

    // Draws Text in one variant and trains what comes out as one glyph under
    // Identifier, with its place on the line; false when the drawing holds no
    // ink at all.
    const auto Draw = [&](const std::u32string& Text, char16_t Identifier, char32_t GroupChar, size_t Variant,
                          bool& Present, std::string& Reason) {
        const std::optional<LineMetrics> Line = Reference(Variant);
        const Drawing D = Locate(Text, GroupChar, Variant);
        if (!D.Image) {
            Reason = "no ink";
            return false;
        }
        const std::vector<TRect>& Found = D.Found;
        if (Found.size() != 1) {
            Reason = Found.empty() ? "the engine finds no glyph in it (too small)"
                                   : "it comes out as " + std::to_string(Found.size()) + " glyphs";
            return true;
        }
        const TRect Rect = Found[0];
        if (Ocr.NoGlyph() >= TjexOCR::MaxGlyphs)
            throw io::FileError("the glyph library is full (" + std::to_string(TjexOCR::MaxGlyphs) + " glyphs)");
        const TjexGlyphGroup Group = Options.Group >= 0 ? TjexGlyphGroup(Options.Group) : GroupOf(GroupChar);
        Duplicate = {};
        Current = Identifier;
        const int Index = Ocr.AddGlyph(Identifier, Group, Rect);
        if (Index >= 0 && Line)
            SetPlace(*Ocr.GetGlyph(uint16_t(Index)),
                     PlaceOnLine(Rect.Top - D.Baseline, Rect.Bottom - D.Baseline, Line->Baseline0, Line->XHeight));
        bool Counts = false;
        if (Index < 0) {
            ++Result.Duplicates;
            if (Duplicate.Char == Identifier)
                Counts = true;
            else
                Reason = "same pattern as " + DescribeChar(Duplicate.Char) + ", which is kept";
        } else {
            ++Result.Added;
            if (Duplicate.Seen)
                ++Result.Replaced;
            Counts = true;
        }
        if (Counts) {
            Present = true;
            const int W = Rect.Right - Rect.Left + 1, H = Rect.Bottom - Rect.Top + 1;
            Result.SmallestWidth = Result.SmallestWidth ? std::min(Result.SmallestWidth, W) : W;
            Result.SmallestHeight = Result.SmallestHeight ? std::min(Result.SmallestHeight, H) : H;
        }
        return true;
    };

    std::set<char32_t> Seen;
    std::set<char16_t> PairsSeen;
        for (const char32_t C : Chars) {
            if (!Seen.insert(C).second)
                continue;
            if (C == U' ' || C == U'\t' || C == 0xA0) {
                Result.Skipped.push_back({C, "a blank: no ink"});
                continue;
            }
            if (!Font.CanRender(C)) {
                Result.Skipped.push_back({C, "the font has no glyph for it"});
                continue;
            }
            bool Present = false;
            std::string Reason;
            for (size_t Variant = 0; Variant < Drawings.size() * Levels.size(); ++Variant)
                if (DrawsCharacters(Variant) &&
                    !Draw(std::u32string(1, C), char16_t(C), C, Variant, Present, Reason))
                    break;
            if (Present)
                ++Result.Trained;
            else
                Result.Skipped.push_back({C, Reason});
        }
    if (Options.Pairs)
        for (const char32_t A : Chars)
            for (const char32_t B : Chars) {
                const auto Code = PairCode(A, B);
                const bool Ascii = A <= 0x7F && B <= 0x7F;
                const bool Letters = Ascii && std::isalpha(int(A)) && std::islower(int(B));
                const bool Digits = Ascii && std::isdigit(int(A)) && std::isdigit(int(B));
                // A mark or a closing bracket after a letter or digit, an
                // apostrophe before a lowercase letter ("'s"), and an opening
                // bracket or a slash before a letter or digit.
                const bool Marks = Ascii && ((std::isalnum(int(A)) && std::ispunct(int(B))) ||
                                             (A == U'\'' && std::islower(int(B))) ||
                                             (PairOpeners.find(char16_t(A)) != std::u16string_view::npos &&
                                              std::isalnum(int(B))));
                // A letter before a capital ("LT", "AV") only where the font
                // kerns the two nearer: set apart they stay two glyphs.
                const bool Capitals = Ascii && std::isalpha(int(A)) && std::isupper(int(B));
                if (!Code || !(Letters || Digits || Marks || Capitals) || !Font.CanRender(A) || !Font.CanRender(B))
                    continue;
                // Each pair once, whatever repeats Chars holds; a full
                // library keeps its characters and takes no more pairs.
                if (PairsSeen.count(*Code) || Ocr.NoGlyph() >= TjexOCR::MaxGlyphs)
                    continue;
                // The pair as FreeType kerns it from the font's 'kern'
                // table (ImageMagick, PDF rasterisers) and as a shaper
                // does (Pango, Chromium), where the two differ: fonts
                // kerned by GPOS alone draw "r," and "P." a pixel or two
                // nearer on shaped pages.
                const int Table = Font.TableKerning(A, B);
                const std::optional<int> Shaped =
                    Options.ShapedKerning ? Font.ShapedKerning(A, B) : std::optional<int>();
                const int ShapedKerning = Shaped.value_or(Table);
                std::vector<bool> Shapings; // a drawing each, shaped or not
                if (!Capitals || Table < 0)
                    Shapings.push_back(false);
                if (ShapedKerning != Table && (!Capitals || ShapedKerning < 0))
                    Shapings.push_back(true);
                if (Shapings.empty())
                    continue;
                PairsSeen.insert(*Code);
                bool Present = false;
                std::string Reason;
                for (const bool ShapedNow : Shapings) {
                    Style.ShapedKerning = ShapedNow;
                    for (size_t Variant = 0; Variant < PairDrawings * Levels.size(); ++Variant)
                        if (Ocr.NoGlyph() >= TjexOCR::MaxGlyphs ||
                            !Draw(std::u32string{A, B}, *Code, A, Variant, Present, Reason))
                            break;
                }
                Style.ShapedKerning = false;
                // Renderers that shape text (Pango, Chromium) draw "fi", "fl"
                // and "ff" as the font's ligature, one glyph of another shape
                // than the two letters joined; most fonts give it a code of
                // its own, which draws it.
                const char32_t Ligature = LigatureOf(A, B);
                if (Ligature && Font.CanRender(Ligature))
                    for (size_t Variant = 0; Variant < PairDrawings * Levels.size(); ++Variant) {
                        std::string LigatureReason;
                        if (Ocr.NoGlyph() >= TjexOCR::MaxGlyphs ||
                            !Draw(std::u32string(1, Ligature), *Code, A, Variant, Present, LigatureReason))
                            break;
                    }
                Result.Pairs += Present ? 1 : 0;
            }
    return Result;
}

} // namespace

FontTrainingResult TrainFromFont(TjexOCR& Ocr, const FontRenderer& Font, const FontTrainingOptions& Options)
{
    if (Options.Scale < 1 || Options.Scale > 16)
        throw OptionError("the scale factor must be from 1 to 16");
    if (Options.Group > int(OGG_CASE9))
        throw OptionError("no such glyph group");
    const std::u32string Chars = Options.Chars.empty() ? DefaultFontChars() : Options.Chars;
    for (const char32_t C : Chars)
        if (C > 0xFFFF)
            throw OptionError(DescribeChar(C) + " cannot be trained: a glyph library holds characters of one "
                             "UTF-16 unit only");
    // Every look at every shift: the drawings of each character.
    std::vector<RenderStyle> Drawings;
    // The first look's drawings come first; pairs are drawn in those only.
    size_t PairDrawings = 0;
    for (const RenderLook& Look : Options.Looks.empty() ? std::vector<RenderLook>{{}} : Options.Looks) {
        for (const int Y : Options.ShiftsY.empty() ? std::vector<int>{0} : Options.ShiftsY)
            for (const int X : Options.Shifts.empty() ? std::vector<int>{0} : Options.Shifts) {
                RenderStyle S;
                S.SubpixelShift = X;
                S.SubpixelShiftY = Y;
                S.Hint = Look.Hint;
                S.Gamma = Look.Gamma;
                S.Embolden = Look.Embolden;
                Drawings.push_back(S);
            }
        if (PairDrawings == 0)
            PairDrawings = Drawings.size();
    }

    const uint16_t OldMinWidth = Ocr.GlyphMinWidth(), OldMinHeight = Ocr.GlyphMinHeight();
    FontTrainingResult Result = TrainCharacters(Ocr, Font, Options, Chars, Drawings, PairDrawings);
    Ocr.SetGlyphMinWidth(Result.SmallestWidth ? uint16_t(std::min<int>(OldMinWidth, Result.SmallestWidth))
                                              : OldMinWidth);
    Ocr.SetGlyphMinHeight(Result.SmallestHeight
                              ? uint16_t(std::min<int>(OldMinHeight, Result.SmallestHeight))
                              : OldMinHeight);
    return Result;
}

} // namespace jex::reader
