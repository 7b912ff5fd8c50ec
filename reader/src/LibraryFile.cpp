// Checking, loading, filtering and saving glyph library files.
#include "LibraryFile.h"

#include "BuiltinLibrary.h"
#include "jexImageIO.h"
#include "jexLibraryFileLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace jex::reader {

namespace {

uint16_t Le16(std::span<const uint8_t> D, size_t At)
{
    return uint16_t(D[At] | D[At + 1] << 8);
}

uint32_t Le32(std::span<const uint8_t> D, size_t At)
{
    return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8 | uint32_t(D[At + 2]) << 16 | uint32_t(D[At + 3]) << 24;
}

[[noreturn]] void NotALibrary(const std::string& Name, const std::string& Reason)
{
    throw io::FileError(Name + ": not a glyph library (" + Reason + ")");
}

namespace hdr = libfile::header;
namespace rec = libfile::record;
constexpr size_t HeaderSize = hdr::Size;
constexpr size_t RecordSize = rec::RecordSize;

// The engine stores header values as read. These it cannot read with: an
// ordinal out of its range, a flag neither 0 nor 1, a pattern side it would
// ignore (keeping its own, so that every glyph compares wrongly), a fixed
// level no grey reaches.
void CheckSettings(std::span<const uint8_t> D, const std::string& Name)
{
    auto Unreadable = [&](const std::string& Reason) {
        throw io::FileError(Name + ": unreadable glyph library (" + Reason + ")");
    };
    auto Byte = [&](size_t At, unsigned Max, const char* What) {
        if (D[At] > Max)
            Unreadable(std::string(What) + " " + std::to_string(D[At]) + ", not 0 to " + std::to_string(Max));
    };
    Byte(hdr::MatchMethod.At, 1, "match method");
    Byte(hdr::GlyphColor.At, 1, "glyph colour");
    Byte(hdr::BreakCost.At, 1, "cut-large-glyphs flag");
    Byte(hdr::UseAspect.At, 1, "aspect-ratio flag");
    Byte(hdr::Threshold.At, 2, "threshold method");
    const uint16_t H = Le16(D, hdr::GlyphHeight.At), W = Le16(D, hdr::GlyphWidth.At);
    if (W < 3 || H < 3 || W > TjexOCR::MaxFilePatternSide || H > TjexOCR::MaxFilePatternSide)
        Unreadable("pattern size " + std::to_string(W) + "x" + std::to_string(H) + ", sides 3 to " +
                   std::to_string(TjexOCR::MaxFilePatternSide));
    if (D[hdr::Threshold.At] == TH_FIXED && Le16(D, hdr::ThresholdLevel.At) > 255)
        Unreadable("fixed threshold level " + std::to_string(Le16(D, hdr::ThresholdLevel.At)) + ", not 0 to 255");
}

// A glyph the matching cannot read: sides out of range, fewer pattern bytes
// than its cells, or fewer than the working pattern's (only a prefix would
// be compared), or an aspect that orders nothing.
void CheckEntry(const LibraryEntry& E, float Aspect, size_t Cells, int32_t Index, const std::string& Name)
{
    if (E.Size == 0)
        return; // dropped by the engine
    auto Unreadable = [&](const std::string& Reason) {
        throw io::FileError(Name + ": unreadable glyph library (glyph " + std::to_string(Index + 1) + ": " +
                            Reason + ")");
    };
    if (E.Width < 3 || E.Height < 3 || E.Width > TjexOCR::MaxFilePatternSide ||
        E.Height > TjexOCR::MaxFilePatternSide)
        Unreadable("pattern of " + std::to_string(E.Width) + "x" + std::to_string(E.Height) + " cells");
    const size_t Own = size_t(E.Width) * E.Height;
    if (E.Size < Own || E.Size < Cells)
        Unreadable(std::to_string(E.Size) + " pattern bytes for " + std::to_string(std::max(Own, Cells)) + " cells");
    if (!std::isfinite(Aspect) || !(Aspect > 0.0f))
        Unreadable("aspect ratio " + std::to_string(Aspect));
}

// Every entry of Data checked, and with Keep kept in the layout. A library
// read from its file is only checked, its entries not kept: a font choice
// reads some dozen libraries of thousands of glyphs each.
template <bool Keep>
LibraryLayout Walk(std::span<const uint8_t> Data, const std::string& Name)
{
    if (Data.empty())
        NotALibrary(Name, "empty file");
    if (Data.size() < hdr::Magic.End() || std::memcmp(Data.data(), TjexOCR::FileMagic, hdr::Magic.Size) != 0)
        NotALibrary(Name, "no \"jexOCR\" signature");
    if (Data.size() < HeaderSize)
        NotALibrary(Name, "truncated header");
    LibraryLayout Layout;
    Layout.Version = Le16(Data, hdr::Version.At);
    if (Layout.Version < 100)
        NotALibrary(Name, "version " + std::to_string(Layout.Version) + " is too old");
    CheckSettings(Data, Name);
    const size_t Cells = size_t(Le16(Data, hdr::GlyphHeight.At)) * Le16(Data, hdr::GlyphWidth.At);
    const auto Count = int32_t(Le32(Data, hdr::GlyphCount.At));
    if (Count > TjexOCR::MaxGlyphs)
        NotALibrary(Name, std::to_string(Count) + " glyphs, at most " + std::to_string(TjexOCR::MaxGlyphs));
    // Every entry needs its record, so a count the file cannot hold is found
    // before anything is reserved for it.
    if (Count > 0 && uint64_t(Count) * RecordSize > Data.size() - HeaderSize)
        NotALibrary(Name, "truncated: " + std::to_string(Count) + " glyphs announced");
    size_t At = HeaderSize;
    if (Keep && Count > 0)
        Layout.Entries.reserve(size_t(Count));
    for (int32_t I = 0; I < Count; ++I) {
        if (Data.size() - At < RecordSize)
            NotALibrary(Name, "truncated in glyph " + std::to_string(I + 1));
        LibraryEntry E;
        E.Offset = At;
        E.Identifier = char16_t(Le16(Data, At + rec::Identifier.At));
        E.Group = Le16(Data, At + rec::Group.At);
        E.Height = Le16(Data, At + rec::Height.At);
        E.Width = Le16(Data, At + rec::Width.At);
        E.Size = Le32(Data, At + rec::Size.At);
        E.YPos = Le16(Data, At + rec::YPos.At);
        E.Reservedw1 = Le16(Data, At + rec::Reservedw1.At);
        E.Reservedw2 = Le16(Data, At + rec::Reservedw2.At);
        E.Reserved = Le32(Data, At + rec::Reserved.At);
        const uint32_t AspectBits = Le32(Data, At + rec::Aspect.At);
        float Aspect = 0;
        std::memcpy(&Aspect, &AspectBits, sizeof Aspect);
        CheckEntry(E, Aspect, Cells, I, Name);
        E.Aspect = Aspect;
        At += RecordSize;
        if (Data.size() - At < E.Size)
            NotALibrary(Name, "truncated in glyph " + std::to_string(I + 1));
        At += E.Size;
        if constexpr (Keep)
            Layout.Entries.push_back(E);
    }
    if (At != Data.size())
        NotALibrary(Name, std::to_string(Data.size() - At) + " bytes after the last glyph");
    return Layout;
}

} // namespace

