// The glyph library file: a 36-byte header with the recognition settings,
// then per glyph a 28-byte record and its pattern bytes, little-endian.
#include "Internal.h"
#include "jexLibraryFileLayout.h"

#include <algorithm>
#include <cstring>

namespace jex {

namespace {

namespace hdr = libfile::header;
namespace rec = libfile::record;
static_assert(hdr::Size == size_t(TjexOCR::FileHeaderSize) && rec::RecordSize == size_t(TjexOCR::FileRecordSize));
static_assert(hdr::Magic.Size == sizeof TjexOCR::FileMagic - 1);

// Little-endian store and load of a field of a header or record buffer.
void Put(uint8_t* Buffer, libfile::Field F, uint32_t V)
{
    for (size_t i = 0; i < F.Size; ++i)
        Buffer[F.At + i] = uint8_t(V >> (8 * i));
}

uint32_t Get(const uint8_t* Buffer, libfile::Field F)
{
    uint32_t v = 0;
    for (size_t i = 0; i < F.Size; ++i)
        v |= uint32_t(Buffer[F.At + i]) << (8 * i);
    return v;
}

// Reads the header field by field, in file order: every read reports whether
// all its bytes arrived, so that nothing is built from bytes that were not read.
class Reader {
public:
    explicit Reader(rtl::TStream& s) : FStream(s) {}
    bool Bytes(void* p, size_t n) { return FStream.Read(p, n) == n; }
    template <const libfile::Field& F, typename T>
    bool Next(T& v)
    {
        static_assert(sizeof(T) == F.Size);
        uint8_t b[F.Size];
        if (!Bytes(b, F.Size))
            return false;
        v = T(Get(b, libfile::Field{0, F.Size}));
        return true;
    }

private:
    rtl::TStream& FStream;
};

bool AcceptedPatternSide(uint16_t v)
{
    return v > 2 && v <= TjexOCR::MaxFilePatternSide;
}

} // namespace

void TjexOCR::SaveToStream(rtl::TStream* Stream)
{
    if (!Stream)
        return;
    uint8_t h[hdr::Size] = {};
    std::memcpy(h + hdr::Magic.At, FileMagic, hdr::Magic.Size);
    Put(h, hdr::Version, FileVersion);
    Put(h, hdr::MatchMethod, FMatchMethod);
    Put(h, hdr::GlyphHeight, FGlyphHeight);
    Put(h, hdr::GlyphWidth, FGlyphWidth);
    Put(h, hdr::GlyphColor, FGlyphColor);
    Put(h, hdr::BreakCost, FBreakCost ? 1 : 0);
    Put(h, hdr::UseAspect, FUseAspect ? 1 : 0);
    Put(h, hdr::GlyphMinHeight, FGlyphMinHeight);
    Put(h, hdr::GlyphMinWidth, FGlyphMinWidth);
    Put(h, hdr::GlyphMaxHeight, FGlyphMaxHeight);
    Put(h, hdr::GlyphMaxWidth, FGlyphMaxWidth);
    Put(h, hdr::GlyphMinSpace, FGlyphMinSpace);
    Put(h, hdr::Threshold, FThreshold);
    Put(h, hdr::LevelCopy, FThresholdLevel);
    Put(h, hdr::ThresholdLevel, FThresholdLevel);
    Put(h, hdr::GlyphCount, uint32_t(FGlyphList.Count()));
    // The stream's acceptance is not checked here; SaveToFile compares the
    // bytes written with what was meant.
    Stream->Write(h, sizeof h);
    for (int i = 0; i < FGlyphList.Count(); ++i) {
        const TjexGlyph& g = FGlyphList.Items(i).Record;
        uint8_t r[rec::RecordSize] = {};
        Put(r, rec::Identifier, uint16_t(g.Identifier));
        Put(r, rec::Group, g.Group);
        Put(r, rec::Height, g.Height);
        Put(r, rec::Width, g.Width);
        Put(r, rec::Size, g.Size);
        Put(r, rec::YPos, g.yPos);
        Put(r, rec::Reservedw1, g.Reservedw1);
        Put(r, rec::Reservedw2, g.Reservedw2);
        Put(r, rec::Reserved, g.Reserved);
        uint32_t aspectBits;
        std::memcpy(&aspectBits, &g.Aspect, 4);
        Put(r, rec::Aspect, aspectBits);
        Stream->Write(r, sizeof r);
        Stream->Write(g.Pattern, g.Size);
    }
}

void TjexOCR::LoadFromStream(rtl::TStream* Stream)
{
    Clear();
    if (!Stream)
        return;
    Reader r(*Stream);
    char magic[hdr::Magic.Size];
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, FileMagic, sizeof magic) != 0)
        return;
    uint16_t version = 0;
    if (!r.Next<hdr::Version>(version) || version < 100)
        return;

    // Header fields are stored one by one as they arrive: a stream that ends
    // early leaves the settings beyond its end unchanged. The working pattern
    // and the ink index follow whatever was read, however the load ends.
    try {
        ReadSettingsAndGlyphs(*Stream);
    } catch (...) {
        SetGlyphResize();
        FindPaletteColor();
        throw;
    }
    SetGlyphResize();
    FindPaletteColor();
}

