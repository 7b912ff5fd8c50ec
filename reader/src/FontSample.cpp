// Cutting a font choice's sample once and matching it with many libraries.
#include "FontSample.h"

#include "GlyphPairs.h"
#include "LevelChoice.h"
#include "LibraryFile.h"

#include "jexLibraryFileLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace jex::reader {

namespace {

uint16_t Le16At(std::span<const uint8_t> Data, size_t At)
{
    return uint16_t(Data[At] | (Data[At + 1] << 8));
}

// How a walk's glyph passes a library's size test, as the engine's walk
// applies it to each glyph it visits.
bool Passes(const TRect& R, const TjexOCR& Ocr)
{
    return R.Bottom - R.Top + 1 >= int32_t(Ocr.GlyphMinHeight()) && R.Right - R.Left + 1 >= int32_t(Ocr.GlyphMinWidth());
}

} // namespace

CutSettings CutSettingsOf(std::span<const uint8_t> Library)
{
    namespace hdr = libfile::header;
    CutSettings S;
    S.Color = Library[hdr::GlyphColor.At];
    S.Threshold = Library[hdr::Threshold.At];
    S.Level = Le16At(Library, hdr::ThresholdLevel.At);
    return S;
}

SampleEngine::SampleEngine(std::span<const uint8_t> Library)
    : Ocr(std::make_unique<TjexOCR>()), Cut(CutSettingsOf(Library))
{
    LoadLibrary(*Ocr, Library);
    Characters.resize(Ocr->NoGlyph());
    for (uint16_t I = 0; I < Ocr->NoGlyph(); ++I)
        Characters[I] = Ocr->GlyphIdentifier(I);
}

std::unique_ptr<TjexOCR> SampleEngine::Release()
{
    // Matching set each piece's colour over the library's own, and its image.
    Ocr->SetImage(nullptr);
    Ocr->SetGlyphColor(TjexGlyphColor(Cut.Color));
    return std::move(Ocr);
}

SampleCut::SampleCut(const TjexImage& Image, const ReadOptions& Options, const CutSettings& Settings)
    : FImage(Image), FOptions(Options), FSettings(Settings)
{
    // As a page reader decides for a library of these settings.
    FPrepares = Options.Threshold == "auto" || (Options.Threshold.empty() && Settings.Threshold == TH_OTSU);
    const bool LightOnDark = Options.WhiteOnBlack || Settings.Color == GC_WHITE_ON_BLACK;
    if (FPrepares)
        FPrepared = PreparePage(Image, Options.Region, LightOnDark);
}

SampleCut::~SampleCut() = default;

SampleCut::Piece SampleCut::Cut(const TjexImage& Image, const ImageOptions& Given, bool DarkOnLight) const
{
    Piece P;
    P.Source = std::make_unique<TjexOCR>();
    TjexOCR& Ocr = *P.Source;
    // The library's settings as loading gives them, and what a sample's read
    // sets over them; every glyph the walk visits is kept, each library's
    // own size test applied when it matches.
    Ocr.SetGlyphColor(TjexGlyphColor(FSettings.Color));
    Ocr.SetThreshold(TjexThreshold(FSettings.Threshold));
    Ocr.SetThresholdLevel(FSettings.Level);
    if (DarkOnLight)
        Ocr.SetGlyphColor(GC_BLACK_ON_WHITE);
    Ocr.SetBreakCost(false);
    Ocr.SetGlyphMinHeight(0);
    Ocr.SetGlyphMinWidth(0);
    ImageOptions Options = Given;
    Options.Scale = std::max(Options.Scale, 1);
    PrepareImage(Ocr, Image, Options, P.Scaled);
    ++FCuts;
    P.Read = Ocr.NoLines() > 0;
    TRect Rect;
    for (int Code = Ocr.GetFirstGlyph(Rect); Code != 0; Code = Ocr.GetNextGlyph(Rect))
        P.Glyphs.push_back(Rect);
    return P;
}

