// jexOCR: the OCR component TjexOCR, its glyph and line records, enumerations
// and method types. Reading by template matching of 8-bit palette images.
//
// How the component's declarations map to C++:
//  - A property P is read with P() and written with its setter: SetGlyphHeight,
//    SetBreakCost (for CutLargeGlyphs), SetUseAspect (UseAspectRatio),
//    SetThreshold (ThresholdMethod) and so on; properties that are stored
//    directly get Set<Name>. Read-only properties have no setter.
//  - var parameters are references, const where they are only read; a Char is
//    a char16_t (one UTF-16 code unit) and a string a std::u16string.
//  - Records keep their field order and widths; their pattern and marker
//    blocks are owned by the component, never by the caller.
//  - The bound matching function (TOCRMatchProc) is a pointer to member; it is
//    always bound to the component that holds it. The duplicate event is a
//    std::function.
//  - Lists raise rtl::EListError for a bad index, file streams rtl::EFOpenError
//    and rtl::EFCreateError; the engine itself raises nothing.
//  - About() is declared here and defined by the about box library, so the
//    engine library carries no user-interface code.
#pragma once

#include "jexImage.h"
#include "jexImagingTypes.h"

#include "rtl/Component.h"
#include "rtl/List.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jex {

using rtl::TRect;

// One glyph pattern: the working pattern or a trained glyph.
struct TjexGlyph {
    char16_t Identifier = 0; // the character the glyph stands for
    uint16_t Group = 0;      // ordinal of the TjexGlyphGroup it was trained in
    uint16_t Height = 0;     // pattern rows
    uint16_t Width = 0;      // pattern columns
    uint32_t Size = 0;       // pattern bytes: smallest multiple of 8 >= Height * Width
    uint16_t yPos = 0;       // not interpreted; 0 in records the engine makes
    uint16_t Reservedw1 = 0;
    uint16_t Reservedw2 = 0;
    uint32_t Reserved = 0;
    float Aspect = 0.0f;     // height / width of the source rectangle
    PVectorB Pattern = nullptr; // Size bytes: 0 ink, 1 background, 2 outside
};
using PjexGlyph = TjexGlyph*;

// One located text line.
struct TGlyphLineRect {
    int32_t x1 = 0;          // leftmost ink column (inclusive)
    int32_t y1 = 0;          // first row
    int32_t x2 = 0;          // rightmost ink column (inclusive)
    int32_t y2 = 0;          // the row after the last ink row
    PVectorB CharPos = nullptr; // one marker byte per image column
};
using PGlyphLineRect = TGlyphLineRect*;

// Marker bytes in TGlyphLineRect::CharPos.
constexpr uint8_t CP_NONE = 0;
constexpr uint8_t CP_START = 1;
constexpr uint8_t CP_END = 2;
constexpr uint8_t CP_SINGLE = 3; // a glyph one column wide
constexpr uint8_t CP_CUT = 4;    // cut candidates: CP_CUT + ranking

enum TjexGlyphMatch : uint8_t { OMM_ALLPIXELS = 0, OMM_FEATUREPIXELS = 1 };
enum TjexGlyphColor : uint8_t { GC_BLACK_ON_WHITE = 0, GC_WHITE_ON_BLACK = 1 };
enum TjexGlyphGroup : uint8_t {
    OGG_ALL = 0, OGG_DIGITS, OGG_UPPERCASE, OGG_LOWERCASE, OGG_SPECIAL,
    OGG_CASE1, OGG_CASE2, OGG_CASE3, OGG_CASE4, OGG_CASE5, OGG_CASE6, OGG_CASE7,
    OGG_CASE8, OGG_CASE9,
};

class TjexOCR;

namespace detail {
struct GlyphEntry; // a trained glyph with the pattern block it owns
struct LineEntry;  // a located line with the marker block it owns
struct LibraryIndex; // the glyph library in the order matching searches it
} // namespace detail

using TOCRMatchProc = int (TjexOCR::*)(float& Error);
using TOnDuplicateGlyph = std::function<void(rtl::TObject* Sender, int Index, bool& Replace)>;