LibraryLayout ParseLibrary(std::span<const uint8_t> Data, const std::string& Name)
{
    return Walk<true>(Data, Name);
}

std::vector<uint8_t> ReadLibraryFile(const std::string& Path, const io::InputLimit& Limit)
{
    auto Data = io::ReadWholeFile(Path, Limit);
    Walk<false>(Data, Path == "-" ? std::string("standard input") : Path);
    return Data;
}

std::vector<uint8_t> ReadBuiltinLibrary()
{
    const auto Bytes = BuiltinLibraryBytes();
    if (Bytes.empty())
        throw io::FileError("this jexocr was built without a built-in library; give a library with -l LIBRARY");
    Walk<false>(Bytes, BuiltinLibraryName);
    return {Bytes.begin(), Bytes.end()};
}

std::vector<uint8_t> ReadLibrary(const std::string& Path, const io::InputLimit& Limit)
{
    return Path.empty() ? ReadBuiltinLibrary() : ReadLibraryFile(Path, Limit);
}

namespace {

// The library's bytes read where they lie: a copy of a large library into a
// memory stream would be touched once more for every engine loaded.
class BytesStream : public rtl::TStream {
public:
    explicit BytesStream(std::span<const uint8_t> Data) : FData(Data) {}

    size_t Read(void* Buffer, size_t Count) override
    {
        if (FPos >= FData.size())
            return 0;
        const size_t N = std::min(Count, FData.size() - FPos);
        std::memcpy(Buffer, FData.data() + FPos, N);
        FPos += N;
        return N;
    }
    size_t Write(const void*, size_t) override { return 0; }
    int64_t Seek(int64_t Offset, rtl::TSeekOrigin Origin) override
    {
        const int64_t Base = Origin == rtl::TSeekOrigin::soBeginning ? 0
                             : Origin == rtl::TSeekOrigin::soCurrent ? int64_t(FPos)
                                                                     : int64_t(FData.size());
        int64_t Target = 0;
        if (__builtin_add_overflow(Base, Offset, &Target) || Target < 0)
            throw rtl::EStreamError("Stream seek out of range");
        FPos = size_t(Target);
        return Target;
    }
    int64_t Size() override { return int64_t(FData.size()); }

private:
    std::span<const uint8_t> FData;
    size_t FPos = 0;
};

} // namespace