const SampleCut::Piece& SampleCut::PieceOf(int Region, std::optional<uint8_t> Level, const std::optional<TRect>& Rows) const
{
    const auto Key = std::tuple{Region, Level ? int(*Level) : -1, Rows ? Rows->Top : -1, Rows ? Rows->Bottom : -1};
    if (const auto Found = FPieces.find(Key); Found != FPieces.end())
        return Found->second;
    if (Region < 0)
        return FPieces.emplace(Key, Cut(FImage, FOptions, false)).first->second;
    ImageOptions Options = FOptions;
    Options.Region = Rows;
    Options.WhiteOnBlack = false;
    if (Level)
        Options.Threshold = std::to_string(*Level);
    return FPieces.emplace(Key, Cut(*FPrepared.Regions[size_t(Region)].Image, Options, true)).first->second;
}

std::optional<SampleMatch> SampleCut::Match(SampleEngine& Engine, double GiveUpAbove) const
{
    TjexOCR& Ocr = *Engine.Ocr;
    // Each piece's glyphs are matched on its binarised image, as the walk of
    // an engine that cut it itself matches them.
    const auto MatchOn = [&](const Piece& P, const auto& Each) {
        if (!P.Read)
            return true;
        Ocr.SetImage(nullptr);
        Ocr.SetGlyphColor(P.Source->GlyphColor());
        Ocr.SetImage(P.Source->ImageThreshold());
        Ocr.SetSeparateAt(0);
        bool Going = true;
        for (const TRect& G : P.Glyphs)
            if (Passes(G, Ocr) && !(Going = Each(G)))
                break;
        Ocr.SetImage(nullptr);
        return Going;
    };

    // The pieces read: the image as it is, or each prepared region, a noisy
    // one at the level whose sample this library matches best.
    std::vector<const Piece*> Pieces;
    if (!FPrepares || FPrepared.AsIs) {
        Pieces.push_back(&PieceOf(-1, std::nullopt, std::nullopt));
    } else {
        for (size_t I = 0; I < FPrepared.Regions.size(); ++I) {
            const auto& R = FPrepared.Regions[I];
            std::optional<uint8_t> Level = R.Level;
            if (R.Level && R.Levels.size() > 1)
                Level = ChooseLevel(*R.Image, R.Levels, *R.Level, [&](uint8_t L, const TRect& Rows) {
                    PageResult Page;
                    Page.Lines.emplace_back();
                    MatchOn(PieceOf(int(I), L, Rows), [&](const TRect& Rect) {
                        GlyphResult G;
                        G.GlyphIndex = Ocr.Match(G.Error, Rect);
                        if (G.GlyphIndex < 0)
                            G.Error = 1.0f;
                        Page.Lines.back().Glyphs.push_back(G);
                        return true;
                    });
                    return Page;
                });
            Pieces.push_back(&PieceOf(int(I), Level, std::nullopt));
        }
    }

    size_t Count = 0;
    for (const Piece* P : Pieces)
        if (P->Read)
            for (const TRect& G : P->Glyphs)
                Count += Passes(G, Ocr) ? 1 : 0;
    if (Count == 0)
        return std::nullopt;
    // The most the errors may sum to for the mean to stay at the bound; a
    // little over it, so that a mean the bound itself holds is read whole.
    const double Limit = std::isinf(GiveUpAbove) ? std::numeric_limits<double>::infinity()
                                                 : (GiveUpAbove + 1e-9) * double(Count);
    SampleMatch Out;
    double Sum = 0.0;
    for (const Piece* P : Pieces) {
        const bool Going = MatchOn(*P, [&](const TRect& Rect) {
            float Error = 1.0f;
            const double Room = Limit - Sum;
            int Index;
            if (Room < 1.0) {
                // Only a glyph that keeps the sum within the limit matters:
                // the match rules out the rest of the library early.
                Index = Ocr.MatchBelow(Error, Rect, float(std::max(0.0, Room) + 1e-6));
                if (Index < 0)
                    return false;
            } else {
                Index = Ocr.Match(Error, Rect);
            }
            Sum += Index < 0 ? 1.0 : double(Error);
            if (Index >= 0)
                Out.Text += Spelled(Engine.Characters[size_t(Index)]);
            return Sum <= Limit;
        });
        if (!Going) {
            Out.Exact = false;
            Out.Error = std::numeric_limits<double>::infinity();
            return Out;
        }
    }
    Out.Error = Sum / double(Count);
    return Out;
}

