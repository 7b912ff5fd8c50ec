// Image files: every kind the tool reads gives the same text, standard input
// works, and every broken file gives one line naming it and the reason.
#include "Fixtures.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

using namespace jex::tooltest;

namespace {

class ImageFiles : public TrainedLibrarySuite {
protected:
    // Page and Expected belong together: each string drawn is one line of the text, so a change to
    // one needs the same change to the other.
    const Bitmap Page = DrawBlocks({"HELLO TOX", "LOT"});
    const std::string Expected = "HELLO TOX\nLOT\n";
};

// An 8-bit RLE8 BMP of the page (white ground, black ink), rows of runs
// bottom-up, as ImageMagick writes a palette image.
void WriteRle8Bmp(const Bitmap& B, const std::string& Path)
{
    // Appends the low Bytes bytes of V, lowest first, as BMP fields are stored: 40 in four bytes
    // becomes 28 00 00 00 in hex.
    auto Le = [](std::string& S, uint32_t V, int Bytes) {
        for (int I = 0; I < Bytes; ++I)
            S += char(V >> (8 * I));
    };
    std::string Body;
    for (int Y = B.H - 1; Y >= 0; --Y) {
        for (int X = 0; X < B.W;) {
            int Run = 1;
            // The count is stored in one byte, so a run stops at 255: 600 equal pixels become runs
            // of 255, 255 and 90. Run starts at 1 and so is never zero, which matters because a
            // zero count introduces an escape in RLE8.
            while (X + Run < B.W && Run < 255 && B.At(X + Run, Y) == B.At(X, Y))
                ++Run;
            Body += char(Run);
            // The pixel value is an index into Palette below, 1 for ink and 0 for ground, so the
            // order of the palette's entries must match it.
            Body += char(B.At(X, Y) ? 1 : 0);
            X += Run;
        }
        // The explicit length is needed because the literal starts with a NUL, at which a plain
        // conversion to string would stop.
        Body += std::string("\0\0", 2); // end of line
    }
    Body += std::string("\0\1", 2); // end of bitmap
    std::string Info;
    // The 40-byte info header: its own size, the sides, one plane and 8 bits a pixel, then
    // compression 1 for RLE8 and the size of the pixel data. A compressed bitmap has to state that
    // size, so Body is built first. A positive height means that rows are stored from the bottom
    // up.
    Le(Info, 40, 4), Le(Info, uint32_t(B.W), 4), Le(Info, uint32_t(B.H), 4), Le(Info, 1, 2), Le(Info, 8, 2);
    Le(Info, 1, 4), Le(Info, uint32_t(Body.size()), 4), Le(Info, 2835, 4), Le(Info, 2835, 4), Le(Info, 2, 4);
    Le(Info, 2, 4);
    const std::string Palette("\xff\xff\xff\0\0\0\0\0", 8);
    std::string File = "BM";
    // The pixels start after the 14-byte file header, the 40-byte info header and two palette
    // entries of 4 bytes, at 62. The file size written next is that offset plus the body.
    const uint32_t Offset = uint32_t(14 + Info.size() + Palette.size());
    Le(File, uint32_t(Offset + Body.size()), 4), Le(File, 0, 4), Le(File, Offset, 4);
    WriteFileText(Path, File + Info + Palette + Body);
}

// The PGM at Path rewritten as a PAM with the same pixels.
void ToPam(const std::string& Path)
{
    std::string Pgm = ReadFileText(Path);
    // P5, a comment, the sides, the maxval: four header lines.
    size_t Body = 0;
    // Each round moves Body just past the next newline, so after four it is the index of the first
    // pixel byte. The count holds only while WritePnm writes exactly these four header lines.
    for (int Line = 0; Line < 4; ++Line)
        Body = Pgm.find('\n', Body) + 1;
    // The two nested searches skip the magic and the comment, so the text starts at the sides. The
    // scan takes two numbers and ignores the rest.
    const std::string Sides = Pgm.substr(Pgm.find('\n', Pgm.find('\n') + 1) + 1);
    int W = 0, H = 0;
    std::sscanf(Sides.c_str(), "%d %d", &W, &H);
    // The body is copied as it stands, one byte a pixel, so the PGM must have been written with a
    // maxval of 255, which is what the fixed MAXVAL here says.
    WriteFileText(Path, "P7\nWIDTH " + std::to_string(W) + "\nHEIGHT " + std::to_string(H) +
                            "\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n" + Pgm.substr(Body));
}

TEST_F(ImageFiles, EveryKindReadsTheSameText)
{
    struct Kind {
        std::string Name;
        std::function<void(const std::string&)> Write;
    };
    std::vector<Kind> Kinds;
    // Depth is captured by value because the writers run only after this loop has ended; a
    // reference would dangle by then. The same goes for Magic and Format below.
    for (const int Depth : {1, 2, 4, 8, 16})
        Kinds.push_back({"grey" + std::to_string(Depth) + ".png",
                         [&, Depth](const std::string& P) { WritePngKind(Page, P, PNG_COLOR_TYPE_GRAY, Depth); }});
    // PNG allows palette images up to 8 bits, and colour or alpha images only at 8 and 16, hence
    // the separate lists of depths.
    for (const int Depth : {1, 2, 4, 8})
        Kinds.push_back({"palette" + std::to_string(Depth) + ".png",
                         [&, Depth](const std::string& P) { WritePngKind(Page, P, PNG_COLOR_TYPE_PALETTE, Depth); }});
    for (const int Depth : {8, 16}) {
        Kinds.push_back({"greyalpha" + std::to_string(Depth) + ".png", [&, Depth](const std::string& P) {
                             WritePngKind(Page, P, PNG_COLOR_TYPE_GRAY_ALPHA, Depth);
                         }});
        Kinds.push_back({"rgb" + std::to_string(Depth) + ".png",
                         [&, Depth](const std::string& P) { WritePngKind(Page, P, PNG_COLOR_TYPE_RGB, Depth); }});
        Kinds.push_back({"rgba" + std::to_string(Depth) + ".png", [&, Depth](const std::string& P) {
                             WritePngKind(Page, P, PNG_COLOR_TYPE_RGB_ALPHA, Depth);
                         }});
    }
    for (const std::string Magic : {"P1", "P2", "P4", "P5", "P6"})
        Kinds.push_back({Magic + ".pnm", [&, Magic](const std::string& P) { WritePnm(Page, P, Magic); }});
    // A maxval above 255 makes each binary sample two bytes wide.
    Kinds.push_back({"P5-16.pgm", [&](const std::string& P) { WritePnm(Page, P, "P5", 65535); }});
    // Samples are scaled from any maxval, not only 255 and 65535.
    Kinds.push_back({"P5-100.pgm", [&](const std::string& P) { WritePnm(Page, P, "P5", 100); }});
    Kinds.push_back({"P2-1000.pgm", [&](const std::string& P) { WritePnm(Page, P, "P2", 1000); }});
    Kinds.push_back({"P5-1.pgm", [&](const std::string& P) { WritePnm(Page, P, "P5", 1); }});
    // A plain PBM may run its bits together, as pnmtoplainpnm writes them.
    Kinds.push_back({"P1-packed.pbm", [&](const std::string& P) {
                         WritePnm(Page, P, "P1");
                         std::string Text = ReadFileText(P);
                         // A PBM has no maxval, so its header ends at the third newline. Spaces
                         // are removed only from there on, as the one between width and height has
                         // to stay or the two numbers would merge.
                         const size_t Body = Text.find('\n', Text.find('\n', Text.find('\n') + 1) + 1);
                         Text.erase(std::remove(Text.begin() + std::ptrdiff_t(Body), Text.end(), ' '), Text.end());
                         WriteFileText(P, Text);
                     }});
    for (const int Depth : {1, 8, 32})
        Kinds.push_back({"page" + std::to_string(Depth) + ".bmp",
                         [&, Depth](const std::string& P) { WriteLeptonica(Page, P, IFF_BMP, Depth); }});
    // What ImageMagick writes for a palette page by default.
    Kinds.push_back({"rle8.bmp", [&](const std::string& P) { WriteRle8Bmp(Page, P); }});
    // ToPam rewrites the file in place, so the PGM has to be written first.
    Kinds.push_back({"grey.pam", [&](const std::string& P) { WritePnm(Page, P, "P5"); ToPam(P); }});
    // The G3 and G4 fax codings hold only bilevel images, so they get depth 1. JPEG is lossy, so
    // for those two the text has to survive slightly altered greys.
    for (const auto& [Name, Format, Depth] : std::vector<std::tuple<std::string, int, int>>{
             {"g4.tif", IFF_TIFF_G4, 1},
             {"g3.tif", IFF_TIFF_G3, 1},
             {"lzw.tif", IFF_TIFF_LZW, 8},
             {"deflate.tif", IFF_TIFF_ZIP, 32},
             {"packbits.tif", IFF_TIFF_PACKBITS, 1},
             {"grey.jpg", IFF_JFIF_JPEG, 8},
             {"colour.jpg", IFF_JFIF_JPEG, 32}})
        Kinds.push_back({Name, [&, Format, Depth](const std::string& P) { WriteLeptonica(Page, P, Format, Depth); }});

    for (const auto& K : Kinds) {
        const std::string Path = Dir->File(K.Name);
        K.Write(Path);
        const auto R = RunTool({"read", "-l", Library, Path});
        EXPECT_EQ(R.Status, 0) << K.Name << ": " << R.Err;
        EXPECT_EQ(R.Out, Expected) << K.Name;
    }
}

TEST_F(ImageFiles, DashReadsStandardInput)
{
    const std::string Path = Dir->File("stdin.png");
    WritePage(Page, Path);
    // The image's bytes are handed over as the tool's standard input, and "-" stands where a file
    // name would.
    const auto R = RunTool({"read", "-l", Library, "-"}, ReadFileText(Path));
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, Expected);
}

