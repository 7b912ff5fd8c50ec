// The shared reading pass: options, image preparation, and collecting what the
// engine's reading walk reports glyph by glyph.
#include "Reading.h"

#include "FontSet.h"
#include "FontSetReader.h"
#include "ReaderError.h"

#include "jexImageIO.h"
#include "BandReading.h"
#include "BarsInWords.h"
#include "DottedBars.h"
#include "ExclamationsInWords.h"
#include "GlyphPairs.h"
#include "GlyphRepair.h"
#include "LibraryFile.h"
#include "LevelChoice.h"
#include "LineGaps.h"
#include "MarkHeights.h"
#include "Median.h"
#include "PageAssembly.h"
#include "QuoteMarks.h"
#include "SentenceStarts.h"
#include "SizeAndPlace.h"
#include "Utf.h"
#include "WorkPool.h"
#include "WordGaps.h"

#include <algorithm>
#include <charconv>

namespace jex::reader {

namespace {

bool ParseInt(const std::string& Text, int& Value)
{
    const char* End = Text.data() + Text.size();
    auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
    return Ec == std::errc() && Ptr == End && !Text.empty();
}

void ApplyThreshold(TjexOCR& Ocr, const std::string& Text)
{
    if (Text.empty())
        return; // the library's setting
    if (Text == "auto") {
        Ocr.SetThreshold(TH_OTSU);
    } else if (Text == "none") {
        Ocr.SetThreshold(TH_NONE);
    } else {
        int Level = 0;
        ParseInt(Text, Level);
        Ocr.SetThreshold(TH_FIXED);
        Ocr.SetThresholdLevel(uint16_t(Level));
    }
}

// Each glyph's columns as the word-gap rule takes them: on the ink on and
// above the line's baseline in Image (the binarised page, in the glyphs'
// pixels) where there is one.
std::vector<TRect> RectsOf(const LineResult& Line)
{
    std::vector<TRect> Rects;
    for (const auto& G : Line.Glyphs)
        Rects.push_back(G.Rect);
    return Rects;
}

std::vector<GlyphColumns> WordColumnsOf(const LineResult& Line, std::u16string_view Characters,
                                        const TjexImage* Image, uint8_t Ink)
{
    const std::vector<TRect> Rects = RectsOf(Line);
    if (Image)
        return ColumnsOnAndAboveBaseline(*Image, Ink, Rects, Characters, Baseline(Line.Glyphs));
    std::vector<GlyphColumns> Columns;
    for (const TRect& R : Rects)
        Columns.push_back({R.Left, R.Right});
    return Columns;
}

// Marks word starts by the line's own gaps; the engine read it without
// spaces, so its string is the glyphs' characters in order. Cell is the
// glyph width of a monospaced page, 0 for a proportional one.
void MarkWordStarts(LineResult& Line, const std::vector<int32_t>& Gaps, double Cell)
{
    const auto Box = Line.Box();
    if (!Box)
        return;
    std::vector<int32_t> Widths;
    for (const auto& G : Line.Glyphs)
        Widths.push_back(G.Rect.Right - G.Rect.Left + 1);
    const auto Breaks = WordBreaks(Gaps, Box->Bottom - Box->Top + 1, int32_t(Median(Widths)), Cell);
    for (size_t I = 0; I < Line.Glyphs.size(); ++I)
        Line.Glyphs[I].SpaceBefore = I > 0 && Breaks[I - 1];
}

// Half the extra room of a tabular 1 on the page (0 when there is none).
double TabularOneRoomOf(const std::vector<LineResult>& Lines)
{
    std::vector<int32_t> Ones, Digits;
    for (const auto& Line : Lines)
        for (const auto& G : Line.Glyphs)
            if (G.Character >= u'0' && G.Character <= u'9')
                (G.Character == u'1' ? Ones : Digits).push_back(G.Rect.Right - G.Rect.Left + 1);
    return TabularOneRoom(Ones, Digits);
}

// The line's string from its glyphs, a space before each word start.
void Spell(LineResult& Line)
{
    Line.Text.clear();
    for (const auto& G : Line.Glyphs) {
        if (G.SpaceBefore)
            Line.Text += u' ';
        Line.Text += Spelled(G.Character);
    }
}

} // namespace

std::unique_ptr<TjexImage> ScaleImage(const TjexImage& Image, int Factor)
{
    const int32_t W = Image.GetWidth(), H = Image.GetHeight();
    const uint64_t Pixels = uint64_t(W) * uint64_t(Factor) * uint64_t(H) * uint64_t(Factor);
    if (Pixels > io::MaxImagePixels)
        throw io::FileError("--scale " + std::to_string(Factor) + " makes the image too large (" +
                        std::to_string(uint64_t(W) * uint64_t(Factor)) + "x" +
                        std::to_string(uint64_t(H) * uint64_t(Factor)) + " pixels)");
    auto Out = std::make_unique<TjexImage>();
    Out->SetImageFormat(IF_GREY8);
    Out->SetSize(W * Factor, H * Factor);
    for (int I = 0; I < 256; ++I)
        Out->SetPaletteEntry(I, Image.Palette()[size_t(I)]);
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint8_t* In = Image.GetScanLine(Y);
        uint8_t* First = Out->GetScanLine(Y * Factor);
        for (int32_t X = 0; X < W; ++X)
            std::fill_n(First + size_t(X) * size_t(Factor), Factor, In[X]);
        for (int R = 1; R < Factor; ++R)
            std::copy_n(First, size_t(W) * size_t(Factor), Out->GetScanLine(Y * Factor + R));
    }
    return Out;
}

