// Image files: choosing the decoder by the first bytes and the size checks
// shared by the decoders (FileRead.cpp and FileWrite.cpp read and write the
// files).
#include "jexImageIO.h"

#include "BmpDecode.h"
#include "JpegDecode.h"
#include "PngDecode.h"
#include "PnmDecode.h"
#include "TiffDecode.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace jex::io {

namespace {

std::string Describe(const std::string& Name)
{
    return Name == "-" ? std::string("standard input") : Name;
}

// Describes Name itself, so callers pass the path as they got it, with "-" still standing for
// standard input.
[[noreturn]] void Fail(const std::string& Name, const std::string& Reason)
{
    throw FileError(Describe(Name) + ": " + Reason);
}

} // namespace

namespace {

// The innermost watch of this thread, or null. A watch hears only of sizes checked on the thread
// that made it.
thread_local DecodeWatch* CurrentWatch = nullptr;

// Thrown by ProbeImageSize's watch: not a FileError, so that no decoder takes
// it for a failure of its own.
struct SizeFound {
    ImageSize Size;
};

} // namespace

// Watches nest like a stack: FPrevious takes the outer watch before the body replaces it, and the
// destructor puts it back. They must therefore end in reverse order of their making, on the same
// thread.
DecodeWatch::DecodeWatch(std::function<void(int64_t W, int64_t H)> OnSize)
    : FOnSize(std::move(OnSize)), FPrevious(CurrentWatch)
{
    CurrentWatch = this;
}

DecodeWatch::~DecodeWatch()
{
    CurrentWatch = FPrevious;
}

// Runs the ordinary decoder and leaves it by an exception as soon as CheckImageSize accepts the
// size, before the pixels are decoded. The result is empty when the prefix ends too early for
// that, the format is not read, or the size is refused.
std::optional<ImageSize> ProbeImageSize(std::span<const uint8_t> Prefix, const std::string& Name)
{
    try {
        const DecodeWatch Watch([](int64_t W, int64_t H) { throw SizeFound{{W, H}}; });
        DecodeImage(Prefix, Name);
    } catch (const SizeFound& Found) {
        return Found.Size;
    } catch (const FileError&) {
    }
    return std::nullopt;
}

void CheckImageSize(const std::string& Name, int64_t W, int64_t H)
{
    if (W <= 0 || H <= 0)
        throw FileError(Name + ": image has no pixels");
    // Both factors are above zero here, so the casts to unsigned keep their values.
    const uint64_t Pixels = uint64_t(W) * uint64_t(H);
    if (Pixels > MaxImagePixels)
        throw FileError(Name + ": image too large (" + std::to_string(W) + "x" + std::to_string(H) +
                        " pixels, at most " + std::to_string(MaxImagePixels / 1000000) + " million)");
    // Decoding holds up to four bytes a pixel beside the one of the result.
    const long Pages = ::sysconf(_SC_PHYS_PAGES), PageSize = ::sysconf(_SC_PAGESIZE);
    // Five bytes a pixel: 100 million pixels need 500 million bytes of physical memory. The test
    // is skipped when sysconf cannot tell.
    if (Pages > 0 && PageSize > 0 && Pixels * 5 > uint64_t(Pages) * uint64_t(PageSize))
        throw FileError(Name + ": image too large for the memory of this machine (" + std::to_string(W) + "x" +
                        std::to_string(H) + " pixels)");
    // Comes last, so a watch sees only sizes that passed every check. It may throw through the
    // decoder that called.
    if (CurrentWatch)
        CurrentWatch->FOnSize(W, H);
}

void DecodeImagePages(std::span<const uint8_t> Data, const std::string& Path, const PageHandler& OnPage)
{
    const std::string Name = Describe(Path);
    if (Data.empty())
        Fail(Path, "empty file");
    // TIFF alone gets the handler itself, as it can hold several pages; the other formats yield
    // one page, handed over below as page 0 of 1.
    if (IsTiff(Data))
        return DecodeTiffPages(Data, Name, OnPage);
    std::unique_ptr<TjexImage> Page;
    if (IsPng(Data))
        Page = DecodePng(Data, Name);
    else if (IsPnm(Data))
        Page = DecodePnm(Data, Name);
    else if (IsBmp(Data))
        Page = DecodeBmp(Data, Name);
    else if (IsJpeg(Data))
        Page = DecodeJpeg(Data, Name);
    // Still null when no signature matched; what follows only chooses the message to fail with.
    if (Page) {
        OnPage(std::move(Page), 0, 1);
        return;
    }
    auto Starts = [&](const char* Magic, size_t N) {
        return Data.size() >= N && std::memcmp(Data.data(), Magic, N) == 0;
    };
    // Formats known by their signature but not read here are called what
    // they are, not damaged files.
    struct Known {
        const char* Magic;
        // Given explicitly because a signature may contain zero bytes, where strlen would stop.
        size_t Size;
        const char* Format;
    };
    static const Known Others[] = {{"GIF87a", 6, "GIF"},
                                   {"GIF89a", 6, "GIF"},
                                   {"\x00\x00\x00\x0cjP  \r\n\x87\n", 12, "JPEG 2000"},
                                   {"\xff\x4f\xff\x51", 4, "JPEG 2000"},
                                   {"%PDF-", 5, "PDF"}};
    for (const auto& K : Others)
        if (Starts(K.Magic, K.Size))
            Fail(Path, std::string("unsupported image format (") + K.Format + "); convert it to PNG, TIFF or JPEG");
    // RIFF is a container for other kinds of data too; the type at byte 8, after the four length
    // bytes, tells WebP apart.
    if (Starts("RIFF", 4) && Data.size() >= 12 && std::memcmp(Data.data() + 8, "WEBP", 4) == 0)
        Fail(Path, "unsupported image format (WebP); convert it to PNG, TIFF or JPEG");
    if (Data.size() >= 12 && std::memcmp(Data.data() + 4, "ftyp", 4) == 0)
        Fail(Path, "unsupported image format (HEIF or AVIF); convert it to PNG, TIFF or JPEG");
    Fail(Path, "not an image file (PNG, PNM, PAM, BMP, JPEG or TIFF)");
}

void LoadImagePages(const std::string& Path, const PageHandler& OnPage, const InputLimit& Limit)
{
    const auto Data = ReadWholeFile(Path, Limit);
    DecodeImagePages(Data, Path, OnPage);
}

std::unique_ptr<TjexImage> DecodeImage(std::span<const uint8_t> Data, const std::string& Path)
{
    // The first page is kept; the ones after it are not decoded at all.
    std::unique_ptr<TjexImage> First;
    DecodeImagePages(Data, Path, [&](std::unique_ptr<TjexImage> Page, size_t, size_t) {
        First = std::move(Page);
        return false;
    });
    // Null when the handler was never called.
    if (!First)
        Fail(Path, "the file holds no image");
    return First;
}

std::unique_ptr<TjexImage> LoadImageFile(const std::string& Path, const InputLimit& Limit)
{
    const auto Data = ReadWholeFile(Path, Limit);
    return DecodeImage(Data, Path);
}

void SavePng(const TjexImage& Image, const std::string& Path)
{
    // Encoded completely before the target is touched, so a failure here leaves an existing file
    // as it was.
    const auto Bytes = EncodePng(Image);
    WriteFileAtomically(Path, Bytes);
}

} // namespace jex::io
