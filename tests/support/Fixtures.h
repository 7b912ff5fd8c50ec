// Test pages drawn in code with a tiny block font, and writers that store one
// page in every image file kind the tool reads.
#pragma once

#include "BlockLetters.h"

#include <memory>

#include "ToolRunner.h"

#include <leptonica/allheaders.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace jex::tooltest {

// Block letters, 5 cells wide and 7 high; each cell becomes Scale x Scale pixels.
inline const std::map<char, std::array<const char*, 7>>& BlockFont()
{
    return jex::test::BlockLetters();
}

// Which pixels of a page are ink.
struct Bitmap {
    int W = 0, H = 0;
    std::vector<uint8_t> Ink; // 1 ink, 0 ground, row by row
    bool At(int X, int Y) const { return Ink[size_t(Y) * size_t(W) + size_t(X)] != 0; }
};

// Lines of block letters: one cell between letters, six between words (wider
// than a letter, so the engine's space rule sees them), three between lines.
inline Bitmap DrawBlocks(const std::vector<std::string>& Lines, int Scale = 3)
{
    constexpr int Margin = 4, Advance = 6, Space = 7, LineStep = 10;
    size_t Longest = 0;
    for (const auto& L : Lines)
        Longest = std::max(Longest, L.size());
    Bitmap B;
    B.W = (2 * Margin + int(Longest) * Space) * Scale;
    B.H = (2 * Margin + int(Lines.size()) * LineStep) * Scale;
    B.Ink.assign(size_t(B.W) * size_t(B.H), 0);
    for (size_t L = 0; L < Lines.size(); ++L) {
        int Cx = Margin;
        const int Cy = Margin + int(L) * LineStep;
        for (const char C : Lines[L]) {
            if (C == ' ') {
                Cx += Space - 2; // a gap of six cells, wider than any letter
                continue;
            }
            if (C == '|') {
                // One pixel wide whatever the scale, as a full stop at small sizes.
                for (int Y = 0; Y < 7 * Scale; ++Y)
                    B.Ink[size_t(Cy * Scale + Y) * size_t(B.W) + size_t(Cx * Scale + 2 * Scale)] = 1;
                Cx += Advance;
                continue;
            }
            const auto& Rows = BlockFont().at(C);
            for (int R = 0; R < 7; ++R)
                for (int K = 0; K < 5; ++K)
                    if (Rows[size_t(R)][K] == '#')
                        for (int Y = 0; Y < Scale; ++Y)
                            for (int X = 0; X < Scale; ++X)
                                B.Ink[size_t((Cy + R) * Scale + Y) * size_t(B.W) + size_t((Cx + K) * Scale + X)] = 1;
            Cx += Advance;
        }
    }
    return B;
}

// The page as an IF_GREY8 image with a grey palette: ink Ink, ground Ground.
inline std::unique_ptr<TjexImage> ToImage(const Bitmap& B, uint8_t Ink = 0, uint8_t Ground = 255)
{
    auto Image = MakeGrey(B.W, B.H, Ground);
    for (int Y = 0; Y < B.H; ++Y)
        for (int X = 0; X < B.W; ++X)
            if (B.At(X, Y))
                Image->GetScanLine(Y)[X] = Ink;
    return Image;
}

inline void WritePage(const Bitmap& B, const std::string& Path, bool WhiteOnBlack = false)
{
    WritePng(*(WhiteOnBlack ? ToImage(B, 255, 0) : ToImage(B)), Path);
}