// One glyph as the reading walk handles it, reported by ReadText's observer.
struct TjexReadGlyph {
    int32_t Line = 0;       // index of the result string the glyph belongs to
    TRect Rect;             // inclusive rectangle that was read (after any cut)
    int32_t GlyphIndex = -1; // best trained glyph, or -1 when nothing matched
    float Error = 1.0f;     // its match error, 0 (identical) to 1
    char16_t Character = 0; // the glyph's Identifier, 0 when nothing matched
    bool SpaceBefore = false; // the space rule put a space before this glyph
};
using TOnReadGlyph = std::function<void(const TjexReadGlyph&)>;

class TjexOCR : public rtl::TComponent {
public:
    // File open modes of the glyph library file.
    static constexpr uint16_t ModeRead = rtl::fmOpenRead | rtl::fmShareDenyWrite; // 0x0020
    static constexpr uint16_t ModeCreate = rtl::fmCreate | rtl::fmShareExclusive | rtl::fmOpenWrite; // 0xFF11
    static constexpr char FileMagic[7] = "jexOCR";
    static constexpr uint16_t FileVersion = 101;
    static constexpr int FileHeaderSize = 36;
    static constexpr int FileRecordSize = 28;
    // A pattern side above this is ignored like one of 2 or less, whether it
    // is set or taken from a glyph library file: nobody trains 300-pixel
    // patterns, and it bounds the working pattern and the scaling image that
    // a hostile file or form description can make us allocate (65535 x 65535
    // would be 4 GB each); and every size that can be set loads back.
    static constexpr uint16_t MaxFilePatternSide = 256;
    static constexpr int MaxGlyphs = 65535;

    explicit TjexOCR(rtl::TComponent* AOwner = nullptr);
    ~TjexOCR() override;

    // Lines, glyph library and strings emptied; the working pattern rebuilt.
    void Clear();
    void ClearLines();
    void ClearGlyphs();
    // Lines and strings emptied and the working pattern rebuilt, as loading
    // a library leaves them; the library, its search order and the settings
    // stay. Reading the next image with the same library needs no load.
    void ClearText();

    // Published properties.
    bool AddSpaces() const { return FAddSpaces; }
    void SetAddSpaces(bool Value) { FAddSpaces = Value; }
    bool CutLargeGlyphs() const { return FBreakCost; }
    void SetBreakCost(bool Value) { FBreakCost = Value; }
    TjexErrorCode Error() const { return FError; }
    TjexGlyphColor GlyphColor() const { return FGlyphColor; }
    void SetGlyphColor(TjexGlyphColor Value);
    uint16_t GlyphHeight() const { return FGlyphHeight; }
    void SetGlyphHeight(uint16_t Value);
    uint16_t GlyphMaxHeight() const { return FGlyphMaxHeight; }
    void SetGlyphMaxHeight(uint16_t Value) { FGlyphMaxHeight = Value; }
    uint16_t GlyphMaxWidth() const { return FGlyphMaxWidth; }
    void SetGlyphMaxWidth(uint16_t Value) { FGlyphMaxWidth = Value; }
    uint16_t GlyphMinHeight() const { return FGlyphMinHeight; }
    void SetGlyphMinHeight(uint16_t Value) { FGlyphMinHeight = Value; }
    uint16_t GlyphMinWidth() const { return FGlyphMinWidth; }
    void SetGlyphMinWidth(uint16_t Value) { FGlyphMinWidth = Value; }
    uint16_t GlyphWidth() const { return FGlyphWidth; }
    void SetGlyphWidth(uint16_t Value);
    TjexGlyphMatch MatchMethod() const { return FMatchMethod; }
    void SetMatchMethod(TjexGlyphMatch Value);
    int32_t MaxFoundHeight() const { return FMaxFoundHeight; }
    int32_t MaxFoundWidth() const { return FMaxFoundWidth; }
    bool ReplaceGlyph() const { return FReplaceGlyph; }
    void SetReplaceGlyph(bool Value) { FReplaceGlyph = Value; }
    TjexThreshold ThresholdMethod() const { return FThreshold; }
    void SetThreshold(TjexThreshold Value) { FThreshold = Value; }
    uint16_t ThresholdLevel() const { return FThresholdLevel; }
    void SetThresholdLevel(uint16_t Value) { FThresholdLevel = Value; }
    bool UseAspectRatio() const { return FUseAspect; }
    void SetUseAspect(bool Value) { FUseAspect = Value; }
    const TOnDuplicateGlyph& OnDuplicateGlyph() const { return FOnDuplicateGlyph; }
    void SetOnDuplicateGlyph(TOnDuplicateGlyph Handler) { FOnDuplicateGlyph = std::move(Handler); }