// A PNG of the given size that holds only its signature and header: enough
// for the size check, which must refuse it before anything is decoded.
std::string PngHeaderOnly(uint32_t W, uint32_t H)
{
    // The chunk type is part of Chunk because a PNG checksum covers the type and the data, but not
    // the length in front of them.
    std::string Chunk = "IHDR";
    // PNG numbers are stored highest byte first: 30000 becomes 00 00 75 30 in hex.
    for (const uint32_t V : {W, H})
        for (int S = 24; S >= 0; S -= 8)
            Chunk += char(V >> S);
    // Bit depth 8 and grey, then the compression, filter and interlace methods. With the two sides
    // that makes 4 + 4 + 5 = 13 data bytes, the 0x0d written as the chunk's length below.
    Chunk += std::string("\x08\x00\x00\x00\x00", 5);
    // The checksum is a real one, so a reader that verifies it does not turn the header down
    // before it gets to the sides.
    const uint32_t Crc = uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(Chunk.data()),
                                        uInt(Chunk.size())));
    std::string Out = "\x89PNG\r\n\x1a\n";
    Out += std::string("\x00\x00\x00\x0d", 4) + Chunk;
    for (int S = 24; S >= 0; S -= 8)
        Out += char(Crc >> S);
    return Out + std::string("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
}