namespace {

void PrepareAt(TjexOCR& Ocr, const TjexImage& Image, const ImageOptions& Options, int32_t S,
               std::unique_ptr<TjexImage>& Scaled)
{
    Ocr.SetImage(nullptr);
    Scaled.reset();
    const TjexImage* Input = &Image;
    if (S > 1) {
        Scaled = ScaleImage(Image, S);
        Input = Scaled.get();
    }
    // The engine reads the image and never writes it.
    Ocr.SetImage(const_cast<TjexImage*>(Input));
    if (Ocr.Error() != EC_OK)
        throw io::FileError("the engine refused the image");
    if (Options.WhiteOnBlack)
        Ocr.SetGlyphColor(GC_WHITE_ON_BLACK);
    ApplyThreshold(Ocr, Options.Threshold);
    if (Options.Region) {
        // Fitted to the image first, so that scaling cannot overflow.
        const int32_t W = Image.GetWidth(), H = Image.GetHeight();
        const TRect& R = *Options.Region;
        Ocr.SetRegion(TRect{std::min(R.Left, W) * S, std::min(R.Top, H) * S, std::min(R.Right, W) * S,
                            std::min(R.Bottom, H) * S});
    }
    Ocr.Threshold();
    // The ink index was chosen on the input image; choose it again on the
    // binarised one, whose palette may differ.
    Ocr.SetGlyphColor(Ocr.GlyphColor());
    Ocr.LocateGlyphs();
}

} // namespace

int PrepareImage(TjexOCR& Ocr, const TjexImage& Image, const ImageOptions& Options,
                 std::unique_ptr<TjexImage>& Scaled)
{
    if (Options.Scale >= 1) {
        PrepareAt(Ocr, Image, Options, Options.Scale, Scaled);
        return Options.Scale;
    }
    // Locating is cheap next to reading: look at the text as it is, and
    // enlarge it only when its lines are low.
    PrepareAt(Ocr, Image, Options, 1, Scaled);
    int32_t Tallest = 0;
    for (int32_t I = 0; I < Ocr.NoLines(); ++I) {
        const TRect L = Ocr.GetLineRect(uint16_t(I));
        Tallest = std::max(Tallest, L.Bottom - L.Top);
    }
    if (Ocr.NoLines() == 0 || Tallest >= AutoScaleBelow)
        return 1;
    PrepareAt(Ocr, Image, Options, 2, Scaled);
    return 2;
}

std::optional<TRect> LineResult::Box() const
{
    if (Glyphs.empty())
        return std::nullopt;
    TRect Box = Glyphs.front().Rect;
    for (const auto& G : Glyphs) {
        Box.Left = std::min(Box.Left, G.Rect.Left);
        Box.Top = std::min(Box.Top, G.Rect.Top);
        Box.Right = std::max(Box.Right, G.Rect.Right);
        Box.Bottom = std::max(Box.Bottom, G.Rect.Bottom);
    }
    return Box;
}

PageReader::PageReader(std::vector<uint8_t> Library, const ReadOptions& Options)
    : PageReader(std::make_shared<const std::vector<uint8_t>>(std::move(Library)), Options)
{
}

