// JPEG through libjpeg-turbo: the colour spaces and codings cameras and
// scanners write decode to their luminance; a file that ends early or holds
// corrupt data is refused, never patched with grey; nothing is printed.
#include "ImageFixtures.h"

#include <cstdio>
#include <jpeglib.h>

using namespace jex::imagetest;

namespace {

struct JpegKind {
    std::string Name;
    J_COLOR_SPACE Space = JCS_GRAYSCALE;
    bool Progressive = false;
};

// Page as libjpeg compresses it, at quality 95, into memory.
std::vector<uint8_t> WriteJpeg(const JpegKind& K, const Page& P)
{
    jpeg_compress_struct C {};
    jpeg_error_mgr Err {};
    C.err = jpeg_std_error(&Err);
    jpeg_create_compress(&C);
    unsigned char* Out = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&C, &Out, &Size);
    C.image_width = JDIMENSION(P.W);
    C.image_height = JDIMENSION(P.H);
    C.input_components = K.Space == JCS_GRAYSCALE ? 1 : K.Space == JCS_CMYK ? 4 : 3;
    C.in_color_space = K.Space;
    jpeg_set_defaults(&C);
    jpeg_set_quality(&C, 95, TRUE);
    if (K.Progressive)
        jpeg_simple_progression(&C);
    jpeg_start_compress(&C, TRUE);
    std::vector<uint8_t> Row(size_t(P.W) * size_t(C.input_components));
    while (C.next_scanline < C.image_height) {
        const int Y = int(C.next_scanline);
        for (int X = 0; X < P.W; ++X) {
            const bool Ink = P.Ink(X, Y);
            uint8_t* Px = &Row[size_t(X) * size_t(C.input_components)];
            if (K.Space == JCS_GRAYSCALE) {
                Px[0] = Ink ? 10 : 245;
            } else if (K.Space == JCS_CMYK) {
                // As Adobe writes it: inverted, 255 is no ink. Ink is black.
                Px[0] = Px[1] = Px[2] = 255;
                Px[3] = Ink ? 0 : 255;
            } else {
                Px[0] = Ink ? 90 : 250, Px[1] = Ink ? 0 : 245, Px[2] = Ink ? 20 : 200;
            }
        }
        JSAMPROW Rows[1] = {Row.data()};
        jpeg_write_scanlines(&C, Rows, 1);
    }
    jpeg_finish_compress(&C);
    jpeg_destroy_compress(&C);
    std::vector<uint8_t> Bytes(Out, Out + Size);
    std::free(Out);
    return Bytes;
}

TEST(Jpeg, EveryKindDecodesToItsLuminance)
{
    const std::vector<JpegKind> Kinds = {{"grey", JCS_GRAYSCALE},
                                         {"colour", JCS_RGB},
                                         {"colour-progressive", JCS_RGB, true},
                                         {"grey-progressive", JCS_GRAYSCALE, true},
                                         {"cmyk", JCS_CMYK}};
    // Lossy, but not on which side of mid-grey a pixel falls.
    for (const auto& K : Kinds)
        ExpectOnePage(WriteJpeg(K, Page{}), Page{}, K.Name);
}

TEST(Jpeg, DamageIsRefusedNotFilledIn)
{
    const Page P{200, 120};
    const auto Good = WriteJpeg({"grey", JCS_GRAYSCALE}, P);
    const auto Progressive = WriteJpeg({"p", JCS_RGB, true}, P);
    auto Cut = [](std::vector<uint8_t> B, size_t Keep) {
        B.resize(Keep);
        return B;
    };
    // The entropy-coded data starts after the last header segment (SOS).
    size_t Scan = 0;
    for (size_t I = 0; I + 1 < Good.size(); ++I)
        if (Good[I] == 0xFF && Good[I + 1] == 0xDA)
            Scan = I;
    ASSERT_GT(Scan, 0u);
    // A restart marker where the file has no restart intervals: libjpeg
    // warns and would fill the rest of the segment.
    auto Garbled = Good;
    Garbled[Scan + 200] = 0xFF;
    Garbled[Scan + 201] = 0xD3;
    struct Case {
        std::string Name;
        std::vector<uint8_t> Bytes;
        std::string Reason;
    };
    const std::vector<Case> Cases = {
        {"cut-in-data", Cut(Good, Good.size() * 2 / 3), "scan.jpg: truncated JPEG file"},
        {"cut-before-end", Cut(Good, Good.size() - 2), "scan.jpg: truncated JPEG file"},
        {"progressive-cut", Cut(Progressive, Progressive.size() / 2), "scan.jpg: truncated JPEG file"},
        {"cut-in-header", Cut(Good, 30), "scan.jpg: "},
        {"garbled-data", Garbled, "scan.jpg: damaged JPEG file"},
        {"signature-only", {0xFF, 0xD8, 0xFF}, "scan.jpg: "},
    };
    for (const auto& C : Cases)
        ExpectRefused(C.Bytes, "scan.jpg", C.Reason, C.Name);
}

TEST(Jpeg, AnOversizedHeaderIsRefusedBeforeDecoding)
{
    auto Bytes = WriteJpeg({"grey", JCS_GRAYSCALE}, Page{});
    // The frame header (SOF0) holds height and width, big-endian, after its
    // length and precision.
    size_t Frame = 0;
    for (size_t I = 0; I + 8 < Bytes.size(); ++I)
        if (Bytes[I] == 0xFF && Bytes[I + 1] == 0xC0) {
            Frame = I;
            break;
        }
    ASSERT_GT(Frame, 0u);
    // 30000 x 30000 is beyond our cap; 65535 x 65535 beyond libjpeg's own.
    for (const uint8_t Side : {0x75, 0xFF}) {
        Bytes[Frame + 5] = Bytes[Frame + 7] = Side;
        Bytes[Frame + 6] = Bytes[Frame + 8] = Side == 0x75 ? 0x30 : 0xFF;
        ExpectRefused(Bytes, "big.jpg", "big.jpg: image too large", "side " + std::to_string(Side));
    }
}

} // namespace
