// Glyphs read again where their place on the line contradicts their character.
#include "SizeAndPlace.h"

#include "GlyphPairs.h"
#include "LineMetrics.h"
#include "MarkHeights.h"
#include "jexLibraryFileLayout.h"

#include <algorithm>
#include <cmath>

namespace jex::reader {

namespace {

bool AllOf(const std::u16string& Text, bool (*Test)(char16_t))
{
    return !Text.empty() && std::all_of(Text.begin(), Text.end(), Test);
}

bool InScaleLetters(char16_t C)
{
    return place::ScaleLetters.find(C) != std::u16string_view::npos;
}

// A glyph's edges in pixels above the baseline, and the line's x-height.
struct Edges {
    double Top = 0.0;
    double Bottom = 0.0;
    double XHeight = 0.0;
    // How far a place's edges lie from these: the larger of the two.
    double From(const GlyphPlace& P) const
    {
        return std::max(std::abs(Top - P.Top * XHeight), std::abs(Bottom - P.Bottom * XHeight));
    }
};

// The distance of the nearest of Places trained near the line's size, or of
// any of them when none was.
double Nearest(std::span<const GlyphPlace> Places, const Edges& E)
{
    double Near = HUGE_VAL, Any = HUGE_VAL;
    for (const GlyphPlace& P : Places) {
        const double D = E.From(P);
        Any = std::min(Any, D);
        if (P.XHeight * place::SizeFactor >= E.XHeight && P.XHeight <= E.XHeight * place::SizeFactor)
            Near = std::min(Near, D);
    }
    return Near < HUGE_VAL ? Near : Any;
}

} // namespace

struct SizeAndPlace::Subset {
    TjexOCR Ocr;
    std::vector<int32_t> MainIndex; // per glyph of Ocr, its index in the whole library
};

SizeAndPlace::SizeAndPlace(std::span<const uint8_t> Library, const LibraryLayout& Layout)
    : SizeAndPlace(std::make_shared<const std::vector<uint8_t>>(Library.begin(), Library.end()), Layout)
{
}

SizeAndPlace::SizeAndPlace(std::shared_ptr<const std::vector<uint8_t>> Library, const LibraryLayout& Layout)
    : FLibrary(Library ? std::move(Library) : std::make_shared<const std::vector<uint8_t>>())
{
    FRecords.reserve(Layout.Entries.size());
    std::vector<std::pair<char16_t, GlyphPlace>> Placed;
    Placed.reserve(Layout.Entries.size());
    for (const auto& E : Layout.Entries) {
        if (E.Size == 0)
            continue; // the engine drops it: indices are of the glyphs it loads
        Record R;
        R.Character = E.Identifier;
        R.Place = PlaceOf(E.YPos, E.Reservedw1, E.Reserved);
        R.Offset = E.Offset;
        R.Bytes = size_t(TjexOCR::FileRecordSize) + E.Size;
        if (R.Place)
            Placed.emplace_back(E.Identifier, *R.Place);
        FRecords.push_back(R);
    }
    std::stable_sort(Placed.begin(), Placed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    FPlaces.reserve(Placed.size());
    for (const auto& [C, P] : Placed) {
        if (FByCharacter.empty() || FByCharacter.back().Code != C) {
            const std::u16string Text = Spelled(C);
            FByCharacter.push_back(
                {C, Text.size() > 1, AllOf(Text, SitsOnBaseline), AllOf(Text, InScaleLetters), FPlaces.size(), 0});
        }
        FPlaces.push_back(P);
        ++FByCharacter.back().Count;
    }
}

SizeAndPlace::~SizeAndPlace() = default;

SizeAndPlace::Subset& SizeAndPlace::SubsetOf(const std::u16string& Keep)
{
    auto& Slot = FSubsets[Keep];
    if (Slot)
        return *Slot;
    Slot = std::make_unique<Subset>();
    // The library file of those glyphs: the header, then their records in order.
    const std::vector<uint8_t>& Library = *FLibrary;
    std::vector<uint8_t> Bytes(Library.begin(), Library.begin() + TjexOCR::FileHeaderSize);
    for (size_t I = 0; I < FRecords.size(); ++I)
        if (std::binary_search(Keep.begin(), Keep.end(), FRecords[I].Character)) {
            const auto From = Library.begin() + std::ptrdiff_t(FRecords[I].Offset);
            Bytes.insert(Bytes.end(), From, From + std::ptrdiff_t(FRecords[I].Bytes));
            Slot->MainIndex.push_back(int32_t(I));
        }
    const auto Count = uint32_t(Slot->MainIndex.size());
    for (size_t B = 0; B < libfile::header::GlyphCount.Size; ++B)
        Bytes[libfile::header::GlyphCount.At + B] = uint8_t(Count >> (8 * B));
    LoadLibrary(Slot->Ocr, Bytes);
    return *Slot;
}

bool SizeAndPlace::TellsApart(char16_t A, char16_t B) const
{
    auto Find = [&](char16_t C) -> std::span<const GlyphPlace> {
        const auto It = std::lower_bound(FByCharacter.begin(), FByCharacter.end(), C,
                                         [](const Character& E, char16_t Code) { return E.Code < Code; });
        if (It == FByCharacter.end() || It->Code != C)
            return {};
        return std::span<const GlyphPlace>(FPlaces).subspan(It->First, It->Count);
    };
    // The median top and bottom of the places trained at x-height X.
    auto MedianAt = [](std::span<const GlyphPlace> Places, double X, double& Top, double& Bottom) {
        std::vector<double> Tops, Bottoms;
        for (const GlyphPlace& P : Places)
            if (P.XHeight == X) {
                Tops.push_back(P.Top);
                Bottoms.push_back(P.Bottom);
            }
        if (Tops.empty())
            return false;
        std::nth_element(Tops.begin(), Tops.begin() + std::ptrdiff_t(Tops.size() / 2), Tops.end());
        std::nth_element(Bottoms.begin(), Bottoms.begin() + std::ptrdiff_t(Bottoms.size() / 2), Bottoms.end());
        Top = Tops[Tops.size() / 2];
        Bottom = Bottoms[Bottoms.size() / 2];
        return true;
    };
    const auto PlacesA = Find(A), PlacesB = Find(B);
    for (const GlyphPlace& P : PlacesA) {
        double TopA = 0, BottomA = 0, TopB = 0, BottomB = 0;
        if (!MedianAt(PlacesA, P.XHeight, TopA, BottomA) || !MedianAt(PlacesB, P.XHeight, TopB, BottomB))
            continue;
        const double Fit = std::max(place::FitPixels, place::FitShare * P.XHeight);
        if (std::max(std::abs(TopA - TopB), std::abs(BottomA - BottomB)) * P.XHeight > Fit)
            return true;
    }
    return false;
}

void SizeAndPlace::ReadAgain(TjexOCR& Ocr, std::vector<GlyphResult>& Glyphs)
{
    const TjexImage* Image = Ocr.ImageThreshold();
    if (FByCharacter.empty() || Glyphs.empty() || !Image)
        return;
    auto PlaceOfRead = [&](const GlyphResult& G) -> const GlyphPlace* {
        if (G.GlyphIndex < 0 || size_t(G.GlyphIndex) >= FRecords.size() || !FRecords[size_t(G.GlyphIndex)].Place)
            return nullptr;
        return &*FRecords[size_t(G.GlyphIndex)].Place;
    };
    auto Find = [&](char16_t C) -> const Character* {
        const auto It = std::lower_bound(FByCharacter.begin(), FByCharacter.end(), C,
                                         [](const Character& E, char16_t Code) { return E.Code < Code; });
        return It != FByCharacter.end() && It->Code == C ? &*It : nullptr;
    };
    auto PlacesOf = [&](const Character& C) { return std::span<const GlyphPlace>(FPlaces).subspan(C.First, C.Count); };

    // The line's scale from the glyphs read most reliably, or, on a line
    // without any, from every letter and digit read.
    std::vector<LineSample> Samples;
    for (const bool Reliable : {true, false}) {
        Samples.clear();
        bool Scaled = false;
        for (const auto& G : Glyphs) {
            const GlyphPlace* P = PlaceOfRead(G);
            const Character* C = Find(G.Character);
            if (!P || !C)
                continue;
            LineSample S;
            S.Rect = G.Rect;
            S.OnBaseline = C->OnBaseline;
            if (P->Top >= place::ScaleMinTop && (!Reliable || C->Scale)) {
                S.Top = P->Top;
                Scaled = true;
            }
            Samples.push_back(S);
        }
        if (Scaled)
            break;
    }
    const auto Line = MeasureLine(Samples);
    if (!Line)
        return;
    const double Fit = std::max(place::FitPixels, place::FitShare * Line->XHeight);
    auto EdgesOf = [&](const TRect& R) {
        const double Base = Line->BaselineAt((double(R.Left) + double(R.Right)) / 2.0);
        return Edges{Base - R.Top + 1.0, Base - R.Bottom, Line->XHeight};
    };
    auto Misplaced = [&](const GlyphResult& G) {
        const GlyphPlace* Own = PlaceOfRead(G);
        const Character* Read = Find(G.Character);
        if (!Own || !Read)
            return false;
        const Edges E = EdgesOf(G.Rect);
        return std::min(E.From(*Own), Nearest(PlacesOf(*Read), E)) > Fit;
    };

    // Pieces of one glyph stand no further apart than this (JoinGapShare).
    const double MaxGap = std::max(1.0, place::JoinGapShare * Line->XHeight);
    auto GapOf = [](const GlyphResult& A, const GlyphResult& B) { return int64_t(B.Rect.Left) - A.Rect.Right - 1; };
    auto Around = [](const TRect& A, const TRect& B) {
        return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                     std::max(A.Bottom, B.Bottom)};
    };
    // The glyph that Box matches as one, the engine cutting nothing apart;
    // nullopt when nothing matches or it is wider than any one character.
    auto MatchWhole = [&](const TRect& Box, const GlyphResult& From) -> std::optional<GlyphResult> {
        const int64_t W = int64_t(Box.Right) - Box.Left + 1, H = int64_t(Box.Bottom) - Box.Top + 1;
        if (W > H * 3 / 2)
            return std::nullopt;
        const int32_t SeparateAt = Ocr.SeparateAt();
        Ocr.SetSeparateAt(0);
        float Error = 1.0f;
        const int Index = Ocr.Match(Error, Box);
        Ocr.SetSeparateAt(SeparateAt);
        if (Index < 0 || size_t(Index) >= FRecords.size())
            return std::nullopt;
        GlyphResult G = From;
        G.Rect = Box;
        G.GlyphIndex = Index;
        G.Error = Error;
        G.Character = FRecords[size_t(Index)].Character;
        return G;
    };

    // A speck inside a word, within a column of the letters either side, that
    // matches nothing but a mark and that poorly, is a piece of one of them:
    // it joins the one whose whole matches better, where that whole matches
    // as well as the letter did (or as JoinError) and stands where its
    // character does, and is dropped otherwise.
    const double SpeckMax = std::max(1.0, place::SpeckShare * Line->XHeight);
    auto IsLetters = [](char16_t C) { return AllOf(Spelled(C), detail::IsLetterOrDigit); };
    for (size_t I = 1; I + 1 < Glyphs.size(); ++I) {
        const GlyphResult& S = Glyphs[I];
        const GlyphResult& A = Glyphs[I - 1];
        const GlyphResult& B = Glyphs[I + 1];
        const int64_t GapA = GapOf(A, S), GapB = GapOf(S, B);
        if (S.GlyphIndex < 0 || S.Error <= place::SpeckError || S.SpaceBefore || B.SpaceBefore ||
            double(int64_t(S.Rect.Right) - S.Rect.Left + 1) > SpeckMax ||
            double(int64_t(S.Rect.Bottom) - S.Rect.Top + 1) > SpeckMax || GapA < 0 || double(GapA) > MaxGap ||
            GapB < 0 || double(GapB) > MaxGap || A.GlyphIndex < 0 || B.GlyphIndex < 0 || !IsLetters(A.Character) ||
            !IsLetters(B.Character))
            continue;
        const std::u16string Mark = Spelled(S.Character);
        if (Mark.empty() || std::any_of(Mark.begin(), Mark.end(), detail::IsLetterOrDigit))
            continue;
        std::optional<GlyphResult> Best;
        size_t Into = 0;
        for (const size_t N : {I - 1, I + 1}) {
            const GlyphResult& Letter = Glyphs[N];
            auto Whole = MatchWhole(Around(Letter.Rect, S.Rect), Letter);
            if (!Whole || Whole->Error > std::max(Letter.Error, place::JoinError) || !PlaceOfRead(*Whole) ||
                Misplaced(*Whole) || !IsLetters(Whole->Character))
                continue;
            if (!Best || Whole->Error < Best->Error) {
                Best = Whole;
                Into = N;
            }
        }
        if (Best)
            Glyphs[Into] = *Best;
        Glyphs.erase(Glyphs.begin() + std::ptrdiff_t(I));
        --I;
    }

    // A thin stroke that binarising broke leaves two glyphs a column apart
    // (the stem and the arm of a serif 'r' read as "l'"), or three where it
    // broke twice (the stem, a piece of the arch and the rest of an 'm' read
    // as "l'n"), and at least one of them stands where its character never
    // does. Two such neighbours are one glyph where the whole matches as
    // well as its worse part, or at least as well as JoinError (parts that
    // match exactly leave the whole nothing to beat), and stands where its
    // character does; three where it matches as well as JoinError, as the
    // grain of a scan breaks strokes into many poor pieces. Three are tried
    // before two: the first two of a broken 'm' make a whole 'r' that stands
    // where an 'r' does.
    auto JoinRun = [&](size_t First, size_t Count) {
        if (First + Count > Glyphs.size())
            return false;
        TRect Box = Glyphs[First].Rect;
        std::vector<float> Errors;
        bool AnyMisplaced = false;
        for (size_t K = First; K < First + Count; ++K) {
            const GlyphResult& G = Glyphs[K];
            if (G.GlyphIndex < 0)
                return false;
            if (K > First) {
                const int64_t Gap = GapOf(Glyphs[K - 1], G);
                if (Gap < 0 || double(Gap) > MaxGap)
                    return false;
                Box = Around(Box, G.Rect);
            }
            Errors.push_back(G.Error);
            AnyMisplaced = AnyMisplaced || Misplaced(G);
        }
        if (!AnyMisplaced)
            return false;
        const float Allowed =
            Count > 2 ? place::JoinError : std::max(*std::max_element(Errors.begin(), Errors.end()), place::JoinError);
        const auto Joined = MatchWhole(Box, Glyphs[First]);
        if (!Joined || Joined->Error > Allowed || Spelled(Joined->Character).size() > 1 || !PlaceOfRead(*Joined) ||
            Misplaced(*Joined))
            return false;
        Glyphs[First] = *Joined;
        Glyphs.erase(Glyphs.begin() + std::ptrdiff_t(First) + 1, Glyphs.begin() + std::ptrdiff_t(First + Count));
        return true;
    };
    for (size_t I = 0; I + 1 < Glyphs.size(); ++I)
        if (!JoinRun(I, 3))
            JoinRun(I, 2);

    for (auto& G : Glyphs) {
        const GlyphPlace* Own = PlaceOfRead(G);
        const Character* Read = Find(G.Character);
        if (!Own || !Read)
            continue;
        const Edges E = EdgesOf(G.Rect);
        const double Off = std::min(E.From(*Own), Nearest(PlacesOf(*Read), E));
        if (Off <= Fit)
            continue;
        // Every character that stands where the glyph does, nearer than the
        // one read; touching pairs only for a glyph read as one. In code
        // order, as the subsets are keyed.
        std::u16string Keep;
        for (const Character& C : FByCharacter) {
            if (C.Pair && !Read->Pair)
                continue;
            const double D = Nearest(PlacesOf(C), E);
            if (D <= Fit && D < Off)
                Keep += C.Code;
        }
        if (Keep.empty())
            continue;
        Subset& S = SubsetOf(Keep);
        if (S.MainIndex.size() != S.Ocr.NoGlyph())
            continue;
        S.Ocr.SetImage(nullptr);
        S.Ocr.SetGlyphColor(Ocr.GlyphColor());
        // The engine reads the image and never writes it.
        S.Ocr.SetImage(const_cast<TjexImage*>(Image));
        float Error = 1.0f;
        const int Index = S.Ocr.Match(Error, G.Rect);
        S.Ocr.SetImage(nullptr);
        if (Index < 0 || size_t(Index) >= S.MainIndex.size() || Error > G.Error + place::ErrorAllowance)
            continue;
        G.GlyphIndex = S.MainIndex[size_t(Index)];
        G.Character = FRecords[size_t(G.GlyphIndex)].Character;
        G.Error = Error;
    }
}

} // namespace jex::reader