PageReader::PageReader(std::shared_ptr<const std::vector<uint8_t>> Library, const ReadOptions& Options,
                       std::unique_ptr<TjexOCR> Loaded)
    : FLibrary(Library ? std::move(Library) : std::make_shared<const std::vector<uint8_t>>()), FOptions(Options),
      FOcr(std::make_unique<TjexOCR>())
{
    if (FLibrary->empty()) {
        FFontSet = std::make_unique<FontSetReader>(FontSet::Installed(), Options);
        return;
    }
    bool Capitals = false, CapitalI = false, SmallL = false;
    const LibraryLayout Layout = ParseLibrary(*FLibrary, "library");
    for (const auto& E : Layout.Entries) {
        FMarks.Commas = FMarks.Commas || E.Identifier == u',';
        FMarks.Apostrophes = FMarks.Apostrophes || E.Identifier == u'\'';
        FMarks.Colons = FMarks.Colons || E.Identifier == u':';
        Capitals = Capitals || (E.Identifier >= u'A' && E.Identifier <= u'Z');
        CapitalI = CapitalI || E.Identifier == u'I';
        SmallL = SmallL || E.Identifier == u'l';
    }
    // A library with capitals but no 'I' had it refused as a copy of its
    // 'l', unless --chars left it out.
    const bool IWanted = Options.Chars.empty() || Options.Chars.find('I') != std::string::npos;
    FCapitalIsBar = Capitals && SmallL && !CapitalI && IWanted;
    if (Loaded)
        FOcr = std::move(Loaded);
    else
        LoadLibrary(*FOcr, *FLibrary);
    FLoaded = SettingsOf(*FOcr);
    FPlaces = std::make_unique<SizeAndPlace>(FLibrary, Layout);
    // An 'I' and an 'l' whose places do not tell them apart, unless --chars
    // left one out: words decide.
    const bool LWanted = Options.Chars.empty() || Options.Chars.find('l') != std::string::npos;
    FBarIsBoth = CapitalI && SmallL && IWanted && LWanted && !FPlaces->TellsApart(u'I', u'l');
    FAutomatic = Options.Threshold == "auto" || (Options.Threshold.empty() && FOcr->ThresholdMethod() == TH_OTSU);
    // A library trained white on black takes its pages so, as the option does.
    FLightOnDark = Options.WhiteOnBlack || FOcr->GlyphColor() == GC_WHITE_ON_BLACK;
}

PageReader::~PageReader() = default;

TjexOCR& PageReader::Engine()
{
    if (FFontSet && FFontSet->Last())
        return FFontSet->Last()->Engine();
    return *FOcr;
}

int PageReader::Scale() const
{
    if (FFontSet && FFontSet->Last())
        return FFontSet->Last()->Scale();
    return FScale;
}

bool PageReader::ReadAsIs() const
{
    if (FFontSet && FFontSet->Last())
        return FFontSet->Last()->ReadAsIs();
    return FPrepared.AsIs;
}

void PageReader::LetGo()
{
    if (FFontSet)
        FFontSet->LetGo();
    FOcr->SetImage(nullptr);
    FScaled.reset();
    FPrepared = PreparedPage{};
}

PageResult PageReader::Read(const TjexImage& Image)
{
    if (FFontSet)
        return FFontSet->Read(Image);
    FOcr->SetImage(nullptr);
    FPrepared = PreparedPage{};
    // A fixed level or a two-coloured image is the user's choice, read as given.
    if (FAutomatic)
        FPrepared = PreparePage(Image, FOptions.Region, FLightOnDark);
    return ReadPrepared(Image);
}

PageResult PageReader::Read(const TjexImage& Image, PreparedPage Prepared)
{
    // Prepared for another polarity or level than this library's, or a
    // reader that chooses its own library: prepared again.
    if (FFontSet || !FAutomatic || FLightOnDark != FOptions.WhiteOnBlack)
        return Read(Image);
    FOcr->SetImage(nullptr);
    FPrepared = std::move(Prepared);
    return ReadPrepared(Image);
}

PageResult PageReader::ReadPrepared(const TjexImage& Image)
{
    if (FPrepared.AsIs) {
        PageResult Page = ReadPart(Image, FOptions);
        NumberParagraphsOf(Page);
        return Page;
    }
    // Each region is dark on light and cut out already.
    ImageOptions Options = FOptions;
    Options.Region.reset();
    Options.WhiteOnBlack = false;
    std::vector<PageResult> Parts;
    for (const auto& R : FPrepared.Regions) {
        Options.Threshold = R.Level ? std::to_string(*R.Level) : FOptions.Threshold;
        if (R.Level && R.Levels.size() > 1) {
            const uint8_t Level = ChooseLevel(*R.Image, R.Levels, *R.Level, [&](uint8_t L, const TRect& Rows) {
                ImageOptions Sample = Options;
                Sample.Threshold = std::to_string(L);
                Sample.Region = Rows;
                return ReadPart(*R.Image, Sample, true, R.SampleRepaired);
            });
            Options.Threshold = std::to_string(Level);
        }
        Parts.push_back(ReadPart(*R.Image, Options, true));
    }
    PageResult Page = AssemblePage(Parts, FPrepared);
    Page.Width = Image.GetWidth();
    Page.Height = Image.GetHeight();
    // The largest region's level, in the image's greys.
    if (!Parts.empty() && Parts.front().Threshold)
        Page.Threshold = FPrepared.Regions.front().Inverted ? uint16_t(255 - std::min<uint16_t>(*Parts.front().Threshold, 255))
                                                            : *Parts.front().Threshold;
    return Page;
}

