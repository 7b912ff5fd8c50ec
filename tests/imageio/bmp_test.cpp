// BMP through MagickCore: the kinds programs write (ImageMagick's RLE8 by
// default, RLE4, bit fields, top-down rows, OS/2 headers), laid out here
// byte by byte; a damaged body or a header promising more than the file
// holds is refused; nothing is printed.
#include "ImageFixtures.h"

using namespace jex::imagetest;

namespace {

// Written unchanged into the header's compression field, so the numbers have to stay those of the
// BMP format.
constexpr uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3;

// The tests fill this by position and leave trailing fields at their defaults, so the order of the
// fields matters.
struct BmpKind {
    std::string Name;
    uint32_t InfoSize = 40; // 12 and 64: OS/2 1.x and 2.x
    uint16_t Bits = 8;
    uint32_t Compression = Rgb;
    // Needs a header other than the 12-byte one, which has no signed height to mark the row order.
    bool TopDown = false;
};

// Palette of the paletted kinds: white ground, dark blue ink, then greys.
constexpr uint8_t Ground = 0, Ink = 1;

uint8_t IndexAt(const Page& P, int X, int Y)
{
    return P.Ink(X, Y) ? Ink : Ground;
}

// One row of RLE8 or RLE4: runs of one index where they repeat, absolute
// runs of three and more where they do not.
void EncodeRow(std::vector<uint8_t>& B, const std::vector<uint8_t>& Row, bool Four)
{
    size_t X = 0;
    while (X < Row.size()) {
        size_t Run = 1;
        // The run length has to fit one byte, hence the stop at 255; a longer run continues as a
        // new one.
        while (X + Run < Row.size() && Row[X + Run] == Row[X] && Run < 255)
            ++Run;
        if (Run >= 2) {
            B.push_back(uint8_t(Run));
            B.push_back(Four ? uint8_t(Row[X] << 4 | Row[X]) : Row[X]);
            X += Run;
            continue;
        }
        size_t Literal = 1; // up to the next pair of equal indices
        while (X + Literal < Row.size() && Literal < 255 &&
               !(X + Literal + 1 < Row.size() && Row[X + Literal] == Row[X + Literal + 1]))
            ++Literal;
        // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and a position
        // jump, so one or two single pixels are written as runs of length 1 instead.
        if (Literal < 3) {
            for (size_t I = 0; I < Literal; ++I) {
                B.push_back(1);
                B.push_back(Four ? uint8_t(Row[X + I] << 4 | Row[X + I]) : Row[X + I]);
            }
        } else {
            B.push_back(0);
            B.push_back(uint8_t(Literal));
            size_t Bytes = 0;
            // RLE4 packs two indices to a byte with the first in the high half; an odd last one
            // gets a zero low half. Indices 1 0 1 become 10 10 in RLE4, and 01 00 01 plus a
            // padding byte in RLE8.
            for (size_t I = 0; I < Literal; I += Four ? 2 : 1, ++Bytes)
                B.push_back(Four ? uint8_t(Row[X + I] << 4 | (I + 1 < Literal ? Row[X + I + 1] : 0)) : Row[X + I]);
            if (Bytes % 2) // absolute runs end on a 16-bit boundary
                B.push_back(0);
        }
        X += Literal;
    }
    B.push_back(0); // end of line
    B.push_back(0);
}

// Builds the info header, palette and pixel body separately, because the file header in front of
// them needs their sizes.
std::vector<uint8_t> WriteBmp(const BmpKind& K, const Page& P)
{
    const bool Os2v1 = K.InfoSize == 12;
    const bool Paletted = K.Bits <= 8;
    const uint32_t Colours = Paletted ? (1u << K.Bits) : 0;
    std::vector<uint8_t> Info;
    Le32(Info, K.InfoSize);
    if (Os2v1) {
        Le16(Info, uint32_t(P.W));
        Le16(Info, uint32_t(P.H));
        Le16(Info, 1);
        Le16(Info, K.Bits);
    } else {
        Le32(Info, uint32_t(P.W));
        // A negative height marks rows stored top-down: -23 is written as 0xFFFFFFE9.
        Le32(Info, uint32_t(K.TopDown ? -P.H : P.H));
        Le16(Info, 1);
        Le16(Info, K.Bits);
        Le32(Info, K.Compression);
        Le32(Info, 0); // image size: may be 0 when uncompressed
        Le32(Info, 2835);
        Le32(Info, 2835);
        Le32(Info, Colours);
        Le32(Info, 0);
        if (K.Compression == BitFields) {
            // Masks 5-6-5 or 8-8-8-8: in a larger header its own fields, after
            // the 40-byte one three more words.
            Le32(Info, K.Bits == 16 ? 0xF800 : 0x00FF0000);
            Le32(Info, K.Bits == 16 ? 0x07E0 : 0x0000FF00);
            Le32(Info, K.Bits == 16 ? 0x001F : 0x000000FF);
            if (K.InfoSize > 40)
                Le32(Info, K.Bits == 16 ? 0 : 0xFF000000);
        }
        // The maximum keeps the three mask words after a 40-byte header, 52 bytes in all, from
        // being cut off; a 108-byte header is filled up from 56.
        Info.resize(std::max<size_t>(Info.size(), K.InfoSize), 0); // colour space fields of a larger header
    }
    std::vector<uint8_t> Palette;
    const uint8_t Entries[4][3] = {{255, 255, 255}, {120, 20, 20}, {128, 128, 128}, {200, 200, 200}};
    for (uint32_t I = 0; I < Colours; ++I) {
        // Indices above 3 repeat the last grey, so the palette has its full 2, 16 or 256 entries.
        const auto* E = Entries[std::min<uint32_t>(I, 3)];
        Palette.insert(Palette.end(), {E[0], E[1], E[2]}); // blue, green, red
        if (!Os2v1)
            Palette.push_back(0);
    }
    std::vector<uint8_t> Body;
    for (int R = 0; R < P.H; ++R) {
        const int Y = K.TopDown ? R : P.H - 1 - R;
        std::vector<uint8_t> Indices(size_t(P.W));
        for (int X = 0; X < P.W; ++X)
            Indices[size_t(X)] = IndexAt(P, X, Y);
        if (K.Compression == Rle8 || K.Compression == Rle4) {
            EncodeRow(Body, Indices, K.Compression == Rle4);
            continue;
        }
        // Rows are padded to whole 32-bit words: 37 pixels take 40 bytes at 8 bits, 112 at 24 and
        // 8 at 1.
        std::vector<uint8_t> Row((size_t(P.W) * K.Bits + 31) / 32 * 4, 0);
        for (int X = 0; X < P.W; ++X) {
            const bool IsInk = P.Ink(X, Y);
            if (Paletted) {
                const size_t Bit = size_t(X) * K.Bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, X = 3 starts at bit 12,
                // so it lands in byte 1 with shift 0.
                Row[Bit / 8] |= uint8_t(Indices[size_t(X)] << (8 - K.Bits - int(Bit % 8)));
            } else if (K.Bits == 16) { // 5-6-5 with bit fields, else 5-5-5
                // Both ink values are red 7 of 31, with the red field one bit higher in 5-6-5;
                // that is dark enough to count as ink.
                const uint16_t V = IsInk ? (K.Compression == BitFields ? 0x3800 : 0x1C00) : 0xFFFF;
                Row[size_t(X) * 2] = uint8_t(V), Row[size_t(X) * 2 + 1] = uint8_t(V >> 8);
            } else {
                uint8_t* Px = &Row[size_t(X) * K.Bits / 8];
                Px[0] = IsInk ? 20 : 255, Px[1] = IsInk ? 20 : 255, Px[2] = IsInk ? 120 : 255;
                if (K.Bits == 32)
                    Px[3] = 255;
            }
        }
        Body.insert(Body.end(), Row.begin(), Row.end());
    }
    if (K.Compression == Rle8 || K.Compression == Rle4) {
        Body.push_back(0); // end of bitmap
        Body.push_back(1);
    }
    std::vector<uint8_t> File = {'B', 'M'};
    // 14 is the size of the file header itself. An 8-bit image with a 40-byte header starts its
    // pixels at 14 + 40 + 1024 = 1078.
    const uint32_t Offset = uint32_t(14 + Info.size() + Palette.size());
    Le32(File, uint32_t(Offset + Body.size()));
    Le32(File, 0);
    Le32(File, Offset);
    File.insert(File.end(), Info.begin(), Info.end());
    File.insert(File.end(), Palette.begin(), Palette.end());
    File.insert(File.end(), Body.begin(), Body.end());
    return File;
}

TEST(Bmp, EveryKindDecodes)
{
    const std::vector<BmpKind> Kinds = {
        {"rle8", 40, 8, Rle8},
        {"rle8-v5-header", 124, 8, Rle8},
        {"rle4", 40, 4, Rle4},
        {"palette8-top-down", 40, 8, Rgb, true},
        {"palette1", 40, 1},
        {"palette4", 40, 4},
        {"palette8", 40, 8},
        {"rgb16-555", 40, 16},
        {"bitfields16-565", 40, 16, BitFields},
        {"bitfields32-v4-header", 108, 32, BitFields},
        {"rgb24", 40, 24},
        {"rgb24-top-down", 40, 24, Rgb, true},
        {"rgb32", 40, 32},
        {"os2-v1-palette8", 12, 8},
        {"os2-v1-palette1", 12, 1},
        {"os2-v1-rgb24", 12, 24},
        {"os2-v2-palette8", 64, 8},
    };
    for (const auto& K : Kinds)
        ExpectOnePage(WriteBmp(K, Page{}), Page{}, K.Name);
}

TEST(Bmp, APaletteImageKeepsItsPalette)
{
    const Page P;
    for (const uint32_t Compression : {Rgb, Rle8}) {
        // Checks the stored index as well as the colour, so a decoder that renumbers the palette
        // fails here even if the picture looks right.
        const auto D = DecodeAll(WriteBmp({"palette", 40, 8, Compression}, P));
        ASSERT_EQ(D.Pages.size(), 1u) << D.Error;
        const auto& Image = *D.Pages[0];
        EXPECT_EQ(Image.Palette()[Ink], (jex::TjexPaletteEntry{20, 20, 120})) << Compression;
        EXPECT_EQ(Image.GetScanLine(0)[0], P.Ink(0, 0) ? Ink : Ground) << Compression;
    }
}

TEST(Bmp, BytesAfterThePixelsLoseNothing)
{
    for (const uint32_t Compression : {Rgb, Rle8}) {
        auto Bytes = WriteBmp({"padded", 40, 8, Compression}, Page{});
        Bytes.resize(Bytes.size() + 100, 0x55); // beyond the size the header gives
        ExpectOnePage(Bytes, Page{}, Compression == Rgb ? "palette8 + 100" : "rle8 + 100");
    }
}

TEST(Bmp, DamageAndShortBodiesAreRefused)
{
    // Large enough that half a file ends among the pixels: the RLE8 file has 3320 bytes, and 1660
    // is past the palette's end at 1078.
    const Page P{120, 40};
    const auto Rle = WriteBmp({"rle8", 40, 8, Rle8}, P);
    const auto Plain = WriteBmp({"rgb24", 40, 24}, P);
    auto Cut = [](std::vector<uint8_t> B, size_t Keep, bool FixSize) {
        B.resize(Keep);
        // The size field is four little-endian bytes at offset 2.
        if (FixSize) // a file whose own size field agrees with the cut
            for (int I = 0; I < 4; ++I)
                B[2 + size_t(I)] = uint8_t(Keep >> (8 * I));
        return B;
    };
    // Overwrites in place, so At plus the new bytes must lie within the file.
    auto Patched = [](std::vector<uint8_t> B, size_t At, std::vector<uint8_t> Bytes) {
        std::copy(Bytes.begin(), Bytes.end(), B.begin() + std::ptrdiff_t(At));
        return B;
    };
    struct Case {
        std::string Name;
        std::vector<uint8_t> Bytes;
        std::string Reason;
    };
    // Offsets count from the file start: 14 is the info header's size, 18 the width, 22 the
    // height, 28 the bits per pixel. In the huge case 40 9C 00 00 is 40000 for both sides.
    const std::vector<Case> Cases = {
        {"rle-cut", Cut(Rle, Rle.size() / 2, false), "page.bmp: truncated"},
        {"rle-cut-size-fixed", Cut(Rle, Rle.size() / 2, true), "page.bmp: truncated"},
        {"plain-cut", Cut(Plain, Plain.size() / 2, true), "page.bmp: truncated"},
        {"header-cut", Cut(Plain, 20, false), "page.bmp: truncated BMP file"},
        {"signature-only", {'B', 'M'}, "page.bmp: truncated BMP file"},
        {"zero-bits", Patched(Plain, 28, {0, 0}), "page.bmp: damaged BMP file"},
        {"odd-header-size", Patched(Plain, 14, {7, 0, 0, 0}), "page.bmp: damaged BMP file"},
        {"huge", Patched(Plain, 18, {0x40, 0x9C, 0, 0, 0x40, 0x9C, 0, 0}), "page.bmp: image too large"},
        {"no-pixels", Patched(Plain, 18, {0, 0, 0, 0}), "page.bmp: image has no pixels"},
    };
    for (const auto& C : Cases)
        ExpectRefused(C.Bytes, "page.bmp", C.Reason, C.Name);
}

} // namespace
