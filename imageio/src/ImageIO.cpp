// Image files: reading whole files, choosing the decoder by the first bytes,
// size checks shared by the decoders, and atomic file writes.
#include "jexImageIO.h"

#include "BmpDecode.h"
#include "JpegDecode.h"
#include "PngDecode.h"
#include "PnmDecode.h"
#include "TiffDecode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jex::io {

namespace {

std::string Describe(const std::string& Name)
{
    return Name == "-" ? std::string("standard input") : Name;
}

[[noreturn]] void Fail(const std::string& Name, const std::string& Reason)
{
    throw FileError(Describe(Name) + ": " + Reason);
}

} // namespace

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
    if (S_ISREG(St.st_mode) && St.st_size > 0)
        Data.reserve(size_t(St.st_size));
    uint8_t Buffer[65536];
    for (;;) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
        if (N < 0) {
            if (errno == EINTR)
                continue;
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

void CheckImageSize(const std::string& Name, int64_t W, int64_t H)
{
    if (W <= 0 || H <= 0)
        throw FileError(Name + ": image has no pixels");
    const uint64_t Pixels = uint64_t(W) * uint64_t(H);
    if (Pixels > MaxImagePixels)
        throw FileError(Name + ": image too large (" + std::to_string(W) + "x" + std::to_string(H) +
                        " pixels, at most " + std::to_string(MaxImagePixels / 1000000) + " million)");
    // Decoding holds up to four bytes a pixel beside the one of the result.
    const long Pages = ::sysconf(_SC_PHYS_PAGES), PageSize = ::sysconf(_SC_PAGESIZE);
    if (Pages > 0 && PageSize > 0 && Pixels * 5 > uint64_t(Pages) * uint64_t(PageSize))
        throw FileError(Name + ": image too large for the memory of this machine (" + std::to_string(W) + "x" +
                        std::to_string(H) + " pixels)");
}

void DecodeImagePages(std::span<const uint8_t> Data, const std::string& Path, const PageHandler& OnPage)
{
    const std::string Name = Describe(Path);
    if (Data.empty())
        Fail(Path, "empty file");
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
    if (Starts("RIFF", 4) && Data.size() >= 12 && std::memcmp(Data.data() + 8, "WEBP", 4) == 0)
        Fail(Path, "unsupported image format (WebP); convert it to PNG, TIFF or JPEG");
    if (Data.size() >= 12 && std::memcmp(Data.data() + 4, "ftyp", 4) == 0)
        Fail(Path, "unsupported image format (HEIF or AVIF); convert it to PNG, TIFF or JPEG");
    Fail(Path, "not an image file (PNG, PNM, PAM, BMP, JPEG or TIFF)");
}

void LoadImagePages(const std::string& Path, const PageHandler& OnPage)
{
    const auto Data = ReadWholeFile(Path);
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
    if (!First)
        Fail(Path, "the file holds no image");
    return First;
}

std::unique_ptr<TjexImage> LoadImageFile(const std::string& Path)
{
    const auto Data = ReadWholeFile(Path);
    return DecodeImage(Data, Path);
}

void SavePng(const TjexImage& Image, const std::string& Path)
{
    const auto Bytes = EncodePng(Image);
    WriteFileAtomically(Path, Bytes);
}

void WriteFileAtomically(const std::string& Path, std::span<const uint8_t> Data)
{
    auto WriteAll = [&](int Fd) {
        size_t Done = 0;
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
        throw FileError("empty output file name");
    std::string Temp = Path + ".tmpXXXXXX";
    const int Fd = ::mkstemp(Temp.data());
    if (Fd < 0)
        Fail(Path, std::string("cannot create: ") + std::strerror(errno));
    // mkstemp makes the file 0600; give it what a new file would get.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    struct stat Existing {};
    const mode_t Mode = ::stat(Path.c_str(), &Existing) == 0 ? (Existing.st_mode & 07777) : (0666 & ~Mask);
    ::fchmod(Fd, Mode);
    const bool Ok = WriteAll(Fd) && ::fsync(Fd) == 0;
    const int Error = errno;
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

} // namespace jex::io