PageResult PageReader::ReadPart(const TjexImage& Image, const ImageOptions& Given, bool DarkOnLight, bool Repairs)
{
    // The previous part's image, text and settings go, and the library's own
    // settings come back under the command line's; the glyphs and their
    // search order stay, rather than be loaded and indexed again for every
    // region and every level a noisy region tries.
    ReturnToLoaded(*FOcr, FLoaded);
    if (DarkOnLight)
        FOcr->SetGlyphColor(GC_BLACK_ON_WHITE);
    FOcr->SetAddSpaces(FOptions.Spaces == "engine");
    if (FOptions.NoCut)
        FOcr->SetBreakCost(false);
    // A library file was trained at one scale, which only its user knows;
    // the built-in one holds small text at both.
    ImageOptions Options = Given;
    if (Options.Scale < 0)
        Options.Scale = FOptions.Library.empty() ? 0 : 1;
    FScale = PrepareImage(*FOcr, Image, Options, FScaled);

    PageResult Page;
    Page.Width = Image.GetWidth();
    Page.Height = Image.GetHeight();
    if (FOcr->ThresholdMethod() != TH_NONE)
        Page.Threshold = FOcr->ThresholdLevel();
    const int32_t S = FScale;
    std::vector<char16_t> Characters(FOcr->NoGlyph());
    for (uint16_t I = 0; I < FOcr->NoGlyph(); ++I)
        Characters[I] = FOcr->GlyphIdentifier(I);
    std::vector<std::vector<GlyphResult>> Glyphs;
    // The engine's own spaces and strings come from one walk; otherwise the
    // lines may be read, and repaired, in bands on several threads.
    const bool Repair = Repairs && FOptions.Spaces != "engine" && !FOptions.NoCut;
    const bool InBands = FOptions.Spaces != "engine" &&
                         ReadInBands(*FOcr, FLibrary, Characters, Repair, WorkPool::Shared(), Glyphs);
    if (!InBands)
        FOcr->ReadText([&](const TjexReadGlyph& G) {
            if (G.Line < 0)
                return;
            if (size_t(G.Line) >= Glyphs.size())
                Glyphs.resize(size_t(G.Line) + 1);
            Glyphs[size_t(G.Line)].push_back(GlyphOf(G));
        });
    // ReadText adds nothing without glyphs or lines, one empty string when no
    // glyph passes the size test, otherwise one string per line up to the
    // last line that held a glyph.
    size_t Count = 0;
    if (FOcr->NoGlyph() > 0 && FOcr->NoLines() > 0)
        Count = std::max<size_t>(Glyphs.size(), 1);
    Glyphs.resize(Count);
    // Matches for reading poor glyphs again: plenty for a page of text, and a
    // bound for a page of noise.
    int64_t Budget = RepairBudget;
    for (const auto& Line : Glyphs)
        Budget += RepairBudgetOf(Line);
    // Glyph rectangles stay in the enlarged image's pixels until the word
    // gaps are measured on it, and the dotted bars told on it.
    const TjexImage* Binarised = FOcr->ImageThreshold();
    const uint8_t Ink = Binarised ? uint8_t(Binarised->GetNearestPaletteIndex(
                                        FOcr->GlyphColor() == GC_BLACK_ON_WHITE ? rtl::clBlack : rtl::clWhite))
                                  : 0;
    const auto Holds = [&](char16_t C) {
        return std::find(Characters.begin(), Characters.end(), C) != Characters.end();
    };
    const DotsHeld Dots{Holds(u'i'), Holds(u'!'), Holds(u'l')};
    for (size_t I = 0; I < Count; ++I) {
        LineResult Line;
        Line.Text = SpelledOut(FOcr->GetString(int32_t(I)));
        // The engine's strings exactly, and no cut when cutting is off.
        if (Repair && !InBands)
            RepairPoorGlyphs(*FOcr, Characters, Glyphs[I], Budget);
        if (FOptions.Spaces != "engine" && FPlaces)
            FPlaces->ReadAgain(*FOcr, Glyphs[I]);
        Line.Glyphs = std::move(Glyphs[I]);
        // The engine's own strings stay as they are with its own spaces.
        if (FOptions.Spaces != "engine") {
            PlaceMarksByHeight(Line.Glyphs, FMarks);
            JoinQuoteMarks(Line.Glyphs);
            for (auto& G : Line.Glyphs)
                G.SpaceBefore = false;
        }
        Page.Lines.push_back(std::move(Line));
    }
    // Whether the page's dots stand apart is the whole page's to say.
    if (FOptions.Spaces != "engine" && Binarised)
        TellDottedBars(*Binarised, Ink, Dots, Page.Lines);
    if (FOptions.Spaces == "auto") {
        const TjexImage* Image = Binarised;
        std::vector<std::u16string> Characters;
        std::vector<std::vector<GlyphColumns>> Columns;
        for (const auto& Line : Page.Lines) {
            Characters.emplace_back();
            for (const auto& G : Line.Glyphs)
                Characters.back().push_back(G.Character);
            Columns.push_back(WordColumnsOf(Line, Characters.back(), Image, Ink));
        }
        // A monospaced font's cells hold tabular 1s too.
        const double Cell = MonospaceWidth(Columns);
        const double OneRoom = Cell > 0.0 ? 0.0 : TabularOneRoomOf(Page.Lines);
        for (size_t I = 0; I < Page.Lines.size(); ++I) {
            std::vector<int32_t> Gaps = GapsBetween(Columns[I]);
            DiscountTabularOnes(Gaps, Characters[I], OneRoom);
            DiscountCellRoom(Gaps, Columns[I], Characters[I], Cell);
            // A monospaced face's cells hold its f's arm already.
            if (Image && Cell <= 0.0)
                OpenGapsUnderArms(Gaps, *Image, Ink, RectsOf(Page.Lines[I]), Columns[I], Characters[I],
                                  Baseline(Page.Lines[I].Glyphs));
            MarkWordStarts(Page.Lines[I], Gaps, Cell);
        }
    }
    for (auto& Line : Page.Lines)
        for (auto& G : Line.Glyphs)
            G.Rect = TRect{G.Rect.Left / S, G.Rect.Top / S, G.Rect.Right / S, G.Rect.Bottom / S};
    // Exclamation marks between letters are bars that a faint row broke.
    if (FOptions.Spaces == "auto" && Dots.SmallL)
        BarsForExclamationsInWords(Page.Lines, Holds(u'I'));
    // Bars whose place cannot tell 'I' from 'l': the words around them
    // decide, every bar where the library holds both alike.
    if (FOptions.Spaces == "auto" && FBarIsBoth)
        LowerBarsInWords(Page.Lines);
    if (FOptions.Spaces == "auto" && (FCapitalIsBar || FBarIsBoth)) {
        CapitaliseSentenceStarts(Page.Lines);
        CapitaliseBarsBeforeConsonants(Page.Lines);
        CapitaliseBarsAmongCapitals(Page.Lines);
    }
    if (FOptions.Spaces != "engine")
        for (auto& Line : Page.Lines)
            Spell(Line);
    return Page;
}