    // Public properties.
    TjexImage* Image() const { return FInputImage; }
    void SetImage(TjexImage* Value);
    TjexImage* ImageThreshold() const { return FImage; }
    uint16_t NoGlyph() const { return uint16_t(FGlyphList.Count()); }
    int32_t NoLines() const { return FLinesList.Count(); }
    TRect Region() const { return FRegion; }
    void SetRegion(const TRect& Value);
    int32_t SeparateAt() const { return FSeparateAt; }
    void SetSeparateAt(int32_t Value) { FSeparateAt = Value; }

    // Image input and binarisation.
    void Threshold();

    // Segmentation.
    void LocateGlyphs();
    // Left, Top, Right, Bottom = x1, y1, x2, y2 of line Index; all 0 when
    // Index is not below NoLines.
    TRect GetLineRect(uint16_t Index) const;
    // The line record itself (markers included), nullptr when Index is out of range.
    const TGlyphLineRect* GetLine(int32_t Index) const;

    // Glyph iteration: 0 no further glyph, 1 same line, 2 a later line.
    int GetFirstGlyph(TRect& Position);
    int GetNextGlyph(TRect& Position);
    void GetGlyphTopBottom(TRect& Position);
    uint16_t GetSeparatorGlyph(const TRect& Position, PVectorI Separators, PVectorB Ranking,
                               uint16_t Count);

    // Normalisation into the working pattern, which the component owns.
    PjexGlyph ResizeGlyph(const TRect& Position);

    // Matching: best glyph index or -1, Error from 0 (identical) to 1.
    int Match(float& Error, const TRect& Position);
    int MatchAndCut(float& Error, TRect& Position);
    // Match when its Error would be below MaxError, otherwise -1 with Error 1;
    // cheaper, as glyphs that cannot get below MaxError are ruled out early.
    // A MaxError of 1 or more is Match.
    int MatchBelow(float& Error, const TRect& Position, float MaxError);
    // MatchBelow of only the ink at columns From[r] to To[r] - 1 of each row
    // Position.Top + r, the rest of Position counted as background: a glyph
    // whose box overlaps a neighbour's, the neighbour's ink left out. From
    // and To hold one value for each row of Position; the separator is not
    // applied. Without them, -1 with Error 1.
    int MatchBelowWithin(float& Error, const TRect& Position, const int32_t* From, const int32_t* To,
                         float MaxError);
    TOCRMatchProc MatchMethodProc() const { return FMatchMethodProc; }
    bool HasMMX() const { return FMMX; }

    // Glyph library.
    int AddGlyph(char16_t Identifier, TjexGlyphGroup Group, const TRect& Position);
    void DeleteGlyph(int Index);
    // The record stays the library's. Matching works from a copy of every
    // record's Aspect, Size, Pattern pointer and pattern byte counts, taken
    // afresh after each change of the library and after each GetGlyph: write
    // a record only between GetGlyph and the next comparison.
    PjexGlyph GetGlyph(uint16_t Index) const;
    // The character of glyph Index (0 when there is none), read without
    // dropping the search order as GetGlyph does.
    char16_t GlyphIdentifier(uint16_t Index) const;

    // Text reading: one string per text line, appended to the results.
    void ReadText();
    // The same walk, reporting every glyph it handles to OnGlyph (which may be
    // empty); the strings come out exactly as from ReadText().
    void ReadText(const TOnReadGlyph& OnGlyph);
    std::u16string GetString(int32_t Index) const;
    // Reading one page on several components: this one takes copies of the
    // lines Source located, from FirstLine on and at most Count of them,
    // with the space width and glyph sizes Source measured; every earlier
    // line of this component goes. With Source's binarised image as its
    // image, the same library and the same settings, ReadText then reads
    // those lines as Source's own walk reads them. Indices outside Source's
    // lines copy none.
    void CopyLines(const TjexOCR& Source, int32_t FirstLine, int32_t Count);

    // Glyph library file.
    void LoadFromFile(const std::string& FileName);
    void LoadFromStream(rtl::TStream* Stream);
    void SaveToFile(const std::string& FileName);
    void SaveToStream(rtl::TStream* Stream);

    // Opens the about box; defined by the about box library.
    void About();

private:
    friend class TjexOCRInspector; // white-box access for the engine's tests

    using GlyphEntry = detail::GlyphEntry;
    using LineEntry = detail::LineEntry;

