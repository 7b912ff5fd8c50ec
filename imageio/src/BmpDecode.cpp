// BMP decoding with Leptonica, loaded on the first BMP: size checks before
// decoding and conversion into TjexImage.
#include "BmpDecode.h"

#include "BmpLeptonica.h"
#include "jexImageIO.h"

namespace jex::io {

namespace {

[[noreturn]] void Fail(const std::string& Name, const std::string& Reason)
{
    throw FileError(Name + ": " + Reason);
}

uint32_t ReadLE32(std::span<const uint8_t> D, size_t At)
{
    return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8 | uint32_t(D[At + 2]) << 16 | uint32_t(D[At + 3]) << 24;
}

// Leptonica fills what is missing from a short uncompressed BMP instead of
// failing, so the size its header promises is checked here.
void CheckComplete(std::span<const uint8_t> Data, int W, int H, const std::string& Name)
{
    if (Data.size() < 34)
        return;
    const uint32_t Offset = ReadLE32(Data, 10);
    const uint32_t Compression = ReadLE32(Data, 30);
    const int Bits = Data[28] | Data[29] << 8;
    if (Compression == 0 && Bits > 0) {
        const uint64_t Row = (uint64_t(W) * uint64_t(Bits) + 31) / 32 * 4;
        if (uint64_t(Offset) + Row * uint64_t(H) > Data.size())
            Fail(Name, "truncated image file");
    }
}

class Pix {
public:
    Pix(const Leptonica& L, PIX* P) : L(L), P(P) {}
    Pix(const Pix&) = delete;
    Pix& operator=(const Pix&) = delete;
    ~Pix()
    {
        if (P)
            L.Destroy(&P);
    }
    PIX* get() const { return P; }

private:
    const Leptonica& L;
    PIX* P;
};

std::unique_ptr<TjexImage> FromPalette8(const Leptonica& L, PIX* P)
{
    const int W = L.GetWidth(P), H = L.GetHeight(P);
    auto Image = std::make_unique<TjexImage>();
    Image->SetImageFormat(IF_GREY8);
    Image->SetSize(W, H);
    if (PIXCMAP* Map = L.GetColormap(P)) {
        // Unused indices repeat entry 0: the nearest-colour search lets the
        // lower index win a tie, so they never become the ink index.
        const int Count = L.CmapCount(Map);
        for (int I = 0; I < 256; ++I) {
            l_int32 R = 255, G = 255, B = 255;
            L.CmapColor(Map, I < Count ? I : 0, &R, &G, &B);
            Image->SetPaletteEntry(I, {uint8_t(R), uint8_t(G), uint8_t(B)});
        }
    } else {
        Image->CreateGreyPalette();
    }
    const l_uint32* Data = L.GetData(P);
    const int Wpl = L.GetWpl(P);
    for (int Y = 0; Y < H; ++Y) {
        const l_uint32* Line = Data + size_t(Y) * size_t(Wpl);
        uint8_t* Out = Image->GetScanLine(Y);
        for (int X = 0; X < W; ++X)
            Out[X] = uint8_t(GET_DATA_BYTE(Line, X));
    }
    return Image;
}

// Any other image: luminance over white, with a grey palette.
std::unique_ptr<TjexImage> FromOther(const Leptonica& L, PIX* P, const std::string& Name)
{
    auto Rgb = std::make_unique<Pix>(L, L.ConvertTo32(P));
    if (!Rgb->get())
        Fail(Name, "image could not be converted");
    if (L.GetSpp(P) == 4 || L.GetSpp(Rgb->get()) == 4) {
        L.SetSpp(Rgb->get(), 4);
        auto Flat = std::make_unique<Pix>(L, L.AlphaBlendUniform(Rgb->get(), 0xffffff00));
        if (!Flat->get())
            Fail(Name, "image could not be converted");
        Rgb = std::move(Flat);
    }
    const int W = L.GetWidth(Rgb->get()), H = L.GetHeight(Rgb->get());
    auto Image = std::make_unique<TjexImage>();
    Image->SetImageFormat(IF_GREY8);
    Image->SetSize(W, H);
    Image->CreateGreyPalette();
    const l_uint32* Data = L.GetData(Rgb->get());
    const int Wpl = L.GetWpl(Rgb->get());
    for (int Y = 0; Y < H; ++Y) {
        const l_uint32* Line = Data + size_t(Y) * size_t(Wpl);
        uint8_t* Out = Image->GetScanLine(Y);
        for (int X = 0; X < W; ++X) {
            l_int32 R = 0, G = 0, B = 0;
            L.ExtractRGB(Line[X], &R, &G, &B);
            Out[X] = uint8_t((77 * R + 150 * G + 29 * B + 128) >> 8);
        }
    }
    return Image;
}

} // namespace

bool IsBmp(std::span<const uint8_t> Data)
{
    return Data.size() >= 2 && Data[0] == 'B' && Data[1] == 'M';
}

std::unique_ptr<TjexImage> DecodeBmp(std::span<const uint8_t> Data, const std::string& Name)
{
    std::string Why;
    const Leptonica* L = LoadedLeptonica(Why);
    if (!L)
        Fail(Name, "reading BMP files needs the Leptonica library, but " + Why);
    l_int32 Format = 0, W = 0, H = 0, Bps = 0, Spp = 0, Cmap = 0;
    if (L->ReadHeaderMem(Data.data(), Data.size(), &Format, &W, &H, &Bps, &Spp, &Cmap) != 0 || Format != IFF_BMP)
        Fail(Name, "truncated or damaged BMP file");
    CheckImageSize(Name, W, H);
    CheckComplete(Data, W, H, Name);

    const Pix P(*L, L->ReadMem(Data.data(), Data.size()));
    if (!P.get())
        Fail(Name, "truncated or damaged image file");
    if (L->GetWidth(P.get()) != W || L->GetHeight(P.get()) != H)
        Fail(Name, "damaged BMP file");
    if (L->GetDepth(P.get()) == 8 && L->GetSpp(P.get()) != 4)
        return FromPalette8(*L, P.get());
    return FromOther(*L, P.get(), Name);
}

} // namespace jex::io