FontSampler::FontSampler(const FontSet& Set, const std::string& Chars) : FSet(Set), FChars(Chars) {}

FontSampler::~FontSampler() = default;

namespace {

std::unique_ptr<SampleEngine> EngineOf(const std::vector<uint8_t>& Bytes, const std::string& Chars,
                                       const std::string& Name)
{
    if (Chars.empty())
        return std::make_unique<SampleEngine>(Bytes);
    return std::make_unique<SampleEngine>(LimitToChars(Bytes, Chars, Name));
}

} // namespace

SampleEngine& FontSampler::Probe(size_t Entry)
{
    auto& E = FProbes[Entry];
    if (!E)
        E = EngineOf(*FSet.ProbeBytes(Entry), FChars, FSet.Entries()[Entry].Id);
    return *E;
}

void FontSampler::Begin(const TjexImage& Image, const ReadOptions& Options, const TRect& Line, const TRect& Lines,
                        FallbackRead Fallback)
{
    End();
    FImage = &Image;
    FOptions = Options;
    FRegions[0] = Line;
    FRegions[1] = Lines;
    FFallback = std::move(Fallback);
}

void FontSampler::End()
{
    FCuts[0].reset();
    FCuts[1].reset();
    FBestWhole.reset();
    FBestWholeEngine.reset();
    FRead.clear();
    FImage = nullptr;
}

std::unique_ptr<TjexOCR> FontSampler::TakeWhole(size_t Entry)
{
    if (!FBestWhole || FBestWhole->first != Entry || !FBestWholeEngine)
        return nullptr;
    std::unique_ptr<TjexOCR> Ocr = FBestWholeEngine->Release();
    FBestWhole.reset();
    FBestWholeEngine.reset();
    return Ocr;
}

int FontSampler::Cuts() const
{
    return (FCuts[0] ? FCuts[0]->Cuts() : 0) + (FCuts[1] ? FCuts[1]->Cuts() : 0);
}

std::optional<double> FontSampler::Read(size_t Entry, int Round, double GiveUpAbove, std::u16string* Text)
{
    const int Which = Round > 0 ? 1 : 0;
    if (const auto Done = FRead.find({Entry, Which}); Done != FRead.end()) {
        if (Text)
            *Text = Done->second.second;
        return Done->second.first;
    }
    std::unique_ptr<SampleEngine> Whole;
    SampleEngine* Engine = nullptr;
    if (Which == 0)
        Engine = &Probe(Entry);
    else if (FBestWhole && FBestWhole->first == Entry)
        Engine = FBestWholeEngine.get();
    else
        Engine = (Whole = EngineOf(*FSet.Bytes(Entry), FChars, FSet.Entries()[Entry].Id)).get();

    std::optional<SampleMatch> Match;
    auto& Cut = FCuts[Which];
    if (!Cut) {
        ReadOptions Options = FOptions;
        Options.Region = FRegions[Which];
        Cut = std::make_unique<SampleCut>(*FImage, Options, Engine->Cut);
    }
    if (Engine->Cut == Cut->Settings()) {
        Match = Cut->Match(*Engine, GiveUpAbove);
    } else {
        std::u16string Read;
        const auto Errors = FFallback(Entry, Which > 0, &Read);
        if (!Errors.empty())
            Match = SampleMatch{std::accumulate(Errors.begin(), Errors.end(), 0.0) / double(Errors.size()), true,
                                std::move(Read)};
    }
    const std::optional<double> Error = Match ? std::optional<double>(Match->Error) : std::nullopt;
    if (!Match || Match->Exact)
        FRead[{Entry, Which}] = {Error, Match ? Match->Text : std::u16string()};
    if (Text && Match)
        *Text = Match->Text;
    // Of the whole libraries only the best so far stays loaded: one takes
    // ten megabytes and more.
    if (Whole && Error && (!FBestWhole || *Error < FBestWhole->second)) {
        FBestWhole = {Entry, *Error};
        FBestWholeEngine = std::move(Whole);
    }
    return Error;
}

} // namespace jex::reader
