// PNG files through libpng: size checks from the header before decoding,
// conversion to TjexImage, and errors caught instead of printed.
#include "PngDecode.h"

#include "jexImageIO.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace jex::io {

namespace {

struct Reader {
    std::span<const uint8_t> Data;
    size_t At = 0;
    std::string Error;
};

void ReadData(png_structp Png, png_bytep Out, png_size_t Count)
{
    auto* R = static_cast<Reader*>(png_get_io_ptr(Png));
    if (R->Data.size() - R->At < Count)
        png_error(Png, "truncated file");
    std::memcpy(Out, R->Data.data() + R->At, Count);
    R->At += Count;
}

void OnError(png_structp Png, png_const_charp Message)
{
    auto* R = static_cast<Reader*>(png_get_error_ptr(Png));
    R->Error = Message ? Message : "damaged file";
    png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

uint8_t OverWhite(int Value, int Alpha)
{
    return uint8_t((Value * Alpha + 255 * (255 - Alpha) + 127) / 255);
}

// Everything libpng allocates or we fill is reached from here, so that a
// longjmp out of libpng leaks nothing: the destructor frees it all.
struct Decoder {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    Reader Source;
    std::vector<uint8_t> Pixels;
    std::unique_ptr<TjexImage> Image;
    ~Decoder() { png_destroy_read_struct(&Png, &Info, nullptr); }
};

// The part of decoding that libpng may leave by longjmp; it holds no object
// with a destructor of its own.
bool Run(Decoder& D, const std::string& Name, std::string& Failure)
{
    if (setjmp(png_jmpbuf(D.Png)))
        return false;
    png_set_read_fn(D.Png, &D.Source, ReadData);
    png_read_info(D.Png, D.Info);
    const png_uint_32 W = png_get_image_width(D.Png, D.Info), H = png_get_image_height(D.Png, D.Info);
    const int Type = png_get_color_type(D.Png, D.Info), Depth = png_get_bit_depth(D.Png, D.Info);
    if (int64_t(W) * int64_t(H) > int64_t(MaxImagePixels)) {
        Failure = Name + ": image too large";
        return false;
    }
    const bool Transparent = png_get_valid(D.Png, D.Info, PNG_INFO_tRNS) != 0;
    const bool KeepIndices = Depth == 8 && (Type == PNG_COLOR_TYPE_PALETTE || (Type == PNG_COLOR_TYPE_GRAY && !Transparent));
    int Channels = 1;
    if (!KeepIndices) {
        png_set_expand(D.Png);
        png_set_strip_16(D.Png);
        png_set_gray_to_rgb(D.Png);
        png_set_filler(D.Png, 0xFF, PNG_FILLER_AFTER);
        Channels = 4;
    }
    const int Passes = png_set_interlace_handling(D.Png);
    png_read_update_info(D.Png, D.Info);
    if (png_get_rowbytes(D.Png, D.Info) != size_t(W) * size_t(Channels)) {
        Failure = Name + ": unexpected PNG layout";
        return false;
    }
    D.Pixels.resize(size_t(W) * size_t(H) * size_t(Channels));
    for (int Pass = 0; Pass < Passes; ++Pass)
        for (png_uint_32 Y = 0; Y < H; ++Y)
            png_read_row(D.Png, D.Pixels.data() + size_t(Y) * size_t(W) * size_t(Channels), nullptr);
    // A file cut after its last image row still lacks its end.
    png_read_end(D.Png, nullptr);

    D.Image->SetImageFormat(IF_GREY8);
    D.Image->SetSize(int32_t(W), int32_t(H));
    D.Image->CreateGreyPalette();
    if (KeepIndices && Type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp Palette = nullptr;
        int Count = 0;
        png_get_PLTE(D.Png, D.Info, &Palette, &Count);
        png_bytep Alpha = nullptr;
        int AlphaCount = 0;
        if (Transparent)
            png_get_tRNS(D.Png, D.Info, &Alpha, &AlphaCount, nullptr);
        // Unused indices repeat entry 0: the nearest-colour search lets the
        // lower index win a tie, so they never become the ink index.
        for (int I = 0; I < 256; ++I) {
            const int K = I < Count ? I : 0;
            const int A = K < AlphaCount ? Alpha[K] : 255;
            const png_color C = Count > 0 ? Palette[K] : png_color{255, 255, 255};
            D.Image->SetPaletteEntry(I, {OverWhite(C.red, A), OverWhite(C.green, A), OverWhite(C.blue, A)});
        }
    }
    for (png_uint_32 Y = 0; Y < H; ++Y) {
        uint8_t* Out = D.Image->GetScanLine(int32_t(Y));
        const uint8_t* In = D.Pixels.data() + size_t(Y) * size_t(W) * size_t(Channels);
        if (Channels == 1) {
            std::memcpy(Out, In, W);
            continue;
        }
        for (png_uint_32 X = 0; X < W; ++X, In += 4) {
            const int Grey = (77 * In[0] + 150 * In[1] + 29 * In[2] + 128) >> 8;
            Out[X] = OverWhite(Grey, In[3]);
        }
    }
    return true;
}

} // namespace

bool IsPng(std::span<const uint8_t> Data)
{
    return Data.size() >= 8 && png_sig_cmp(Data.data(), 0, 8) == 0;
}

std::unique_ptr<TjexImage> DecodePng(std::span<const uint8_t> Data, const std::string& Name)
{
    // The size comes from the header chunk, which follows the signature,
    // before libpng decodes or allocates anything.
    if (Data.size() < 33 || std::memcmp(Data.data() + 12, "IHDR", 4) != 0)
        throw FileError(Name + ": truncated or damaged PNG file");
    auto Be32 = [&](size_t At) {
        return int64_t(uint32_t(Data[At]) << 24 | uint32_t(Data[At + 1]) << 16 | uint32_t(Data[At + 2]) << 8 |
                       uint32_t(Data[At + 3]));
    };
    CheckImageSize(Name, Be32(16), Be32(20));

    Decoder D;
    D.Source.Data = Data;
    D.Image = std::make_unique<TjexImage>();
    D.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &D.Source, OnError, OnWarning);
    if (!D.Png)
        throw std::bad_alloc();
    D.Info = png_create_info_struct(D.Png);
    if (!D.Info)
        throw std::bad_alloc();
    std::string Failure;
    if (!Run(D, Name, Failure)) {
        if (!Failure.empty())
            throw FileError(Failure);
        const bool Short = D.Source.Error.find("truncated") != std::string::npos ||
                           D.Source.Error.find("Not enough") != std::string::npos ||
                           D.Source.Error.find("end") != std::string::npos;
        throw FileError(Name + ": " + (Short ? "truncated PNG file" : "damaged PNG file (" + D.Source.Error + ")"));
    }
    return std::move(D.Image);
}

} // namespace jex::io