std::vector<uint8_t> LimitToChars(std::vector<uint8_t> Bytes, const std::string& Chars, const std::string& Name)
{
    if (Chars.empty())
        return Bytes;
    std::u16string Keep;
    for (const char32_t C : Utf8ToUtf32(Chars))
        if (C <= 0xFFFF)
            Keep += char16_t(C);
    // Touching pairs of two kept characters stay too: the pairs of the kept
    // characters the pair tables hold, each once.
    std::u16string Paired;
    for (const char16_t C : PairCharacters)
        if (Keep.find(C) != std::u16string::npos)
            Paired += C;
    for (const char16_t A : Paired)
        for (const char16_t B : Paired)
            if (const auto Code = PairCode(A, B))
                Keep += *Code;
    auto Kept = KeepCharacters(Bytes, Keep);
    if (ParseLibrary(Kept, "library").Entries.empty())
        throw io::FileError(Name + ": holds no glyph of the characters \"" + Chars + "\"");
    return Kept;
}

bool ReadsWithFontSet(const ReadOptions& Options)
{
    if (!Options.Font.empty() && !Options.Library.empty())
        throw OptionError("--font chooses a library of the font set; it cannot go with -l");
    if (Options.Library.empty() && !FontSet::Installed().Empty()) {
        if (!Options.Font.empty())
            FamilyOrThrow(FontSet::Installed(), Options.Font);
        return true;
    }
    if (!Options.Font.empty())
        throw OptionError("--font chooses among the font set, which this jexocr was built without");
    return false;
}

} // namespace jex::reader