void TjexOCR::ReadSettingsAndGlyphs(rtl::TStream& Stream)
{
    Reader r(Stream);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    if (!r.Next<hdr::MatchMethod>(u8)) return;
    FMatchMethod = TjexGlyphMatch(u8);
    if (FMatchMethod == OMM_ALLPIXELS)
        FMatchMethodProc = &TjexOCR::MatchPixels;
    else if (FMatchMethod == OMM_FEATUREPIXELS)
        FMatchMethodProc = &TjexOCR::MatchPixelFeature;
    if (!r.Next<hdr::GlyphHeight>(u16)) return;
    if (AcceptedPatternSide(u16)) FGlyphHeight = u16;
    if (!r.Next<hdr::GlyphWidth>(u16)) return;
    if (AcceptedPatternSide(u16)) FGlyphWidth = u16;
    if (!r.Next<hdr::GlyphColor>(u8)) return;
    FGlyphColor = TjexGlyphColor(u8);
    if (!r.Next<hdr::BreakCost>(u8)) return;
    FBreakCost = u8 != 0;
    if (!r.Next<hdr::UseAspect>(u8)) return;
    FUseAspect = u8 != 0;
    if (!r.Next<hdr::GlyphMinHeight>(u16)) return;
    FGlyphMinHeight = u16;
    if (!r.Next<hdr::GlyphMinWidth>(u16)) return;
    FGlyphMinWidth = u16;
    if (!r.Next<hdr::GlyphMaxHeight>(u16)) return;
    FGlyphMaxHeight = u16;
    if (!r.Next<hdr::GlyphMaxWidth>(u16)) return;
    FGlyphMaxWidth = u16;
    if (!r.Next<hdr::GlyphMinSpace>(u16)) return;
    FGlyphMinSpace = u16;
    if (!r.Next<hdr::Threshold>(u8)) return;
    FThreshold = TjexThreshold(u8);
    if (!r.Next<hdr::Reserved>(u8)) return;
    if (!r.Next<hdr::LevelCopy>(u16)) return; // superseded by the level after it
    if (!r.Next<hdr::ThresholdLevel>(u16)) return;
    FThresholdLevel = u16;
    uint32_t rawCount = 0;
    if (!r.Next<hdr::GlyphCount>(rawCount)) return;
    const int32_t count = int32_t(rawCount);

    // The count is not trusted for any allocation: entries are read one at a
    // time until the count is reached or the stream runs out. The list is
    // reserved for no more glyphs than the stream can still hold, each a
    // record and at least one pattern byte.
    const int64_t fits = Stream.Remaining() / int64_t(rec::RecordSize + 1);
    FGlyphList.SetCapacity(size_t(std::clamp<int64_t>(std::min<int64_t>(count, fits), 0, MaxGlyphs)));
    for (int32_t i = 0; i < count; ++i) {
        uint8_t raw[rec::RecordSize];
        if (!r.Bytes(raw, sizeof raw))
            return;
        const uint32_t size = Get(raw, rec::Size);
        if (size == 0)
            continue;
        // A pattern larger than what the stream still holds cannot be read;
        // it ends the load before anything is allocated for it. Asked once
        // a glyph: a stream's position and size are virtual calls each.
        const int64_t remaining = Stream.Remaining();
        if (int64_t(size) > remaining)
            return;
        auto entry = LoadedEntry(remaining, size);
        TjexGlyph& g = entry->Record;
        g.Identifier = char16_t(Get(raw, rec::Identifier));
        g.Group = uint16_t(Get(raw, rec::Group));
        g.Height = uint16_t(Get(raw, rec::Height));
        g.Width = uint16_t(Get(raw, rec::Width));
        g.Size = size;
        g.yPos = uint16_t(Get(raw, rec::YPos));
        g.Reservedw1 = uint16_t(Get(raw, rec::Reservedw1));
        g.Reservedw2 = uint16_t(Get(raw, rec::Reservedw2));
        g.Reserved = Get(raw, rec::Reserved);
        const uint32_t aspectBits = Get(raw, rec::Aspect);
        std::memcpy(&g.Aspect, &aspectBits, 4);
        // Every byte is read into it next.
        g.Pattern = PatternSpace(size, remaining);
        if (!r.Bytes(g.Pattern, size))
            return;
        if (FGlyphList.Count() >= MaxGlyphs)
            return; // indices are 16 bits wide
        FGlyphList.Add(std::move(entry));
        FLibraryIndex->Valid = false;
    }
}

