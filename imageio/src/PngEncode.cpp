// PNG encoding with libpng into memory: the images the tool writes (render,
// annotate, library pictures), with libpng's errors caught.
#include "jexImageIO.h"

#include <png.h>

#include <vector>

namespace jex::io {

namespace {

struct Writer {
    std::vector<uint8_t> Bytes;
    std::string Error;
};

void WriteData(png_structp Png, png_bytep Data, png_size_t Count)
{
    auto* W = static_cast<Writer*>(png_get_io_ptr(Png));
    // No exception may pass through libpng; its own error path unwinds it.
    bool Stored = true;
    try {
        W->Bytes.insert(W->Bytes.end(), Data, Data + Count);
    } catch (const std::bad_alloc&) {
        Stored = false;
    }
    if (!Stored)
        png_error(Png, "out of memory");
}

void Flush(png_structp) {}

void OnError(png_structp Png, png_const_charp Message)
{
    auto* W = static_cast<Writer*>(png_get_error_ptr(Png));
    W->Error = Message ? Message : "failed";
    png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything libpng allocates or we fill is reached from here, so that a
// longjmp out of libpng leaks nothing.
struct Encoder {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    Writer Out;
    ~Encoder() { png_destroy_write_struct(&Png, &Info); }
};

// The part that libpng may leave by longjmp; it holds no object with a
// destructor of its own.
bool Run(Encoder& E, const TjexImage& Image)
{
    if (setjmp(png_jmpbuf(E.Png)))
        return false;
    const int W = Image.GetWidth(), H = Image.GetHeight();
    const TjexImageFormat Format = Image.GetImageFormat();
    png_set_write_fn(E.Png, &E.Out, WriteData, Flush);
    const int Type = Format == IF_GREY8 ? PNG_COLOR_TYPE_PALETTE
                     : Format == IF_RGB24 ? PNG_COLOR_TYPE_RGB
                                          : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(E.Png, E.Info, png_uint_32(W), png_uint_32(H), 8, Type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (Format == IF_GREY8) {
        png_color Palette[256];
        int Count = 0;
        for (const auto& C : Image.Palette()) {
            if (Count == 256)
                break;
            Palette[Count++] = {C.Red, C.Green, C.Blue};
        }
        png_set_PLTE(E.Png, E.Info, Palette, Count);
    }
    png_write_info(E.Png, E.Info);
    // Our pixels are blue, green, red (and alpha) in memory.
    if (Format != IF_GREY8)
        png_set_bgr(E.Png);
    for (int Y = 0; Y < H; ++Y)
        png_write_row(E.Png, Image.GetScanLine(Y));
    png_write_end(E.Png, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> EncodePng(const TjexImage& Image)
{
    const int W = Image.GetWidth(), H = Image.GetHeight();
    if (W <= 0 || H <= 0)
        throw FileError("cannot write an image without pixels");
    const TjexImageFormat Format = Image.GetImageFormat();
    if (Format != IF_GREY8 && Format != IF_RGB24 && Format != IF_RGBA32)
        throw FileError("cannot write an image of this format");
    Encoder E;
    E.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &E.Out, OnError, OnWarning);
    if (!E.Png)
        throw std::bad_alloc();
    E.Info = png_create_info_struct(E.Png);
    if (!E.Info)
        throw std::bad_alloc();
    if (!Run(E, Image))
        throw FileError("PNG encoding failed (" + E.Out.Error + ")");
    return std::move(E.Out.Bytes);
}

} // namespace jex::io