void LoadLibrary(TjexOCR& Ocr, std::span<const uint8_t> Data)
{
    BytesStream Stream(Data);
    Ocr.LoadFromStream(&Stream);
}

namespace {

// Each setting a library file holds: the engine's getter and setter, and its
// place in LibrarySettings.
template <typename Do>
void EachSetting(Do&& D)
{
    using S = LibrarySettings;
    D(&TjexOCR::MatchMethod, &TjexOCR::SetMatchMethod, &S::MatchMethod);
    D(&TjexOCR::GlyphHeight, &TjexOCR::SetGlyphHeight, &S::GlyphHeight);
    D(&TjexOCR::GlyphWidth, &TjexOCR::SetGlyphWidth, &S::GlyphWidth);
    D(&TjexOCR::GlyphColor, &TjexOCR::SetGlyphColor, &S::GlyphColor);
    D(&TjexOCR::CutLargeGlyphs, &TjexOCR::SetBreakCost, &S::BreakCost);
    D(&TjexOCR::UseAspectRatio, &TjexOCR::SetUseAspect, &S::UseAspect);
    D(&TjexOCR::GlyphMinHeight, &TjexOCR::SetGlyphMinHeight, &S::GlyphMinHeight);
    D(&TjexOCR::GlyphMinWidth, &TjexOCR::SetGlyphMinWidth, &S::GlyphMinWidth);
    D(&TjexOCR::GlyphMaxHeight, &TjexOCR::SetGlyphMaxHeight, &S::GlyphMaxHeight);
    D(&TjexOCR::GlyphMaxWidth, &TjexOCR::SetGlyphMaxWidth, &S::GlyphMaxWidth);
    D(&TjexOCR::ThresholdMethod, &TjexOCR::SetThreshold, &S::Threshold);
    D(&TjexOCR::ThresholdLevel, &TjexOCR::SetThresholdLevel, &S::ThresholdLevel);
}

} // namespace

LibrarySettings SettingsOf(const TjexOCR& Ocr)
{
    LibrarySettings Settings;
    EachSetting([&](auto Get, auto, auto Field) { Settings.*Field = (Ocr.*Get)(); });
    return Settings;
}

void ReturnToLoaded(TjexOCR& Ocr, const LibrarySettings& Settings)
{
    Ocr.SetImage(nullptr);
    EachSetting([&](auto, auto Set, auto Field) { (Ocr.*Set)(Settings.*Field); });
    Ocr.ClearText();
}

std::vector<uint8_t> KeepGlyphs(std::span<const uint8_t> Data, const std::function<bool(const LibraryEntry&)>& Keep)
{
    const auto Layout = ParseLibrary(Data, "library");
    std::vector<uint8_t> Out(Data.begin(), Data.begin() + HeaderSize);
    uint32_t Kept = 0;
    for (const auto& E : Layout.Entries) {
        if (!Keep(E))
            continue;
        const auto Begin = Data.begin() + std::ptrdiff_t(E.Offset);
        Out.insert(Out.end(), Begin, Begin + std::ptrdiff_t(RecordSize + E.Size));
        ++Kept;
    }
    for (int B = 0; B < 4; ++B)
        Out[hdr::GlyphCount.At + size_t(B)] = uint8_t(Kept >> (8 * B));
    return Out;
}

std::vector<uint8_t> KeepCharacters(std::span<const uint8_t> Data, const std::u16string& Keep)
{
    // A table of the kept characters: libraries hold thousands of glyphs.
    std::vector<bool> Kept16(0x10000);
    for (const char16_t C : Keep)
        Kept16[C] = true;
    return KeepGlyphs(Data, [&](const LibraryEntry& E) { return bool(Kept16[E.Identifier]); });
}

std::vector<uint8_t> LibraryBytes(TjexOCR& Ocr)
{
    rtl::TMemoryStream Stream;
    Ocr.SaveToStream(&Stream);
    return Stream.Bytes();
}

void SaveLibraryFile(TjexOCR& Ocr, const std::string& Path)
{
    const auto Bytes = LibraryBytes(Ocr);
    io::WriteFileAtomically(Path, Bytes);
}

} // namespace jex::reader