    void FindPaletteColor();
    void SetGlyphResize();
    void LocateTextLines();
    void LocateGlyphsOnLine(uint16_t Index);
    void FillValue(int32_t Column, int32_t Row, uint8_t Value);
    int MatchPixels(float& Error);
    int MatchPixelFeature(float& Error);
    int MatchWorkingBelow(float& Error, float MaxError);
    // The working pattern of Position, cut off where a cut has left the rest.
    void ResizeUpToSeparator(const TRect& Position);
    // ResizeGlyph, with ink only inside each row's span when From is given.
    PjexGlyph Normalise(const TRect& Position, const int32_t* From, const int32_t* To);
    bool OpenFile(const std::string& FileName, uint16_t Mode, std::unique_ptr<rtl::TFileStream>& Stream);
    void CloseFile(std::unique_ptr<rtl::TFileStream>& Stream);
    void ReadSettingsAndGlyphs(rtl::TStream& Stream);
    // Size bytes for a loaded glyph's pattern; Remaining: what the stream still holds, no less than Size.
    uint8_t* PatternSpace(uint32_t Size, int64_t Remaining);
    // An entry for a loaded glyph of a Size-byte pattern, in the engine's
    // entry blocks; Remaining as for PatternSpace.
    std::unique_ptr<GlyphEntry> LoadedEntry(int64_t Remaining, uint32_t Size);
    bool IsInk(int32_t Column, int32_t Row) const;
    bool RowHasInk(int32_t Row, int32_t Left, int32_t Right) const;
    TGlyphLineRect& CurrentLine() const;

    bool FMMX = false;
    TjexErrorCode FError = EC_OK;
    TjexImage* FImage = nullptr;
    TjexImage* FInputImage = nullptr;
    std::unique_ptr<TjexImage> FImageResize;
    std::unique_ptr<TjexImage> FBinarised; // the working image after Threshold
    TRect FRegion;
    TjexGlyph FGlyphResize;
    std::unique_ptr<uint8_t[]> FGlyphResizeBlock;
    // The entries of loaded glyphs, many to a block; before the list, which
    // ends them, so that they are freed after it.
    std::vector<std::unique_ptr<std::byte[]>> FEntryBlocks;
    std::byte* FEntryFree = nullptr; // the unused end of the last block
    size_t FEntryRoom = 0;           // entries it still holds
    rtl::TList<GlyphEntry> FGlyphList;
    // The patterns of loaded glyphs, many to a block: a library of thousands
    // of glyphs otherwise took an allocation and a free for each.
    std::vector<std::unique_ptr<uint8_t[]>> FPatternBlocks;
    uint8_t* FPatternFree = nullptr; // the unused end of the last block
    size_t FPatternRoom = 0;
    // Rebuilt on first use after the library changes; never null.
    std::unique_ptr<detail::LibraryIndex> FLibraryIndex;
    uint16_t FGlyphHeight = 0;
    uint16_t FGlyphWidth = 0;
    TjexGlyphColor FGlyphColor = GC_BLACK_ON_WHITE;
    uint8_t FColorIndex = 0;
    uint16_t FGlyphMinHeight = 0;
    uint16_t FGlyphMinWidth = 0;
    uint16_t FGlyphMaxHeight = 0;
    uint16_t FGlyphMaxWidth = 0;
    uint16_t FGlyphMinSpace = 0;
    TjexThreshold FThreshold = TH_OTSU;
    uint16_t FThresholdLevel = 0;
    bool FBreakCost = false;
    bool FUseAspect = false;
    TjexGlyphMatch FMatchMethod = OMM_FEATUREPIXELS;
    TOCRMatchProc FMatchMethodProc = nullptr;
    rtl::TList<LineEntry> FLinesList;
    uint16_t FLineIndex = 0;
    int32_t FCharPos = 0;
    // Where the walk looks for the next glyph start: past FCharPos, which a
    // glyph one column wide also starts at.
    int32_t FScanFrom = 0;
    int32_t FSeparateAt = 0;
    int32_t FMaxFoundHeight = 0;
    int32_t FMaxFoundWidth = 0;
    bool FAddSpaces = false;
    int32_t FSpaceWidth = 0;
    rtl::TStringList FStringList;
    bool FReplaceGlyph = false;
    TOnDuplicateGlyph FOnDuplicateGlyph;
    std::vector<uint32_t> FFillStack; // explicit stack of FillValue, reused
};

} // namespace jex
