// Image files: every kind the tool reads gives the same text, standard input
// works, and every broken file gives one line naming it and the reason.
#include "Fixtures.h"

#include <algorithm>

using namespace jex::tooltest;

namespace {

class ImageFiles : public TrainedLibrarySuite {
protected:
    const Bitmap Page = DrawBlocks({"HELLO TOX", "LOT"});
    const std::string Expected = "HELLO TOX\nLOT\n";
};

TEST_F(ImageFiles, EveryKindReadsTheSameText)
{
    struct Kind {
        std::string Name;
        std::function<void(const std::string&)> Write;
    };
    std::vector<Kind> Kinds;
    for (const int Depth : {1, 2, 4, 8, 16})
        Kinds.push_back({"grey" + std::to_string(Depth) + ".png",
                         [&, Depth](const std::string& P) { WritePngKind(Page, P, PNG_COLOR_TYPE_GRAY, Depth); }});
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
    Kinds.push_back({"P5-16.pgm", [&](const std::string& P) { WritePnm(Page, P, "P5", 65535); }});
    // Samples are scaled from any maxval, not only 255 and 65535.
    Kinds.push_back({"P5-100.pgm", [&](const std::string& P) { WritePnm(Page, P, "P5", 100); }});
    Kinds.push_back({"P2-1000.pgm", [&](const std::string& P) { WritePnm(Page, P, "P2", 1000); }});
    Kinds.push_back({"P5-1.pgm", [&](const std::string& P) { WritePnm(Page, P, "P5", 1); }});
    // A plain PBM may run its bits together, as pnmtoplainpnm writes them.
    Kinds.push_back({"P1-packed.pbm", [&](const std::string& P) {
                         WritePnm(Page, P, "P1");
                         std::string Text = ReadFileText(P);
                         const size_t Body = Text.find('\n', Text.find('\n', Text.find('\n') + 1) + 1);
                         Text.erase(std::remove(Text.begin() + std::ptrdiff_t(Body), Text.end(), ' '), Text.end());
                         WriteFileText(P, Text);
                     }});
    for (const int Depth : {1, 8, 32})
        Kinds.push_back({"page" + std::to_string(Depth) + ".bmp",
                         [&, Depth](const std::string& P) { WriteLeptonica(Page, P, IFF_BMP, Depth); }});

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
    const auto R = RunTool({"read", "-l", Library, "-"}, ReadFileText(Path));
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, Expected);
}

// A PNG of the given size that holds only its signature and header: enough
// for the size check, which must refuse it before anything is decoded.
std::string PngHeaderOnly(uint32_t W, uint32_t H)
{
    std::string Chunk = "IHDR";
    for (const uint32_t V : {W, H})
        for (int S = 24; S >= 0; S -= 8)
            Chunk += char(V >> S);
    Chunk += std::string("\x08\x00\x00\x00\x00", 5);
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
    const std::string Png = ReadFileText(Good);
    const std::string Pgm = Dir->File("full.pgm");
    WritePnm(Page, Pgm, "P5");
    const std::string Bmp = Dir->File("full.bmp");
    WriteLeptonica(Page, Bmp, IFF_BMP, 8);
    const std::string Tif = Dir->File("page.tif");
    WriteLeptonica(Page, Tif, IFF_TIFF_G4, 1);

    struct Case {
        std::string Name;
        std::string Bytes; // written to the file unless the file must be missing
        std::string Reason;
    };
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
        {"page.tif", ReadFileText(Tif), "unsupported image format"},
        {"huge.png", PngHeaderOnly(30000, 30000), "too large"},
        {"nopixels.png", PngHeaderOnly(0, 10), ""},
    };
    for (const auto& C : Cases) {
        const std::string Path = Dir->File(C.Name);
        if (C.Name != "missing.png")
            WriteFileText(Path, C.Bytes);
        const auto R = RunTool({"read", "-l", Library, Path});
        EXPECT_EQ(R.Status, 1) << C.Name << ": " << R.Err;
        EXPECT_EQ(R.Out, "") << C.Name;
        EXPECT_NE(R.Err.find(Path), std::string::npos) << C.Name << ": " << R.Err;
        EXPECT_NE(R.Err.find(C.Reason), std::string::npos) << C.Name << ": " << R.Err;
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
    const auto R = RunTool({"read", "-l", Library, Bad, Good});
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Out, Expected);
    EXPECT_NE(R.Err.find(Bad), std::string::npos) << R.Err;
}

} // namespace
