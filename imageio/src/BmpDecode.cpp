// BMP decoding with MagickCore, loaded on the first BMP: our own look at the
// header for the size checks, the decoder held to the BMP coder alone, and
// conversion into TjexImage.
#include "BmpDecode.h"

#include "BmpMagick.h"
#include "jexImageIO.h"

#include <cstring>

namespace jex::io {

namespace {

[[noreturn]] void Fail(const std::string& Name, const std::string& Reason)
{
    throw FileError(Name + ": " + Reason);
}

uint32_t ReadLE16(std::span<const uint8_t> D, size_t At)
{
    return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8;
}

uint32_t ReadLE32(std::span<const uint8_t> D, size_t At)
{
    return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8 | uint32_t(D[At + 2]) << 16 | uint32_t(D[At + 3]) << 24;
}

// What the size checks need of the file and information headers.
struct BmpHeader {
    int64_t Width = 0, Height = 0;
    uint32_t Offset = 0, Bits = 0, Compression = 0;
};

constexpr uint32_t Uncompressed = 0, BitFields = 3, AlphaBitFields = 6;

BmpHeader ReadHeader(std::span<const uint8_t> Data, const std::string& Name)
{
    if (Data.size() < 18)
        Fail(Name, "truncated BMP file");
    const uint32_t InfoSize = ReadLE32(Data, 14);
    BmpHeader H;
    H.Offset = ReadLE32(Data, 10);
    if (InfoSize == 12) { // OS/2 1.x: 16-bit sides, never compressed
        if (Data.size() < 26)
            Fail(Name, "truncated BMP file");
        H.Width = ReadLE16(Data, 18);
        H.Height = ReadLE16(Data, 20);
        H.Bits = ReadLE16(Data, 24);
        return H;
    }
    if (InfoSize < 16 || InfoSize > 1024)
        Fail(Name, "damaged BMP file (information header of " + std::to_string(InfoSize) + " bytes)");
    if (Data.size() < 14 + size_t(std::min<uint32_t>(InfoSize, 40)))
        Fail(Name, "truncated BMP file");
    H.Width = int32_t(ReadLE32(Data, 18));
    // A negative height is a top-down image.
    const int64_t Height = int32_t(ReadLE32(Data, 22));
    H.Height = Height < 0 ? -Height : Height;
    H.Bits = ReadLE16(Data, 28);
    H.Compression = InfoSize >= 20 ? ReadLE32(Data, 30) : Uncompressed;
    return H;
}

// An uncompressed body must hold every row its header promises; the RLE
// kinds only show that by decoding, which the decoder's complaint covers.
void CheckComplete(std::span<const uint8_t> Data, const BmpHeader& H, const std::string& Name)
{
    if (H.Compression != Uncompressed && H.Compression != BitFields && H.Compression != AlphaBitFields)
        return;
    if (H.Bits == 0 || H.Bits > 32)
        Fail(Name, "damaged BMP file (" + std::to_string(H.Bits) + " bits a pixel)");
    const uint64_t Row = (uint64_t(H.Width) * H.Bits + 31) / 32 * 4;
    if (uint64_t(H.Offset) + Row * uint64_t(H.Height) > Data.size())
        Fail(Name, "truncated image file");
}

struct Handles {
    const Magick& M;
    ImageInfo* Info = nullptr;
    ExceptionInfo* Exception = nullptr;
    Image* Images = nullptr;
    explicit Handles(const Magick& Lib) : M(Lib) {}
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles()
    {
        if (Images)
            M.DestroyImages(Images);
        if (Exception)
            M.DestroyException(Exception);
        if (Info)
            M.DestroyInfo(Info);
    }
};

uint8_t ToByte(Quantum Q)
{
    return uint8_t((unsigned(Q) * 255u + QuantumRange / 2) / QuantumRange);
}

uint8_t Luminance(const PixelPacket& P, bool Alpha)
{
    const int Grey = (77 * ToByte(P.red) + 150 * ToByte(P.green) + 29 * ToByte(P.blue) + 128) >> 8;
    if (!Alpha)
        return uint8_t(Grey);
    // MagickCore keeps opacity: 0 opaque, QuantumRange transparent.
    const int A = 255 - ToByte(P.opacity);
    return uint8_t((Grey * A + 255 * (255 - A) + 127) / 255);
}

// The reason MagickCore gives, with its detail when there is one.
std::string Reason(const ExceptionInfo& E)
{
    std::string R = E.reason ? E.reason : "unknown";
    if (E.description && *E.description)
        R += std::string(" ") + E.description;
    return R;
}

std::unique_ptr<TjexImage> Convert(const Magick& M, const Image& Bmp, ExceptionInfo* Exception,
                                   const std::string& Name)
{
    const auto W = size_t(Bmp.columns), H = size_t(Bmp.rows);
    auto Out = std::make_unique<TjexImage>();
    Out->SetImageFormat(IF_GREY8);
    Out->SetSize(int32_t(W), int32_t(H));
    Out->CreateGreyPalette();
    const bool Palette = Bmp.storage_class == PseudoClass && Bmp.colors > 0 && Bmp.colors <= 256 &&
                         Bmp.colormap != nullptr && Bmp.matte == MagickFalse;
    if (Palette) {
        // Unused indices repeat entry 0: the nearest-colour search lets the
        // lower index win a tie, so they never become the ink index.
        for (size_t I = 0; I < 256; ++I) {
            const PixelPacket& C = Bmp.colormap[I < Bmp.colors ? I : 0];
            Out->SetPaletteEntry(int(I), {ToByte(C.red), ToByte(C.green), ToByte(C.blue)});
        }
    }
    for (size_t Y = 0; Y < H; ++Y) {
        const PixelPacket* Row = M.GetPixels(&Bmp, 0, ssize_t(Y), W, 1, Exception);
        if (!Row)
            Fail(Name, "damaged BMP file (" + Reason(*Exception) + ")");
        uint8_t* Line = Out->GetScanLine(int32_t(Y));
        if (Palette) {
            const IndexPacket* Indexes = M.GetIndexes(&Bmp);
            if (!Indexes)
                Fail(Name, "damaged BMP file (no palette indices)");
            for (size_t X = 0; X < W; ++X)
                Line[X] = uint8_t(std::min<size_t>(size_t(Indexes[X]), Bmp.colors - 1));
            continue;
        }
        for (size_t X = 0; X < W; ++X)
            Line[X] = Luminance(Row[X], Bmp.matte != MagickFalse);
    }
    return Out;
}

} // namespace

bool IsBmp(std::span<const uint8_t> Data)
{
    return Data.size() >= 2 && Data[0] == 'B' && Data[1] == 'M';
}

std::unique_ptr<TjexImage> DecodeBmp(std::span<const uint8_t> Data, const std::string& Name)
{
    const BmpHeader Header = ReadHeader(Data, Name);
    CheckImageSize(Name, Header.Width, Header.Height);
    CheckComplete(Data, Header, Name);

    std::string Why;
    const Magick* M = LoadedMagick(Why);
    if (!M)
        Fail(Name, "reading BMP files needs ImageMagick's MagickCore library, but " + Why);
    Handles H(*M);
    H.Info = M->AcquireInfo();
    H.Exception = M->AcquireException();
    if (!H.Info || !H.Exception)
        throw std::bad_alloc();
    // The "bmp:" prefix holds MagickCore to its BMP coder: the bytes never
    // choose another decoder or a delegate program.
    std::strncpy(H.Info->filename, "bmp:", MaxTextExtent - 1);
    std::strncpy(H.Info->magick, "BMP", MaxTextExtent - 1);
    H.Images = M->ReadBlob(H.Info, Data.data(), Data.size(), H.Exception);
    const ExceptionInfo& E = *H.Exception;
    // Bytes after the pixels lose nothing (a file shorter than its header
    // says is refused as an improper header); any other complaint may mean
    // pixels made up.
    const bool OnlyTrailing = E.reason && std::strstr(E.reason, "length and filesize do not match") != nullptr;
    if (!H.Images || (E.severity != UndefinedException && !OnlyTrailing)) {
        const std::string R = E.severity != UndefinedException ? Reason(E) : "no image";
        if (R.find("insufficient image data") != std::string::npos || R.find("unexpected end") != std::string::npos ||
            R.find("ImproperImageHeader") != std::string::npos || R.find("improper image header") != std::string::npos)
            Fail(Name, "truncated or damaged BMP file (" + R + ")");
        Fail(Name, "damaged BMP file (" + R + ")");
    }
    if (H.Images->next || int64_t(H.Images->columns) != Header.Width || int64_t(H.Images->rows) != Header.Height)
        Fail(Name, "damaged BMP file");
    return Convert(*M, *H.Images, H.Exception, Name);
}

} // namespace jex::io
