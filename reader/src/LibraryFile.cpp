// Checking, loading, filtering and saving glyph library files.
#include "LibraryFile.h"

#include "BuiltinLibrary.h"
#include "jexImageIO.h"
#include "jexLibraryFileLayout.h"

#include <algorithm>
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

} // namespace

LibraryLayout ParseLibrary(std::span<const uint8_t> Data, const std::string& Name)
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
    const auto Count = int32_t(Le32(Data, hdr::GlyphCount.At));
    if (Count > TjexOCR::MaxGlyphs)
        NotALibrary(Name, std::to_string(Count) + " glyphs, at most " + std::to_string(TjexOCR::MaxGlyphs));
    // Every entry needs its record, so a count the file cannot hold is found
    // before anything is reserved for it.
    if (Count > 0 && uint64_t(Count) * RecordSize > Data.size() - HeaderSize)
        NotALibrary(Name, "truncated: " + std::to_string(Count) + " glyphs announced");
    size_t At = HeaderSize;
    if (Count > 0)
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
        At += RecordSize;
        if (Data.size() - At < E.Size)
            NotALibrary(Name, "truncated in glyph " + std::to_string(I + 1));
        At += E.Size;
        Layout.Entries.push_back(E);
    }
    if (At != Data.size())
        NotALibrary(Name, std::to_string(Data.size() - At) + " bytes after the last glyph");
    return Layout;
}

std::vector<uint8_t> ReadLibraryFile(const std::string& Path)
{
    auto Data = io::ReadWholeFile(Path);
    ParseLibrary(Data, Path == "-" ? std::string("standard input") : Path);
    return Data;
}

std::vector<uint8_t> ReadBuiltinLibrary()
{
    const auto Bytes = BuiltinLibraryBytes();
    if (Bytes.empty())
        throw io::FileError("this jexocr was built without a built-in library; give a library with -l LIBRARY");
    ParseLibrary(Bytes, BuiltinLibraryName);
    return {Bytes.begin(), Bytes.end()};
}

std::vector<uint8_t> ReadLibrary(const std::string& Path)
{
    return Path.empty() ? ReadBuiltinLibrary() : ReadLibraryFile(Path);
}

void LoadLibrary(TjexOCR& Ocr, std::span<const uint8_t> Data)
{
    rtl::TMemoryStream Stream(std::vector<uint8_t>(Data.begin(), Data.end()));
    Ocr.LoadFromStream(&Stream);
}

std::vector<uint8_t> KeepCharacters(std::span<const uint8_t> Data, const std::u16string& Keep)
{
    const auto Layout = ParseLibrary(Data, "library");
    std::vector<uint8_t> Out(Data.begin(), Data.begin() + HeaderSize);
    uint32_t Kept = 0;
    for (const auto& E : Layout.Entries) {
        if (Keep.find(E.Identifier) == std::u16string::npos)
            continue;
        const auto Begin = Data.begin() + std::ptrdiff_t(E.Offset);
        Out.insert(Out.end(), Begin, Begin + std::ptrdiff_t(RecordSize + E.Size));
        ++Kept;
    }
    for (int B = 0; B < 4; ++B)
        Out[hdr::GlyphCount.At + size_t(B)] = uint8_t(Kept >> (8 * B));
    return Out;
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