uint8_t* TjexOCR::PatternSpace(uint32_t Size, int64_t Remaining)
{
    if (Size > FPatternRoom) {
        // A block holds as much of the rest of the stream as a megabyte
        // does: a library's patterns come in a few blocks, and a long stream
        // that ends in a foreign tail costs no more than that.
        constexpr int64_t BlockBytes = int64_t(1) << 20;
        const size_t Bytes = std::max<size_t>(Size, size_t(std::min(Remaining, BlockBytes)));
        FPatternBlocks.push_back(std::make_unique_for_overwrite<uint8_t[]>(Bytes));
        FPatternFree = FPatternBlocks.back().get();
        FPatternRoom = Bytes;
    }
    uint8_t* const Pattern = FPatternFree;
    FPatternFree += Size;
    FPatternRoom -= Size;
    return Pattern;
}

std::unique_ptr<detail::GlyphEntry> TjexOCR::LoadedEntry(int64_t Remaining, uint32_t Size)
{
    using detail::GlyphEntry;
    if (FEntryRoom == 0) {
        // This glyph and as many more as the rest of the stream holds of
        // records and patterns of its size (a library's patterns are of one
        // size), up to a few thousand: never more than the stream can fill.
        constexpr int64_t MostEntries = 4096;
        const int64_t More = (Remaining - int64_t(Size)) / (int64_t(rec::RecordSize) + int64_t(Size));
        const auto Count = size_t(std::clamp<int64_t>(More + 1, 1, MostEntries));
        FEntryBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(Count * sizeof(GlyphEntry)));
        FEntryFree = FEntryBlocks.back().get();
        FEntryRoom = Count;
    }
    auto* const Entry = new (FEntryFree) GlyphEntry();
    Entry->Pooled = true;
    FEntryFree += sizeof(GlyphEntry);
    --FEntryRoom;
    return std::unique_ptr<GlyphEntry>(Entry);
}

bool TjexOCR::OpenFile(const std::string& FileName, uint16_t Mode, std::unique_ptr<rtl::TFileStream>& Stream)
{
    FError = EC_OK;
    try {
        Stream = std::make_unique<rtl::TFileStream>(FileName, Mode);
    } catch (...) {
        Stream.reset();
        FError = (Mode & 0xFF00) == rtl::fmCreate ? EC_CREATEFILE : EC_OPENFILE;
    }
    return Stream != nullptr;
}

void TjexOCR::CloseFile(std::unique_ptr<rtl::TFileStream>& Stream)
{
    Stream.reset();
}

void TjexOCR::LoadFromFile(const std::string& FileName)
{
    std::unique_ptr<rtl::TFileStream> stream;
    if (!OpenFile(FileName, ModeRead, stream))
        return;
    // The stream is released on every way out, an exception included.
    LoadFromStream(stream.get());
    CloseFile(stream);
}

void TjexOCR::SaveToFile(const std::string& FileName)
{
    std::unique_ptr<rtl::TFileStream> stream;
    if (!OpenFile(FileName, ModeCreate, stream))
        return;
    const int64_t start = stream->Position();
    SaveToStream(stream.get());
    // A short write (a full disk, a file size limit) must not pass for a
    // saved library: the file on disk is incomplete.
    uint64_t expected = hdr::Size;
    for (int i = 0; i < FGlyphList.Count(); ++i)
        expected += rec::RecordSize + uint64_t(FGlyphList.Items(i).Record.Size);
    if (uint64_t(stream->Position() - start) != expected)
        FError = EC_WRITEFILE;
    CloseFile(stream);
}

} // namespace jex
