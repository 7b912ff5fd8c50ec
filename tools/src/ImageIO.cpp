// Image files through Leptonica: size checks before decoding, conversion into
// TjexImage, PNG encoding and atomic file writes.
#include "ImageIO.h"

#include "PngDecode.h"

#include <leptonica/allheaders.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace jex::tools {

namespace {

// Lets PixPtr free a PIX on every path out of a function, exceptions included. pixDestroy wants
// the address of the pointer and clears it, here only the parameter's copy.
struct PixDeleter {
    void operator()(PIX* P) const { pixDestroy(&P); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// Leptonica reports its own failures on stderr; ours say it better, once.
void QuietLeptonica()
{
    // The static initialiser runs once, even with several threads decoding, so the process-wide
    // Leptonica settings are made a single time. DecodeImage and EncodePng both call this before
    // they use the library.
    static const bool Done = [] {
        setMsgSeverity(L_SEVERITY_NONE);
        // Some readers print through this hook whatever the severity.
        leptSetStderrHandler([](const char*) {});
        l_pngSetReadStrip16To8(1);
        return true;
    }();
    (void)Done;
}

std::string Describe(const std::string& Name)
{
    return Name == "-" ? std::string("standard input") : Name;
}

// Takes the path as the user gave it and runs it through Describe itself. CheckImageSize throws
// with the name as passed, so its caller hands it an already described one.
[[noreturn]] void Fail(const std::string& Name, const std::string& Reason)
{
    throw ToolError(Describe(Name) + ": " + Reason);
}

// Does no bounds check: the caller must know that At + 3 lies inside D. CheckComplete asks for 34
// bytes because its last field occupies bytes 30 to 33.
uint32_t ReadLE32(std::span<const uint8_t> D, size_t At)
{
    return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8 | uint32_t(D[At + 2]) << 16 | uint32_t(D[At + 3]) << 24;
}

// Leptonica fills what is missing from a short binary PNM or BMP instead of
// failing, so the sizes those formats promise are checked here.
void CheckComplete(std::span<const uint8_t> Data, int Format, int W, int H, int Bps, int Spp,
                   const std::string& Name)
{
    if (Format == IFF_BMP && Data.size() >= 34) {
        const uint32_t Offset = ReadLE32(Data, 10);
        const uint32_t Compression = ReadLE32(Data, 30);
        const int Bits = Data[28] | Data[29] << 8;
        if (Compression == 0 && Bits > 0) {
            // BMP rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
            // 31) / 32 = 4 words, 16 bytes. Only uncompressed data has a size that follows from
            // width and height, hence the test of Compression.
            const uint64_t Row = (uint64_t(W) * uint64_t(Bits) + 31) / 32 * 4;
            if (uint64_t(Offset) + Row * uint64_t(H) > Data.size())
                Fail(Name, "truncated image file");
        }
    } else if (Format == IFF_PNM && Data.size() >= 2 && Data[0] == 'P' &&
               (Data[1] == '4' || Data[1] == '5' || Data[1] == '6')) {
        // Header: magic, width, height and (not for P4) maxval, each after
        // white space or comments, then one white-space byte.
        size_t At = 2;
        const int Fields = Data[1] == '4' ? 2 : 3;
        for (int F = 0; F < Fields; ++F) {
            while (At < Data.size()) {
                if (Data[At] == '#') {
                    while (At < Data.size() && Data[At] != '\n')
                        ++At;
                } else if (std::isspace(Data[At])) {
                    ++At;
                } else {
                    break;
                }
            }
            while (At < Data.size() && std::isdigit(Data[At]))
                ++At;
        }
        // Steps over the single white-space byte that ends the header. At may now be one past the
        // end of the data, so the test below compares it with the size before subtracting;
        // otherwise the difference would wrap to a huge number.
        ++At;
        // P4 packs eight pixels into a byte and starts each row on a new one, so 10 pixels take 2
        // bytes. P5 and P6 take one byte a sample, or two when samples are deeper than 8 bits: 10
        // RGB pixels of 8 bits take 30.
        const uint64_t Row = Data[1] == '4' ? (uint64_t(W) + 7) / 8
                                            : uint64_t(W) * uint64_t(Spp) * uint64_t(Bps > 8 ? 2 : 1);
        if (At > Data.size() || Row * uint64_t(H) > Data.size() - At)
            Fail(Name, "truncated image file");
    }
}

PixPtr Decode(std::span<const uint8_t> Data, const std::string& Name)
{
    PIX* P = pixReadMem(Data.data(), Data.size());
    if (!P)
        Fail(Name, "truncated or damaged image file");
    return PixPtr(P);
}

// Expects 8 bits per pixel. The pixel values are copied unchanged and the colour map becomes the
// palette, so an index means the same colour before and after.
std::unique_ptr<TjexImage> FromPalette8(PIX* P)
{
    const int W = pixGetWidth(P), H = pixGetHeight(P);
    auto Image = std::make_unique<TjexImage>();
    Image->SetImageFormat(IF_GREY8);
    Image->SetSize(W, H);
    if (PIXCMAP* Map = pixGetColormap(P)) {
        // Unused indices repeat entry 0: the nearest-colour search lets the
        // lower index win a tie, so they never become the ink index.
        const int Count = pixcmapGetCount(Map);
        for (int I = 0; I < 256; ++I) {
            l_int32 R = 255, G = 255, B = 255;
            pixcmapGetColor(Map, I < Count ? I : 0, &R, &G, &B);
            Image->SetPaletteEntry(I, {uint8_t(R), uint8_t(G), uint8_t(B)});
        }
    } else {
        Image->CreateGreyPalette();
    }
    const l_uint32* Data = pixGetData(P);
    const int Wpl = pixGetWpl(P);
    for (int Y = 0; Y < H; ++Y) {
        const l_uint32* Line = Data + size_t(Y) * size_t(Wpl);
        uint8_t* Out = Image->GetScanLine(Y);
        // Leptonica keeps pixels in 32-bit words with the leftmost in the highest byte. On a
        // little-endian machine that is not memory order, so a plain memcpy of the row would swap
        // pixels within each word.
        for (int X = 0; X < W; ++X)
            Out[X] = uint8_t(GET_DATA_BYTE(Line, X));
    }
    return Image;
}

// Any other image: luminance over white, with a grey palette.
std::unique_ptr<TjexImage> FromOther(PIX* P, const std::string& Name)
{
    PixPtr Rgb(pixConvertTo32(P));
    if (!Rgb)
        Fail(Name, "image could not be converted");
    // With four samples the alpha must be blended away first, or transparent pixels would show
    // whatever colour is stored under them. Setting the count on the converted copy makes the
    // blend use its alpha; 0xffffff00 is white in Leptonica's RGBA order.
    if (pixGetSpp(P) == 4 || pixGetSpp(Rgb.get()) == 4) {
        pixSetSpp(Rgb.get(), 4);
        PixPtr Flat(pixAlphaBlendUniform(Rgb.get(), 0xffffff00));
        if (!Flat)
            Fail(Name, "image could not be converted");
        Rgb = std::move(Flat);
    }
    const int W = pixGetWidth(Rgb.get()), H = pixGetHeight(Rgb.get());
    auto Image = std::make_unique<TjexImage>();
    Image->SetImageFormat(IF_GREY8);
    Image->SetSize(W, H);
    Image->CreateGreyPalette();
    const l_uint32* Data = pixGetData(Rgb.get());
    const int Wpl = pixGetWpl(Rgb.get());
    for (int Y = 0; Y < H; ++Y) {
        const l_uint32* Line = Data + size_t(Y) * size_t(Wpl);
        uint8_t* Out = Image->GetScanLine(Y);
        for (int X = 0; X < W; ++X) {
            l_int32 R = 0, G = 0, B = 0;
            extractRGBValues(Line[X], &R, &G, &B);
            // The weights add up to 256, so the shift divides by their sum, and 128 rounds to
            // nearest. White gives (65280 + 128) >> 8 = 255 and cannot overflow the byte; pure red
            // gives 77.
            Out[X] = uint8_t((77 * R + 150 * G + 29 * B + 128) >> 8);
        }
    }
    return Image;
}

} // namespace

// Reads until end of input, from standard input when the path is "-". That descriptor belongs to
// the process and is left open; one opened here is closed on each way out of the loop.
std::vector<uint8_t> ReadWholeFile(const std::string& Path)
{
    const bool Stdin = Path == "-";
    const int Fd = Stdin ? STDIN_FILENO : ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        Fail(Path, std::strerror(errno));
    struct stat St {};
    if (::fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
        ::close(Fd);
        Fail(Path, "is a directory");
    }
    std::vector<uint8_t> Data;
    // The file size is only a hint that saves reallocations. The loop below stops at end of input
    // and not at this size, so pipes and files that change length while being read work too. St
    // starts zeroed, so a failed fstat just skips the hint.
    if (S_ISREG(St.st_mode) && St.st_size > 0)
        Data.reserve(size_t(St.st_size));
    uint8_t Buffer[65536];
    for (;;) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
        if (N < 0) {
            if (errno == EINTR)
                continue;
            // Saved because close may overwrite errno before the message is built.
            const int Error = errno;
            if (!Stdin)
                ::close(Fd);
            Fail(Path, std::strerror(Error));
        }
        if (N == 0)
            break;
        Data.insert(Data.end(), Buffer, Buffer + N);
    }
    if (!Stdin)
        ::close(Fd);
    return Data;
}

// Meant to run on the sizes from a header, before any pixel memory is allocated. Non-positive
// sizes are refused first, as the casts to unsigned below would turn a negative one into a huge
// number.
void CheckImageSize(const std::string& Name, int64_t W, int64_t H)
{
    if (W <= 0 || H <= 0)
        throw ToolError(Name + ": image has no pixels");
    const uint64_t Pixels = uint64_t(W) * uint64_t(H);
    if (Pixels > MaxImagePixels)
        throw ToolError(Name + ": image too large (" + std::to_string(W) + "x" + std::to_string(H) +
                        " pixels, at most " + std::to_string(MaxImagePixels / 1000000) + " million)");
    // Decoding holds up to four bytes a pixel beside the one of the result.
    const long Pages = ::sysconf(_SC_PHYS_PAGES), PageSize = ::sysconf(_SC_PAGESIZE);
    // At five bytes a pixel, 20 million pixels need 100 million bytes of physical memory. sysconf
    // gives -1 for a value it cannot tell, and the test is then left out.
    if (Pages > 0 && PageSize > 0 && Pixels * 5 > uint64_t(Pages) * uint64_t(PageSize))
        throw ToolError(Name + ": image too large for the memory of this machine (" + std::to_string(W) + "x" +
                        std::to_string(H) + " pixels)");
}

// Chooses the decoder by the first bytes and never by the file name. PNG goes to DecodePng; BMP
// and PNM have their header read, then their size and completeness checked, and only then are
// their pixels decoded.
std::unique_ptr<TjexImage> DecodeImage(std::span<const uint8_t> Data, const std::string& Path)
{
    QuietLeptonica();
    const std::string Name = Describe(Path);
    if (Data.empty())
        Fail(Path, "empty file");
    if (IsPng(Data))
        return DecodePng(Data, Name);
    auto Starts = [&](const char* Magic, size_t N) {
        return Data.size() >= N && std::memcmp(Data.data(), Magic, N) == 0;
    };
    const bool Bmp = Starts("BM", 2);
    const bool Pnm = Data.size() >= 2 && Data[0] == 'P' && Data[1] >= '1' && Data[1] <= '6';
    if (!Bmp && !Pnm) {
        // The decoders of other formats print to standard error and may hand
        // on part of a damaged file, so they are named but not taken.
        if (Starts("II*\0", 4) || Starts("MM\0*", 4) || Starts("\xff\xd8\xff", 3) || Starts("GIF8", 4) ||
            (Starts("RIFF", 4) && Data.size() >= 12 && std::memcmp(Data.data() + 8, "WEBP", 4) == 0))
            Fail(Path, "unsupported image format; convert it to PNG, PNM or BMP");
        Fail(Path, "not an image file (PNG, PNM or BMP)");
    }
    const char* Kind = Bmp ? "BMP" : "PNM";
    l_int32 Format = 0, W = 0, H = 0, Bps = 0, Spp = 0, Cmap = 0;
    if (pixReadHeaderMem(Data.data(), Data.size(), &Format, &W, &H, &Bps, &Spp, &Cmap) != 0 ||
        (Format != IFF_BMP && Format != IFF_PNM))
        Fail(Path, std::string("truncated or damaged ") + Kind + " file");
    CheckImageSize(Name, W, H);
    CheckComplete(Data, Format, W, H, Bps, Spp, Path);

    PixPtr P = Decode(Data, Path);
    // The limits were checked against the header, so a decoded picture of another size is refused.
    if (pixGetWidth(P.get()) != W || pixGetHeight(P.get()) != H)
        Fail(Path, std::string("damaged ") + Kind + " file");
    // Images of 8 bits without alpha keep their indices and palette; other depths, such as 1 or 32
    // bits, are turned into grey.
    if (pixGetDepth(P.get()) == 8 && pixGetSpp(P.get()) != 4)
        return FromPalette8(P.get());
    return FromOther(P.get(), Path);
}

std::unique_ptr<TjexImage> LoadImageFile(const std::string& Path)
{
    const auto Data = ReadWholeFile(Path);
    return DecodeImage(Data, Path);
}

// A grey image is written as 8-bit indices with its palette as colour map, colour images through a
// 32-bit PIX. IF_RGBA32 keeps its alpha, IF_RGB24 is written as three samples.
std::vector<uint8_t> EncodePng(const TjexImage& Image)
{
    QuietLeptonica();
    const int W = Image.GetWidth(), H = Image.GetHeight();
    if (W <= 0 || H <= 0)
        throw ToolError("cannot write an image without pixels");
    const TjexImageFormat Format = Image.GetImageFormat();
    PixPtr P(pixCreate(W, H, Format == IF_GREY8 ? 8 : 32));
    if (!P)
        throw std::bad_alloc();
    l_uint32* Data = pixGetData(P.get());
    const int Wpl = pixGetWpl(P.get());
    if (Format == IF_GREY8) {
        PIXCMAP* Map = pixcmapCreate(8);
        for (const auto& E : Image.Palette())
            pixcmapAddColor(Map, E.Red, E.Green, E.Blue);
        pixSetColormap(P.get(), Map);
        for (int Y = 0; Y < H; ++Y) {
            const uint8_t* In = Image.GetScanLine(Y);
            l_uint32* Line = Data + size_t(Y) * size_t(Wpl);
            for (int X = 0; X < W; ++X)
                SET_DATA_BYTE(Line, X, In[X]);
        }
    } else if (Format == IF_RGB24 || Format == IF_RGBA32) {
        const int Bytes = TjexImage::BytesPerPixel(Format);
        pixSetSpp(P.get(), Format == IF_RGBA32 ? 4 : 3);
        for (int Y = 0; Y < H; ++Y) {
            const uint8_t* In = Image.GetScanLine(Y);
            l_uint32* Line = Data + size_t(Y) * size_t(Wpl);
            for (int X = 0; X < W; ++X) {
                const uint8_t* Px = In + size_t(X) * size_t(Bytes);
                const uint8_t A = Format == IF_RGBA32 ? Px[3] : 255;
                // The scan lines hold blue, green, red and then alpha, while composeRGBAPixel
                // takes red first.
                composeRGBAPixel(Px[2], Px[1], Px[0], A, Line + X);
            }
        }
    } else {
        throw ToolError("cannot write an image of this format");
    }
    l_uint8* Bytes = nullptr;
    size_t Size = 0;
    if (pixWriteMemPng(&Bytes, &Size, P.get(), 0.0f) != 0 || !Bytes)
        throw ToolError("PNG encoding failed");
    // The encoder allocated the buffer, so its bytes are copied out and it is given back with
    // lept_free, Leptonica's own release function.
    std::vector<uint8_t> Out(Bytes, Bytes + Size);
    lept_free(Bytes);
    return Out;
}

// The whole PNG is encoded before the target is touched, so a failed encoding leaves an existing
// file as it was.
void SavePng(const TjexImage& Image, const std::string& Path)
{
    const auto Bytes = EncodePng(Image);
    WriteFileAtomically(Path, Bytes);
}

// Writes a temporary file beside the target and renames it over the target, so a reader sees
// either the old content or the complete new one. Being in the same directory keeps both on one
// file system, which rename needs. For "-" the bytes go straight to standard output.
void WriteFileAtomically(const std::string& Path, std::span<const uint8_t> Data)
{
    auto WriteAll = [&](int Fd) {
        size_t Done = 0;
        // write may take only part of the data, so the loop goes on from where it stopped; a
        // signal before any byte was taken just repeats the call.
        while (Done < Data.size()) {
            const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
            if (N < 0 && errno == EINTR)
                continue;
            if (N <= 0)
                return false;
            Done += size_t(N);
        }
        return true;
    };
    if (Path == "-") {
        if (!WriteAll(STDOUT_FILENO))
            Fail(Path, std::string("write failed: ") + std::strerror(errno));
        return;
    }
    if (Path.empty())
        throw ToolError("empty output file name");
    std::string Temp = Path + ".tmpXXXXXX";
    const int Fd = ::mkstemp(Temp.data());
    if (Fd < 0)
        Fail(Path, std::string("cannot create: ") + std::strerror(errno));
    // mkstemp makes the file 0600; give it what a new file would get.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    struct stat Existing {};
    // A file being replaced passes on its permission bits. A new one gets the usual default: with
    // a umask of 022 that is 0644.
    const mode_t Mode = ::stat(Path.c_str(), &Existing) == 0 ? (Existing.st_mode & 07777) : (0666 & ~Mask);
    ::fchmod(Fd, Mode);
    // fsync comes before the rename so that a crash cannot leave the final name on a file whose
    // data never reached the disk.
    const bool Ok = WriteAll(Fd) && ::fsync(Fd) == 0;
    const int Error = errno;
    // close stands first in the condition so that it runs even after a failed write.
    if (::close(Fd) != 0 || !Ok) {
        ::unlink(Temp.c_str());
        Fail(Path, std::string("write failed: ") + std::strerror(Ok ? errno : Error));
    }
    if (::rename(Temp.c_str(), Path.c_str()) != 0) {
        const int E = errno;
        ::unlink(Temp.c_str());
        Fail(Path, std::string("cannot replace: ") + std::strerror(E));
    }
}

} // namespace jex::tools
