// Fixtures of the decoder tests, made in code: a small page of ink and
// ground, files of it written by libtiff and libjpeg themselves and BMPs
// laid out byte by byte, and a capture of standard error around a decode.
#pragma once

#include "jexImageIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace jex::imagetest {

// Which pixels of a page are ink; sides that are no multiple of 4 or 8, so
// that row padding and packing matter.
struct Page {
    int W = 37, H = 23;
    int Seed = 0;
    bool Ink(int X, int Y) const { return ((X + Seed) / 3 + Y / 2) % 3 == 0; }
};

// Luminance of a decoded pixel through the image's palette.
inline int Luma(const TjexImage& Image, int X, int Y)
{
    const auto& E = Image.Palette()[Image.GetScanLine(Y)[X]];
    return (77 * E.Red + 150 * E.Green + 29 * E.Blue + 128) >> 8;
}

// Pixels whose luminance is on the wrong side of mid-grey: ink must be dark,
// ground light.
inline int WrongPixels(const TjexImage& Image, const Page& P)
{
    if (Image.GetWidth() != P.W || Image.GetHeight() != P.H)
        return P.W * P.H;
    int Wrong = 0;
    for (int Y = 0; Y < P.H; ++Y)
        for (int X = 0; X < P.W; ++X)
            Wrong += (Luma(Image, X, Y) < 128) != P.Ink(X, Y);
    return Wrong;
}

// Every page DecodeImagePages hands on, or the message it threw.
struct Decoded {
    std::vector<std::unique_ptr<TjexImage>> Pages;
    std::vector<size_t> Counts;
    std::string Error;
    std::string Stderr; // what was printed on file descriptor 2 meanwhile
};

inline Decoded DecodeAll(const std::vector<uint8_t>& Bytes, const std::string& Name = "page")
{
    Decoded D;
    std::fflush(stderr);
    FILE* Capture = std::tmpfile();
    const int Saved = ::dup(2);
    ::dup2(::fileno(Capture), 2);
    try {
        io::DecodeImagePages(Bytes, Name, [&](std::unique_ptr<TjexImage> P, size_t Index, size_t Count) {
            EXPECT_EQ(Index, D.Pages.size());
            D.Pages.push_back(std::move(P));
            D.Counts.push_back(Count);
            return true;
        });
    } catch (const io::FileError& E) {
        D.Error = E.what();
    }
    std::fflush(stderr);
    ::dup2(Saved, 2);
    ::close(Saved);
    std::rewind(Capture);
    char Buffer[4096];
    size_t N = 0;
    while ((N = std::fread(Buffer, 1, sizeof Buffer, Capture)) > 0)
        D.Stderr.append(Buffer, N);
    std::fclose(Capture);
    return D;
}

// Bytes decode to one page of P, without a word on standard error.
inline void ExpectOnePage(const std::vector<uint8_t>& Bytes, const Page& P, const std::string& Kind)
{
    const auto D = DecodeAll(Bytes);
    ASSERT_EQ(D.Error, "") << Kind;
    ASSERT_EQ(D.Pages.size(), 1u) << Kind;
    EXPECT_EQ(D.Counts[0], 1u) << Kind;
    EXPECT_EQ(WrongPixels(*D.Pages[0], P), 0) << Kind;
    EXPECT_EQ(D.Stderr, "") << Kind;
}

// Bytes, read under the name File, are refused with one line holding
// Reason, once PagesBefore pages were handed on, without a word on
// standard error.
inline void ExpectRefused(const std::vector<uint8_t>& Bytes, const std::string& File, const std::string& Reason,
                          const std::string& Case, size_t PagesBefore = 0)
{
    const auto D = DecodeAll(Bytes, File);
    EXPECT_NE(D.Error.find(Reason), std::string::npos) << Case << ": " << D.Error;
    EXPECT_EQ(D.Pages.size(), PagesBefore) << Case;
    EXPECT_EQ(D.Error.find('\n'), std::string::npos) << Case;
    EXPECT_EQ(D.Stderr, "") << Case;
}

inline std::vector<uint8_t> ReadBytes(const std::string& Path)
{
    return io::ReadWholeFile(Path);
}

// A scratch file name of the test's own, removed when it goes.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& Suffix)
    {
        std::string T = testing::TempDir() + "jex-imageio-XXXXXX" + Suffix;
        const int Fd = ::mkstemps(T.data(), int(Suffix.size()));
        if (Fd >= 0)
            ::close(Fd);
        FPath = T;
    }
    ~ScratchFile() { ::unlink(FPath.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Little-endian byte writers for the BMP layouts.
inline void Le16(std::vector<uint8_t>& B, uint32_t V)
{
    B.push_back(uint8_t(V));
    B.push_back(uint8_t(V >> 8));
}
inline void Le32(std::vector<uint8_t>& B, uint32_t V)
{
    Le16(B, V & 0xFFFF);
    Le16(B, V >> 16);
}

} // namespace jex::imagetest