TEST_F(ImageFiles, BrokenFilesFailWithOneLineNamingFileAndReason)
{
    const std::string Good = Dir->File("good.png");
    WritePage(Page, Good);
    // Whole files are written first and the cut cases below are taken from their bytes, so each
    // has a valid start and lacks only its end.
    const std::string Png = ReadFileText(Good);
    const std::string Pgm = Dir->File("full.pgm");
    WritePnm(Page, Pgm, "P5");
    const std::string Bmp = Dir->File("full.bmp");
    WriteLeptonica(Page, Bmp, IFF_BMP, 8);
    const std::string Tif = Dir->File("full.tif");
    WriteLeptonica(Page, Tif, IFF_TIFF_LZW, 8);
    const std::string Jpg = Dir->File("full.jpg");
    WriteLeptonica(Page, Jpg, IFF_JFIF_JPEG, 8);

    struct Case {
        std::string Name;
        std::string Bytes; // written to the file unless the file must be missing
        std::string Reason;
    };
    // The plain headers can be checked by counting: 15000 x 15000 asks for 225 million samples
    // where the body holds three, and a 1 x 1 colour image needs three samples where two are
    // given. In over-maxval.pgm the sample 9 is above the maxval of 7.
    const std::vector<Case> Cases = {
        {"missing.png", "", "No such file"},
        {"empty.png", "", "empty file"},
        {"text.png", "this is not an image\n", "not an image"},
        {"cut.png", Png.substr(0, Png.size() * 2 / 3), "truncated"},
        {"cut.pgm", ReadFileText(Pgm).substr(0, ReadFileText(Pgm).size() / 2), "truncated"},
        // A plain header promising far more than its body holds is refused
        // before the image is allocated.
        {"short-plain.pgm", "P2\n15000 15000\n255\n1 2 3\n", "truncated"},
        {"cut-plain.ppm", "P3\n1 1\n255\n1 2\n", "truncated"},
        // The PNM reader's own complaints come back as ours, on one line.
        {"junk.pgm", "P2\n2 1\n255\n1 x\n", "damaged"},
        {"over-maxval.pgm", "P2\n2 1\n7\n1 9\n", "damaged"},
        {"no-maxval.pgm", "P5\n2 1\n0\n\x01\x02", "damaged"},
        {"cut.bmp", ReadFileText(Bmp).substr(0, ReadFileText(Bmp).size() / 2), "truncated"},
        {"cut.tif", ReadFileText(Tif).substr(0, ReadFileText(Tif).size() / 2), "truncated"},
        {"cut.jpg", ReadFileText(Jpg).substr(0, ReadFileText(Jpg).size() / 2), "truncated"},
        {"page.gif", std::string("GIF89a\x05\x00\x05\x00\x80\x00\x00", 13), "unsupported image format (GIF)"},
        {"huge.png", PngHeaderOnly(30000, 30000), "too large"},
        {"nopixels.png", PngHeaderOnly(0, 10), ""},
    };
    for (const auto& C : Cases) {
        const std::string Path = Dir->File(C.Name);
        if (C.Name != "missing.png")
            WriteFileText(Path, C.Bytes);
        const auto R = RunTool({"read", "-l", Library, Path});
        // A file that cannot be read exits 1; status 2 is kept for wrong command lines.
        EXPECT_EQ(R.Status, 1) << C.Name << ": " << R.Err;
        EXPECT_EQ(R.Out, "") << C.Name;
        EXPECT_NE(R.Err.find(Path), std::string::npos) << C.Name << ": " << R.Err;
        EXPECT_NE(R.Err.find(C.Reason), std::string::npos) << C.Name << ": " << R.Err;
        // Exactly one newline means that a decoding library's own messages must not reach standard
        // error beside the tool's line.
        EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << C.Name << ": " << R.Err;
    }
    // A directory is no image either.
    const auto R = RunTool({"read", "-l", Library, Dir->Path().string()});
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find("directory"), std::string::npos) << R.Err;
}

TEST_F(ImageFiles, OneBrokenFileDoesNotStopTheOthers)
{
    const std::string Good = Dir->File("good2.png"), Bad = Dir->File("bad2.png");
    WritePage(Page, Good);
    WriteFileText(Bad, "garbage");
    // The broken file comes first, so the good page's text can appear only if the tool went on
    // after the failure.
    const auto R = RunTool({"read", "-l", Library, Bad, Good});
    // One failed file is enough for status 1, even though the other was read and its text printed.
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Out, Expected);
    EXPECT_NE(R.Err.find(Bad), std::string::npos) << R.Err;
}

} // namespace