// A PNG of the page in any colour type and bit depth. Sample gives the
// channel values of ink or ground at full scale (0..65535).
inline void WritePngKind(const Bitmap& B, const std::string& Path, int ColorType, int Depth)
{
    FILE* F = std::fopen(Path.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    if (setjmp(png_jmpbuf(Png))) {
        png_destroy_write_struct(&Png, &Info);
        std::fclose(F);
        FAIL() << "libpng failed on " << Path;
    }
    png_init_io(Png, F);
    png_set_IHDR(Png, Info, png_uint_32(B.W), png_uint_32(B.H), Depth, ColorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette that is not grey: pale yellow ground, dark blue ink.
    png_color Palette[2] = {{250, 245, 200}, {20, 20, 120}};
    if (ColorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(Png, Info, Palette, 2);
    png_write_info(Png, Info);
    const int Max = (1 << Depth) - 1;
    // Channel values per pixel for each kind; alpha kinds have a transparent
    // black ground, which only reads right when composed over white.
    auto Channels = [&](bool Ink) -> std::vector<int> {
        switch (ColorType) {
        case PNG_COLOR_TYPE_GRAY: return {Ink ? 0 : Max};
        case PNG_COLOR_TYPE_PALETTE: return {Ink ? 1 : 0};
        case PNG_COLOR_TYPE_GRAY_ALPHA: return {0, Ink ? Max : 0};
        case PNG_COLOR_TYPE_RGB: return {Ink ? Max / 2 : Max, 0 + (Ink ? 0 : Max), Ink ? 0 : Max};
        default: return {0, 0, 0, Ink ? Max : 0};
        }
    };
    std::vector<uint8_t> Row;
    for (int Y = 0; Y < B.H; ++Y) {
        Row.assign(size_t(B.W) * 8 + 8, 0);
        size_t Bit = 0;
        for (int X = 0; X < B.W; ++X) {
            for (const int V : Channels(B.At(X, Y))) {
                if (Depth == 16) {
                    Row[Bit / 8] = uint8_t(V >> 8);
                    Row[Bit / 8 + 1] = uint8_t(V);
                } else {
                    Row[Bit / 8] |= uint8_t(V << (8 - Depth - int(Bit % 8)));
                }
                Bit += size_t(Depth);
            }
        }
        png_write_row(Png, Row.data());
    }
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    std::fclose(F);
}

// Binary and plain PNM: P1, P2, P4, P5 (8 and 16 bits), P6.
inline void WritePnm(const Bitmap& B, const std::string& Path, const std::string& Magic, int MaxVal = 255)
{
    std::string Out = Magic + "\n# drawn by a test\n" + std::to_string(B.W) + " " + std::to_string(B.H) + "\n";
    const bool Bits = Magic == "P1" || Magic == "P4";
    if (!Bits)
        Out += std::to_string(MaxVal) + "\n";
    for (int Y = 0; Y < B.H; ++Y) {
        uint8_t Acc = 0;
        for (int X = 0; X < B.W; ++X) {
            const bool Ink = B.At(X, Y);
            const int Grey = Ink ? 0 : MaxVal;
            if (Magic == "P1") {
                Out += Ink ? "1 " : "0 ";
            } else if (Magic == "P2") {
                Out += std::to_string(Grey) + " ";
            } else if (Magic == "P4") {
                Acc |= uint8_t(Ink ? 0x80 >> (X % 8) : 0);
                if (X % 8 == 7 || X == B.W - 1) {
                    Out += char(Acc);
                    Acc = 0;
                }
            } else {
                for (int C = 0; C < (Magic == "P6" ? 3 : 1); ++C) {
                    if (MaxVal > 255)
                        Out += char(Grey >> 8);
                    Out += char(Grey & 0xFF);
                }
            }
        }
        if (Magic == "P1" || Magic == "P2")
            Out += "\n";
    }
    WriteFileText(Path, Out);
}

// Any format Leptonica writes (BMP, TIFF, JPEG), from an 8-bit grey, 32-bit
// colour or 1-bit picture of the page.
inline void WriteLeptonica(const Bitmap& B, const std::string& Path, int Format, int Depth)
{
    PIX* P = pixCreate(B.W, B.H, Depth);
    for (int Y = 0; Y < B.H; ++Y)
        for (int X = 0; X < B.W; ++X) {
            const bool Ink = B.At(X, Y);
            l_uint32 V = Depth == 1 ? (Ink ? 1 : 0) : Depth == 8 ? (Ink ? 0 : 255) : (Ink ? 0x30104000 : 0xffffff00);
            pixSetPixel(P, X, Y, V);
        }
    const int Rc = pixWrite(Path.c_str(), P, Format);
    pixDestroy(&P);
    ASSERT_EQ(Rc, 0) << Path;
}

} // namespace jex::tooltest

namespace jex::tooltest {

// Every block letter but the quote mark, trained from a sheet of two lines.
inline const std::string BlockSheetText = "LOT\nXEH";

// Trains a library from the block sheet into Dir and returns its path.
inline std::string TrainBlockLibrary(const TempDir& Dir)
{
    const std::string Sheet = Dir.File("sheet.png"), Library = Dir.File("blocks.jxl");
    WritePage(DrawBlocks({"LOT", "XEH"}), Sheet);
    const auto R = RunTool({"train", Sheet, "--text", BlockSheetText, "-o", Library});
    EXPECT_EQ(R.Status, 0) << R.Err;
    return Library;
}


// A suite that reads with a library trained once on the block font, in a
// temporary folder of its own that lives as long as the suite.
class TrainedLibrarySuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<TempDir>();
        Library = TrainBlockLibrary(*Dir);
    }
    static void TearDownTestSuite() { Dir.reset(); }
    static inline std::unique_ptr<TempDir> Dir;
    static inline std::string Library;
};

} // namespace jex::tooltest
