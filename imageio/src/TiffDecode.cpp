// TIFF files through libtiff over the bytes in memory: one handle per file,
// its messages caught by per-handle handlers (libtiff's global ones would
// print to standard error), each page read whole into an RGBA raster.
// libtiff is loaded on the first TIFF (TiffLibrary.h).
#include "TiffDecode.h"

#include "TiffLibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace jex::io {

namespace {

// What libtiff reports while the handle lives.
struct Reports {
    std::string Error;   // the first error
    std::string Warning; // the first warning while Decoding
    bool Decoding = false;
};

std::string Format(const char* Format, va_list Args)
{
    char Text[512];
    std::vsnprintf(Text, sizeof Text, Format, Args);
    return Text;
}

int OnError(TIFF*, void* User, const char*, const char* Fmt, va_list Args)
{
    auto* M = static_cast<Reports*>(User);
    if (M->Error.empty())
        M->Error = Format(Fmt, Args);
    return 1; // handled: libtiff's global handler, which prints, is not called
}

// Warnings about a directory (unknown tags, odd but readable fields) cost no
// pixel. While pixels decode, a warning is a guess: the fax decoders report a
// bad line or the data's early end only as a warning and fill in the rest.
int OnWarning(TIFF*, void* User, const char*, const char* Fmt, va_list Args)
{
    auto* M = static_cast<Reports*>(User);
    if (M->Decoding && M->Warning.empty())
        M->Warning = Format(Fmt, Args);
    return 1;
}

// The bytes libtiff reads, as a read-only file.
struct Source {
    std::span<const uint8_t> Data;
    toff_t At = 0;
    bool Short = false; // a read wanted bytes beyond the end
};

tmsize_t Read(thandle_t H, void* Buffer, tmsize_t Size)
{
    auto* S = static_cast<Source*>(H);
    if (Size <= 0)
        return 0;
    if (S->At >= S->Data.size() || S->Data.size() - size_t(S->At) < size_t(Size))
        S->Short = true;
    if (S->At >= S->Data.size())
        return 0;
    const size_t N = std::min<size_t>(size_t(Size), S->Data.size() - size_t(S->At));
    std::memcpy(Buffer, S->Data.data() + S->At, N);
    S->At += N;
    return tmsize_t(N);
}

tmsize_t Write(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t Seek(thandle_t H, toff_t Offset, int Whence)
{
    auto* S = static_cast<Source*>(H);
    toff_t Base = 0;
    if (Whence == SEEK_CUR)
        Base = S->At;
    else if (Whence == SEEK_END)
        Base = S->Data.size();
    // Offsets are unsigned; a seek before the start wraps and is refused.
    const toff_t To = Base + Offset;
    if (Whence != SEEK_SET && Offset > ~toff_t(0) - Base)
        return toff_t(-1);
    S->At = To;
    return To;
}

int Close(thandle_t)
{
    return 0;
}

toff_t Size(thandle_t H)
{
    return static_cast<Source*>(H)->Data.size();
}

// libtiff maps nothing: the bytes are already in memory, and a map would
// hand it a writable view of a const buffer.
int Map(thandle_t, void**, toff_t*)
{
    return 0;
}

void Unmap(thandle_t, void*, toff_t) {}

struct OptionsDeleter {
    const Tiff* Lib = nullptr;
    void operator()(TIFFOpenOptions* O) const { Lib->OptionsFree(O); }
};
struct TiffDeleter {
    const Tiff* Lib = nullptr;
    void operator()(TIFF* T) const { Lib->Close(T); }
};

// Buffers libtiff allocates are capped too (strip and tile buffers, tag
// arrays): a header may claim anything.
constexpr tmsize_t MaxSingleAllocation = tmsize_t(1) << 30;

uint8_t OverWhite(uint32_t Pixel)
{
    const int R = int(TIFFGetR(Pixel)), G = int(TIFFGetG(Pixel)), B = int(TIFFGetB(Pixel));
    const int A = int(TIFFGetA(Pixel));
    const int Grey = (77 * R + 150 * G + 29 * B + 128) >> 8;
    // Premultiplied or not, white shows through what the alpha leaves.
    return uint8_t(std::min(255, Grey + (255 * (255 - A) + 127) / 255));
}

using TiffHandle = std::unique_ptr<TIFF, TiffDeleter>;

// The process's libtiff, or a clear error for the file Name.
const Tiff& Library(const std::string& Name)
{
    std::string Why;
    const Tiff* Lib = LoadedTiff(Why);
    if (!Lib)
        throw FileError(Name + ": reading TIFF files needs libtiff, but " + Why);
    return *Lib;
}

// A read-only handle on In whose messages go to Said; null when the header
// or first directory cannot be read.
TiffHandle Open(const Tiff& Lib, Source& In, Reports& Said, const std::string& Name)
{
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> Options(Lib.OptionsAlloc(), OptionsDeleter{&Lib});
    if (!Options)
        throw std::bad_alloc();
    Lib.SetErrorHandler(Options.get(), OnError, &Said);
    Lib.SetWarningHandler(Options.get(), OnWarning, &Said);
    Lib.SetMaxSingleMemAlloc(Options.get(), MaxSingleAllocation);
    // "m": no memory mapping.
    return TiffHandle(Lib.ClientOpen(Name.c_str(), "rm", &In, Read, Write, Seek, Close, Size, Map, Unmap,
                                     Options.get()),
                      TiffDeleter{&Lib});
}

} // namespace

bool IsTiff(std::span<const uint8_t> Data)
{
    if (Data.size() < 4)
        return false;
    const bool Little = Data[0] == 'I' && Data[1] == 'I' && (Data[2] == 42 || Data[2] == 43) && Data[3] == 0;
    const bool Big = Data[0] == 'M' && Data[1] == 'M' && Data[2] == 0 && (Data[3] == 42 || Data[3] == 43);
    return Little || Big;
}

std::vector<std::pair<uint32_t, uint32_t>> TiffPageSizes(std::span<const uint8_t> Data)
{
    Reports Said;
    Source In{Data};
    const Tiff& Lib = Library("TIFF");
    const TiffHandle Tif = Open(Lib, In, Said, "TIFF");
    std::vector<std::pair<uint32_t, uint32_t>> Sizes;
    if (!Tif)
        return Sizes;
    do {
        uint32_t W = 0, H = 0;
        Lib.GetField(Tif.get(), TIFFTAG_IMAGEWIDTH, &W);
        Lib.GetField(Tif.get(), TIFFTAG_IMAGELENGTH, &H);
        Sizes.emplace_back(W, H);
    } while (Lib.ReadDirectory(Tif.get()));
    return Sizes;
}

void DecodeTiffPages(std::span<const uint8_t> Data, const std::string& Name, const PageHandler& OnPage)
{
    Reports Said;
    Source In{Data};
    const Tiff& Lib = Library(Name);
    const TiffHandle Tif = Open(Lib, In, Said, Name);
    // Damage at the end of the bytes is a file cut short.
    auto Failed = [&](const std::string& Where) {
        if (In.Short)
            return FileError(Name + Where + ": truncated TIFF file");
        const std::string& Why = Said.Error.empty() ? Said.Warning : Said.Error;
        return FileError(Name + Where + ": damaged TIFF file" + (Why.empty() ? "" : " (" + Why + ")"));
    };
    if (!Tif)
        throw Failed("");
    // The directory chain is walked once for the count; libtiff stops at a
    // loop in it.
    const size_t Count = Lib.NumberOfDirectories(Tif.get());
    std::vector<uint32_t> Raster;
    for (size_t Page = 0;; ++Page) {
        const std::string Where = Count > 1 || Page > 0 ? ": page " + std::to_string(Page + 1) : std::string();
        Said.Error.clear();
        In.Short = false;
        if (Page > 0 && !Lib.ReadDirectory(Tif.get())) {
            if (!Said.Error.empty())
                throw Failed(Where);
            return; // the last directory was read
        }
        uint32_t W = 0, H = 0;
        Lib.GetField(Tif.get(), TIFFTAG_IMAGEWIDTH, &W);
        Lib.GetField(Tif.get(), TIFFTAG_IMAGELENGTH, &H);
        CheckImageSize(Name + Where, W, H);
        char Why[1024] = {};
        if (!Lib.RGBAImageOK(Tif.get(), Why))
            throw FileError(Name + Where + ": unsupported TIFF kind (" + Why + ")");
        Raster.assign(size_t(W) * size_t(H), 0);
        Said.Error.clear();
        Said.Warning.clear();
        Said.Decoding = true;
        // Stop at the first error: a strip that does not decode leaves no
        // guess in the raster.
        const int Decoded = Lib.ReadRGBAImageOriented(Tif.get(), W, H, Raster.data(), ORIENTATION_TOPLEFT, 1);
        Said.Decoding = false;
        if (!Decoded || !Said.Error.empty() || !Said.Warning.empty())
            throw Failed(Where);
        auto Image = std::make_unique<TjexImage>();
        Image->SetImageFormat(IF_GREY8);
        Image->SetSize(int32_t(W), int32_t(H));
        Image->CreateGreyPalette();
        for (uint32_t Y = 0; Y < H; ++Y) {
            uint8_t* Out = Image->GetScanLine(int32_t(Y));
            const uint32_t* Row = Raster.data() + size_t(Y) * W;
            for (uint32_t X = 0; X < W; ++X)
                Out[X] = OverWhite(Row[X]);
        }
        if (!OnPage(std::move(Image), Page, std::max<size_t>(Count, Page + 1)))
            return;
    }
}

} // namespace jex::io
