// The glyph library file: a 36-byte header with the recognition settings,
// then per glyph a 28-byte record and its pattern bytes, little-endian.
#include "Internal.h"

#include <cstring>

namespace jex {

namespace {

// Little-endian writer over a stream; the writer does not check how many
// bytes each write accepted.
class Writer {
public:
    explicit Writer(rtl::TStream& s) : FStream(s) {}
    void Bytes(const void* p, size_t n) { FStream.Write(p, n); }
    void U8(uint8_t v) { Bytes(&v, 1); }
    void U16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Bytes(b, 2);
    }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, 4);
    }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }

private:
    rtl::TStream& FStream;
};

// Little-endian reader: every read reports whether all its bytes arrived, so
// that nothing is built from bytes that were not read.
class Reader {
public:
    explicit Reader(rtl::TStream& s) : FStream(s) {}
    bool Bytes(void* p, size_t n) { return FStream.Read(p, n) == n; }
    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return true;
    }

private:
    rtl::TStream& FStream;
};

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool AcceptedPatternSide(uint16_t v)
{
    return v > 2 && v <= TjexOCR::MaxFilePatternSide;
}

} // namespace

void TjexOCR::SaveToStream(rtl::TStream* Stream)
{
    if (!Stream)
        return;
    Writer w(*Stream);
    w.Bytes(FileMagic, 6);
    w.U16(FileVersion);
    w.U8(FMatchMethod);
    w.U16(FGlyphHeight);
    w.U16(FGlyphWidth);
    w.U8(FGlyphColor);
    w.U8(FBreakCost ? 1 : 0);
    w.U8(FUseAspect ? 1 : 0);
    w.U16(FGlyphMinHeight);
    w.U16(FGlyphMinWidth);
    w.U16(FGlyphMaxHeight);
    w.U16(FGlyphMaxWidth);
    w.U16(FGlyphMinSpace);
    w.U8(FThreshold);
    w.U8(0);
    w.U16(FThresholdLevel);
    w.U16(FThresholdLevel);
    w.U32(uint32_t(FGlyphList.Count()));
    for (int i = 0; i < FGlyphList.Count(); ++i) {
        const TjexGlyph& g = FGlyphList.Items(i).Record;
        w.U16(uint16_t(g.Identifier));
        w.U16(g.Group);
        w.U16(g.Height);
        w.U16(g.Width);
        w.U32(g.Size);
        w.U16(g.yPos);
        w.U16(g.Reservedw1);
        w.U16(g.Reservedw2);
        w.U16(0);
        w.U32(g.Reserved);
        w.F32(g.Aspect);
        w.Bytes(g.Pattern, g.Size);
    }
}

void TjexOCR::LoadFromStream(rtl::TStream* Stream)
{
    Clear();
    if (!Stream)
        return;
    Reader r(*Stream);
    char magic[6];
    if (!r.Bytes(magic, 6) || std::memcmp(magic, FileMagic, 6) != 0)
        return;
    uint16_t version = 0;
    if (!r.U16(version) || version < 100)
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
    if (!r.U8(u8)) return;
    FMatchMethod = TjexGlyphMatch(u8);
    if (FMatchMethod == OMM_ALLPIXELS)
        FMatchMethodProc = &TjexOCR::MatchPixels;
    else if (FMatchMethod == OMM_FEATUREPIXELS)
        FMatchMethodProc = &TjexOCR::MatchPixelFeature;
    if (!r.U16(u16)) return;
    if (AcceptedPatternSide(u16)) FGlyphHeight = u16;
    if (!r.U16(u16)) return;
    if (AcceptedPatternSide(u16)) FGlyphWidth = u16;
    if (!r.U8(u8)) return;
    FGlyphColor = TjexGlyphColor(u8);
    if (!r.U8(u8)) return;
    FBreakCost = u8 != 0;
    if (!r.U8(u8)) return;
    FUseAspect = u8 != 0;
    if (!r.U16(u16)) return;
    FGlyphMinHeight = u16;
    if (!r.U16(u16)) return;
    FGlyphMinWidth = u16;
    if (!r.U16(u16)) return;
    FGlyphMaxHeight = u16;
    if (!r.U16(u16)) return;
    FGlyphMaxWidth = u16;
    if (!r.U16(u16)) return;
    FGlyphMinSpace = u16;
    if (!r.U8(u8)) return;
    FThreshold = TjexThreshold(u8);
    if (!r.U8(u8)) return; // reserved
    if (!r.U16(u16)) return; // first level copy, superseded by the second
    if (!r.U16(u16)) return;
    FThresholdLevel = u16;
    uint32_t rawCount = 0;
    if (!r.U32(rawCount)) return;
    const int32_t count = int32_t(rawCount);

    // The count is not trusted for any allocation: entries are read one at a
    // time until the count is reached or the stream runs out.
    for (int32_t i = 0; i < count; ++i) {
        uint8_t rec[FileRecordSize];
        if (!r.Bytes(rec, sizeof rec))
            return;
        const uint32_t size = LE32(rec + 8);
        if (size == 0)
            continue;
        // A pattern larger than what the stream still holds cannot be read;
        // it ends the load before anything is allocated for it.
        if (int64_t(size) > Stream.Remaining())
            return;
        auto entry = std::make_unique<detail::GlyphEntry>();
        TjexGlyph& g = entry->Record;
        g.Identifier = char16_t(LE16(rec + 0));
        g.Group = LE16(rec + 2);
        g.Height = LE16(rec + 4);
        g.Width = LE16(rec + 6);
        g.Size = size;
        g.yPos = LE16(rec + 12);
        g.Reservedw1 = LE16(rec + 14);
        g.Reservedw2 = LE16(rec + 16);
        g.Reserved = LE32(rec + 20);
        const uint32_t aspectBits = LE32(rec + 24);
        std::memcpy(&g.Aspect, &aspectBits, 4);
        entry->Block = std::make_unique<uint8_t[]>(size);
        if (!r.Bytes(entry->Block.get(), size))
            return;
        g.Pattern = entry->Block.get();
        if (FGlyphList.Count() >= MaxGlyphs)
            return; // indices are 16 bits wide
        FGlyphList.Add(std::move(entry));
        FLibraryIndex->Valid = false;
    }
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
    uint64_t expected = FileHeaderSize;
    for (int i = 0; i < FGlyphList.Count(); ++i)
        expected += FileRecordSize + uint64_t(FGlyphList.Items(i).Record.Size);
    if (uint64_t(stream->Position() - start) != expected)
        FError = EC_WRITEFILE;
    CloseFile(stream);
}

} // namespace jex
